#pragma once

#include "flightplan/manager/IFplManager.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/threads/InterruptibleThread.h"
#include "services/dispatcher/FlightNumbersDB.h"
#include "services/dispatcher/IFlightPlanNumbers.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

namespace sql {
class ISqlServer;
}
namespace zuz::com {
class IEfbClient;
}

namespace flight {

/// Polls the ground service for the flight numbers and their latest plans,
/// merges each reply into its list and its local store, and stores each plan
/// under the flight-number key. The store is read back at the first start.
class FlightPlanNumbers final : public IFlightPlanNumbers {
public:
    /// Every service may be null; what needs a missing one is skipped.
    FlightPlanNumbers(fpln::IFplManager* fplManager, fpln::IFlightPlanStorage* storage,
                      zuz::com::IEfbClient* efbClient, sql::ISqlServer* server);
    ~FlightPlanNumbers() override;
    FlightPlanNumbers(const FlightPlanNumbers&) = delete;
    FlightPlanNumbers& operator=(const FlightPlanNumbers&) = delete;

    void addObserver(FlightPlanNumbersObserver* observer) override;
    void removeObserver(FlightPlanNumbersObserver* observer) override;
    void getFlightNumberKeys(std::vector<std::string>& keys) override;
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override;
    bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) override;
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) override;
    std::string findKeyByFlightId(const std::string& flightId) override;
    bool startAutoUpdate(std::int32_t periodSeconds) override;
    void stopAutoUpdate() override;
    void requestFlightPlans() override;
    void processReceivedData(const zuz::com::Message& message) override;

    /// Called on the thread that processed a reply, after each one taken into the list (not one that could not
    /// be read). Set before the first reply can come.
    void setListTakenListener(std::function<void()> listener) { mListTaken = std::move(listener); }

    /// Puts the stored list back into the map, as after a restart.
    void loadFromLocalCache();

    /// How long one second of a polling period lasts; tests shorten it.
    std::int64_t mMicrosPerPeriodSecond = 1000000;

private:
    void pollLoop(std::int64_t periodMicros);
    void notifyUpdated(const std::string& key);
    void notifyRemoved(const std::string& key);

    fpln::IFplManager* mFplManager;
    fpln::IFlightPlanStorage* mStorage;
    zuz::com::IEfbClient* mEfbClient;
    dispatcher::FlightNumbersDB mCache;
    std::function<void()> mListTaken;

    std::mutex mObserverMutex;
    std::set<FlightPlanNumbersObserver*> mObservers;

    std::mutex mNumbersMutex;
    std::map<std::string, FlightPlanEntry> mNumbers;

    std::atomic<std::int64_t> mLastUpdate{0};
    std::atomic<bool> mLoaded{false};

    InterruptibleThread mWorker;
};

}  // namespace flight
