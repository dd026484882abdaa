#pragma once

#include "messaging/efb/AskAgainWindow.h"
#include "messaging/efb/IEfbDelegates.h"
#include "messaging/payloads/FlightRecords.h"
#include "services/briefing/BriefingDisk.h"
#include "services/briefing/IPreflightBriefingManager.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace preflight {

struct BriefingTimes;

/// Requests preflight briefing packages, unpacks the received zip archives into the
/// briefing folder with a ".meta" file per document, keeps or prunes older ones
/// and finds the newest stored briefing of a flight.
///
/// The folder must be a dedicated one: with an empty or "./" Path nothing is
/// stored, cleared or pruned, because clearing would empty the application's own
/// folder. A relative Path is taken under the application-data folder. A package
/// changes the stored briefings only when it was unpacked and stored completely
/// (BriefingIntake). A folder that cannot be made or written costs only the briefings:
/// nothing is thrown, and the fault is told (kBriefingFolderNotification) until one is stored.
class PreflightBriefingManager final : public IPreflightBriefingManager,
                                       public zuz::com::IEfbPreflightBriefingDelegate {
public:
    PreflightBriefingManager() = default;
    ~PreflightBriefingManager() override;
    PreflightBriefingManager(const PreflightBriefingManager&) = delete;
    PreflightBriefingManager& operator=(const PreflightBriefingManager&) = delete;

    void setFlag(bool flag) override { mFlag = flag; }
    void requestPreflightBriefing(const zuz::com::UniqueFlight& flight) override;
    void setPath(const std::string& folder) override;
    std::string getPath() const override;
    PreflightBriefingFile findLatestBriefing(const zuz::com::UniqueFlight& flight) override;
    void deleteAllBriefings() override;
    void activate(const zuz::ServiceProperties* properties) override;
    /// Stops and joins the request thread; requests not yet sent are dropped.
    void deactivate() override;
    void setCustomizationManager(zuz::ICustomizationManager* manager) override { mCustomizationManager = manager; }
    void setEfbClient(zuz::com::IEfbClient* client) override { mEfbClient = client; }
    void setNotificationManager(zuz::INotificationManager* manager) override { mNotificationManager = manager; }
    void unsetCustomizationManager() override { mCustomizationManager = nullptr; }
    void unsetEfbClient() override { mEfbClient = nullptr; }
    void unsetNotificationManager() override { mNotificationManager = nullptr; }
    BriefingFolderFault folderFault() const override;

    // IEfbPreflightBriefingDelegate
    void ProcessPreflightBriefing(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;

    bool flag() const { return mFlag; }
    bool saveHistory() const {
        std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
        return mSaveHistory;
    }
    std::int32_t deleteFilesAfterDays() const {
        std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
        return mDeleteFilesAfterDays;
    }
    /// Whether Path names a folder of its own that may be cleared and pruned.
    bool isPathDedicated() const;
    /// What the received briefings are unpacked, written and flushed with; the real disk unless replaced.
    void setDisk(BriefingDisk disk) {
        std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
        mDisk = std::move(disk);
    }

    /// The briefing's file name split as FlightID_DepartureAirport_DepartureDate(n).ext.
    struct BriefingName {
        std::string flightId;
        std::string airport;
        std::string date;
        int counter = 0;
    };
    static bool parseBriefingName(const std::string& fileName, BriefingName& parsed);

private:
    /// Stores the package's documents with their meta files, all or nothing; answers the
    /// stored paths, none when the stored briefings stayed as they were. `folderRefused`
    /// tells whether a folder, not the package, was the cause.
    std::vector<std::string> unzipPreflightBriefing(const std::string& payload, const BriefingTimes& times,
                                                    bool& folderRefused);
    void deleteAllLocked();
    /// Records whether briefings can be stored; a new fault is logged and told, and so is its end.
    void setFolderFault(const BriefingFolderFault& fault);
    void notify(const std::string& type, const std::string& content);
    void requestLoop();
    void sendRequest(const zuz::com::UniqueFlight& flight);
    void connectionEvent(const std::string& content);
    /// A reply came: the requests it answers, those of the flights its documents name, are no longer awaited.
    void answered(const std::vector<BriefingName>& named);
    void registerConnectionListener();
    void unregisterConnectionListener();

    std::atomic<zuz::ICustomizationManager*> mCustomizationManager{nullptr};
    std::atomic<zuz::INotificationManager*> mNotificationManager{nullptr};
    std::atomic<zuz::com::IEfbClient*> mEfbClient{nullptr};
    std::atomic<bool> mFlag{false};
    // The settings, Path and every change of the folder's content: a user's
    // delete and an unpacking package never interleave.
    mutable std::recursive_mutex mFilesMutex;
    bool mSaveHistory = false;
    std::int32_t mDeleteFilesAfterDays = 5;
    std::string mPath;
    bool mPathDedicated = false;
    BriefingFolderFault mFolderFault;
    BriefingDisk mDisk = BriefingDisk::real();

    std::mutex mRequestMutex;
    std::condition_variable mRequestWake;
    std::deque<zuz::com::UniqueFlight> mRequests;
    bool mStopRequests = false;
    std::thread mRequestThread;
    /// A request that awaits its reply, or the connection to go out on.
    struct Awaited {
        zuz::com::UniqueFlight flight;
        std::int64_t since = 0;
    };
    /// Oldest first; a reply answers the requests of the flight it names, or the oldest. A lost
    /// connection loses the replies with it, so these are asked again once it is back.
    std::deque<Awaited> mAwaited;
    int mConnectionHandle = 0;

public:
    static constexpr std::int64_t kAskAgainWithinSeconds = zuz::com::kAskAgainWithinSeconds;
};

}  // namespace preflight
