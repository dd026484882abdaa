#pragma once

#include "weather/products/BasicData.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

/// Base of the products whose stored files are text: the file paths handed over by the
/// text tile data are queued and decoded one after the other on the product's own thread,
/// never on the GUI thread or under the descriptor manager's lock. Text products always
/// show the newest data, so their time queries use the current time.
class TextData : public CBasicData {
public:
    TextData(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType);
    ~TextData() override;

    void onTileFile(const std::string& path, std::int64_t frameTime) override;
    void setTime(std::int64_t time) override;
    std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) override;
    std::int64_t getCurrentIssueTime() override;

    /// Decodes one stored file; runs on the processing thread.
    virtual void ProcessDataFile(const std::string& path) = 0;

    /// Waits until every queued file has been processed; false when the time ran out.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

    /// The largest stored text file a product reads; the reports of one tile are far smaller.
    static constexpr std::size_t kMaxStoredFileBytes = 16u << 20;
    /// Reads a stored file whole without waiting on a FIFO and without taking more than
    /// `maxBytes`. A file that cannot be opened is logged as `cannotOpen`, the path
    /// and "!"; one that is too large or no regular file is logged as a rejected file of
    /// `kind`, with why; false in these cases. An empty file is logged in the same way, and
    /// read as one that holds no record.
    static bool readStoredFile(const std::string& path, const std::string& kind, const std::string& cannotOpen,
                               std::string& text, std::size_t maxBytes = kMaxStoredFileBytes);

protected:
    /// Stops and joins the processing thread; queued paths are dropped. A derived product
    /// calls it first in its destructor so that no file is decoded into a half-destroyed
    /// object. Safe to call more than once.
    void stopProcessing();
    /// True once a stop was asked for; long decoders may test it between records.
    bool stopRequested() const;

    /// Pairs with the condition variable; the PIREP and SIGMET products also guard their
    /// stores with it.
    std::mutex mSignalMutex;

private:
    void processNewDataThread();

    std::condition_variable mCondition;
    std::condition_variable mIdleCondition;
    bool mRunning = false;
    /// Written under the signal lock so that no wake-up is lost; read anywhere.
    std::atomic<bool> mStop{false};
    bool mBusy = false;
    std::thread mThread;
};
