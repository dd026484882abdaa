#pragma once

#include "weather/data/IWxPeriodicProduct.h"
#include "weather/text/PirepDecoder.h"
#include "weather/text/StoredTextFiles.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductInfo.h"

#include <map>
#include <mutex>
#include <vector>

/// Pilot reports of the last two hours in time order. Reading a file again adds nothing
/// already stored. The store is guarded by the signal lock of the text product; whoever changes
/// it (a merge, the purge) also holds the merge lock, under which a merge compares with the
/// store while the map still draws from it.
class Pirep : public TextData, public IWxPeriodicProduct {
public:
    using Store = std::multimap<std::int64_t, TextProductInfo>;
    /// PIREPs older than this are purged.
    static constexpr std::int64_t kMaxAge = 7200;

    explicit Pirep(Zava::IWxDescriptorManager* descriptorManager);
    ~Pirep() override;

    void ProcessDataFile(const std::string& path) override;
    /// The time of the newest stored report not after now; the store's issue time without one.
    std::int64_t getCurrentIssueTime() override;
    /// Appends a copy of every stored PIREP, oldest first.
    void GetPirepVector(std::vector<TextProductInfo>& pireps);
    void PurgeOld();
    void periodicUpdate() override { PurgeOld(); }

    /// Same position (within 0.0001 degree), caption, value, symbols and text.
    static bool samePirep(const TextProductInfo& a, const TextProductInfo& b);

protected:
    /// Called when a file has been decoded and its reports compared with the stored ones, before
    /// those it keeps are stored under the signal lock; a test may hold the file here.
    virtual void fileDecoded() {}

private:
    static void onNewData(void* product);
    /// Adds the reports of one file that the store does not hold yet. A report newer than every
    /// stored one is added as it is; an older one when no report of its time (stored before or
    /// added by this merge) is the same report.
    void MergePireps(Store&& batch);

    std::mutex mMergeMutex;
    bool mLoaded = false;
    StoredTextFiles mStoredFiles;
    Store mPireps;
    PirepDecoder mDecoder;
};
