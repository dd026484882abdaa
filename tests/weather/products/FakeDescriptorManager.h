/*
 * A fake descriptor store for tests of weather products. A test sets issueTimes to decide which
 * frames seem to exist, and a product that asks for an issue time gets that function's answer.
 * Products register their callbacks here, and deliver runs them to imitate the arrival of data.
 * The tile, merge and database methods do nothing and report nothing found. CallCounter serves as
 * the observer at the other end and counts notifications.
 */
#pragma once

#include "weather/records/WxDescriptorRecords.h"
#include "weather/store/IWxDescriptorManager.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wxproducttest {

/// Answers issue times from a function and keeps callback registrations; stores nothing.
class FakeDescriptorManager final : public Zava::IWxDescriptorManager {
public:
    using IssueTimes = std::function<std::int64_t(const std::string& product, std::int64_t ref, std::int64_t frame)>;

    // An answer of 0 means that no issue is stored, which is the default. A test may replace the
    // function at any time, and the next query uses it; it must not be left empty, since calling
    // an empty std::function throws.
    IssueTimes issueTimes = [](const std::string&, std::int64_t, std::int64_t) { return std::int64_t{0}; };
    // 0 means the lock was obtained; any other value lets a test play a lock that fails.
    int lockResult = 0;
    // Counts attempts, failed ones included, so it matches unlocks only if a caller with a failed
    // lock unlocks as well.
    int locks = 0;
    int unlocks = 0;
    std::vector<std::string> issueQueries;
    /// The issue times getIssueTimes lists, by product name.
    std::map<std::string, std::vector<std::int64_t>> storedIssues;

    /// Runs the callbacks registered under the name, as a stored package would.
    void deliver(const std::string& product) { mCallbacks.call(product); }
    bool hasCallback(const std::string& product) const { return mCallbacks.hasName(product); }

    bool Init(const Zava::WxDescriptorManagerParam&) override { return true; }
    int lock() override {
        ++locks;
        return lockResult;
    }
    void unlock() override { ++unlocks; }
    WxDescriptorSet& getStore() override { return mStore; }
    // Drops the data and runs no callbacks; a test that needs an arrival calls deliver.
    void storeReceivedData(const char*, std::size_t) override {}
    // Returns 0 and leaves the output set as the caller passed it.
    int selectMissing(const WxDescriptorSet&, WxDescriptorSet&, int) override { return 0; }
    // This and the other tile look-ups find nothing, whatever issueTimes says, so a product can
    // resolve a time here and still get no pixels. Frame references passed for output stay
    // untouched.
    Zava::BaseTileData* getTileDataInFrame(const WxFrame&, const std::string&, std::int64_t, std::int64_t,
                                           const std::string&, CBasicData*, CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileData(const std::string&, std::int64_t, std::int64_t, const std::string&,
                                    WxFrame&, CBasicData*, CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileData(const std::string&, std::int64_t, std::int64_t, const std::string&, CBasicData*,
                                    CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileDataInFrameAt(const WxFrame&, const std::string&, std::int64_t, std::int64_t,
                                             double, double, CBasicData*, CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileData(const std::string&, std::int64_t, std::int64_t, int, int, CBasicData*,
                                    CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileDataAt(const std::string&, std::int64_t, std::int64_t, double, double,
                                      WxFrame&, CBasicData*, CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileDataAt(const std::string&, std::int64_t, std::int64_t, double, double, CBasicData*,
                                      CBasicData*) override {
        return nullptr;
    }
    Zava::BaseTileData* getTileData(const std::string&, std::int64_t, std::int64_t, CBasicData*,
                                    CBasicData*) override {
        return nullptr;
    }
    bool containsTile(const std::string&, std::int64_t, std::int64_t, int, int) override { return false; }
    std::uint64_t getUnreadableTileCount() const override { return 0; }
    bool mergeProduct(const std::string&, const WxProductIssues&) override { return false; }
    void registerCallback(const std::string& product, const Zava::CallbackBinding& binding) override {
        mCallbacks.registerCallback(product, binding);
    }
    // Removes by context and not by name, so one call clears a product registered under several
    // names, such as the radar.
    void unregisterCallbacks(const void* context) override { mCallbacks.unregisterCallbacks(context); }
    // The name is recorded before the function runs, once per probe, so a search over a time
    // window adds many entries.
    std::int64_t getIssueTime(const std::string& product, std::int64_t ref, std::int64_t frame) override {
        issueQueries.push_back(product);
        return issueTimes(product, ref, frame);
    }
    // Replaces the caller's list, with an empty one for an unknown name. storedIssues is separate
    // from issueTimes; a test that uses both has to keep them in agreement.
    void getIssueTimes(const std::string& product, std::vector<std::int64_t>& out) override {
        const auto found = storedIssues.find(product);
        out = found != storedIssues.end() ? found->second : std::vector<std::int64_t>{};
    }
    bool getValidity(const std::string&, std::int64_t, std::int64_t, std::int64_t&, std::int64_t&) override {
        return false;
    }
    void openTileDatabases(const std::vector<std::string>&) override {}
    std::int64_t getTileSize(const std::string&, const std::vector<std::string>&) override { return 0; }

private:
    WxDescriptorSet mStore;
    Zava::Callbacks mCallbacks;
};

/// Counts the calls of an observer binding.
struct CallCounter {
    int calls = 0;
    static void bump(void* context) { ++static_cast<CallCounter*>(context)->calls; }
    // The binding carries the counter's own address, which is also the key for removing it. The
    // counter therefore must not move or die while a product can still notify it.
    Zava::CallbackBinding binding() { return {this, &CallCounter::bump}; }
};

}  // namespace wxproducttest
