#pragma once

#include "flightplan/manager/FlightPlanRequestLedger.h"
#include "flightplan/manager/IFplManager.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/threads/InterruptibleThread.h"
#include "messaging/efb/AskAgainWindow.h"
#include "messaging/efb/IEfbDelegates.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace zuz {
class IFeatureQueries;
class INotificationManager;
}  // namespace zuz
namespace zuz::com {
class IEfbClient;
}
namespace zuz::fplparser {
class IFplParser;
}

namespace fpln {

class IFlightPlanStorage;

/// Takes flight plans from the ground service, files, pasted text and the saved last plan,
/// parses and post-processes them, stores the usable ones as "PRIMARY" and announces the
/// outcome. Bound to its collaborators by setters; its one thread, from activate to
/// deactivate, only ends flight-plan requests left unanswered.
class FplManager final : public IFplManager, public zuz::com::IEfbFplDelegate {
public:
    FplManager() = default;
    FplManager(const FplManager&) = delete;
    FplManager& operator=(const FplManager&) = delete;
    ~FplManager() override;

    bool RequestFlightPlan(const zuz::com::UniqueFlight& flight) override;
    bool RequestFlightPlanList(int hoursAhead) override;
    void cancelFlightPlanRequest() override;
    bool ProcessXml(const std::string& path) override;
    bool ProcessXmlUnlessCancelled(const std::string& path, const KeepOutcome& keep) override;
    int ProcessFpln(const std::string& rawFpln, const std::string& planName) override;
    zuz::com::UniqueFlight getRequestedFlight() override;
    void setSourceInfo(const std::string& sourceType, const std::string& timestamp) override;
    void getSourceInfo(std::string& sourceType, std::string& timestamp) override;
    void setPostProcessingHandler(PostProcessingHandler handler) override;
    void clearPostProcessingHandler() override;
    void createFplnNotification(const std::string& text) override;
    std::string uniqueFlightKey(const zuz::com::UniqueFlight& flight) override;
    bool getActiveUniqueFlight(zuz::com::UniqueFlight& flight) override;
    void setPersistLastFlightPlan(bool persist) override { mPersistLastFlightPlan = persist; }
    void saveLoadedFpln(const std::string& rawFpln, const std::string& timestamp) override;
    void loadLastFpln() override;
    std::string takeUnheardRestoreOutcome() override;

    void activate(const zuz::ServiceProperties* properties);
    void modified(const zuz::ServiceProperties* properties);
    void deactivate();

    void setFlightPlanStorage(IFlightPlanStorage* storage) { mStorage = storage; }
    void setCustomizationManager(zuz::IFeatureQueries* manager) { mCustomizationManager = manager; }
    void setEfbClient(zuz::com::IEfbClient* client) { mEfbClient = client; }
    void setNotificationManager(zuz::INotificationManager* manager) { mNotificationManager = manager; }
    void unsetFlightPlanStorage(IFlightPlanStorage*) { mStorage = nullptr; }
    void unsetCustomizationManager(zuz::IFeatureQueries*) { mCustomizationManager = nullptr; }
    void unsetEfbClient(zuz::com::IEfbClient*) { mEfbClient = nullptr; }
    void unsetNotificationManager(zuz::INotificationManager*) { mNotificationManager = nullptr; }
    void registerParser(zuz::fplparser::IFplParser* parser);
    void unregisterParser(zuz::fplparser::IFplParser* parser);

    /// Format 0 ARINC 633 XML, 1 ICAO message; remotely: from the ground service.
    /// keep: asked once, when the plan is read, before anything is stored or announced.
    bool ProcessFpln(const std::string& rawFpln, int format, bool remotely, const KeepOutcome& keep = {});
    bool IsFplnEnabled();
    void HandleParsePostProcessingFunc(TFlightPlanElements& plan);

    void ProcessFlightPlan(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    /// Keeps the correlation id of each send of the open request, by which its replies are told.
    void flightPlanRequestSent(zuz::com::IEfbClient* client, const zuz::com::Message& request) override;

    /// The folder of the saved last plan: private to the user (0700), made when missing.
    static std::string savedPlanFolder();

    /// The content of "FlightPlan loaded" and "FlightPlan received" for a plan over
    /// `kMaxFlightPlanBytes`.
    static constexpr const char* kTooLargeContent = "TOO_LARGE";

    static constexpr std::int64_t kAskAgainWithinSeconds = zuz::com::kAskAgainWithinSeconds;
    /// The cause in "RequestFailed" of a request that the ground service left unanswered.
    static constexpr const char* kNoReplyCause = "the ground service sent no reply in time";

    /// Ends, reported failed, a request sent on a live connection that had no reply within the
    /// client's request expiration. The watch thread runs it every second.
    void checkRequestExpiry();

private:
    /// What an entry announced: the content posted, and whether anyone listened.
    struct Announcement {
        std::string content;
        bool heard = false;
    };
    /// ProcessFpln that also gives what it announced.
    bool processFpln(const std::string& rawFpln, int format, bool remotely, const KeepOutcome& keep,
                     Announcement& announced);
    /// A saved copy that is there but cannot be read is announced as a plan that cannot be.
    void savedPlanUnreadable();
    void keepIfUnheard(const Announcement& announced);
    void connectionEvent(const std::string& content);
    void requestFailed(const std::string& content);
    /// false: a late reply to a request that has ended (answered, reported failed, cancelled or
    /// replaced), which must not load a plan; it is logged.
    bool answersRequest(const std::string& correlationId);
    void reportRequestFailed(const std::string& cause = std::string());
    /// The client's request expiration in whole seconds; 0 without a client.
    std::int64_t requestExpirationSeconds() const;
    void watchExpiry();
    void postWaitOver(bool waited);
    zuz::fplparser::IFplParser* parserFor(int type);
    /// true: a listener heard it.
    bool post(const std::string& name, const std::string& content);
    void refuseTooLarge(const std::string& notification);
    void logTooLarge();

    zuz::INotificationManager* mNotificationManager = nullptr;
    std::atomic<zuz::com::IEfbClient*> mEfbClient{nullptr};
    zuz::IFeatureQueries* mCustomizationManager = nullptr;
    IFlightPlanStorage* mStorage = nullptr;
    zuz::com::UniqueFlight mRequestedFlight;
    std::string mSourceType;
    std::string mTimestamp;
    std::mutex mSourceMutex;
    // Plans are post-processed on the threads that receive them; the handler is cleared on the GUI thread
    // before what it uses goes: a clear waits for the calls under way.
    std::shared_mutex mPostProcessingMutex;
    PostProcessingHandler mPostProcessing;
    std::map<int, zuz::fplparser::IFplParser*> mParsers;
    std::string mFsaNotification;
    int mFsaListener = 0;
    std::atomic<bool> mPersistLastFlightPlan{false};
    std::mutex mRequestMutex;
    /// The crew's flight-plan request and the sends of those that ended. Under mRequestMutex.
    FlightPlanRequestLedger mRequests;
    /// The saved plan's restore runs as the services start, before anyone listens; what it announced then waits
    /// here to be told.
    std::mutex mRestoreMutex;
    std::string mUnheardRestore;
    int mConnectionListener = 0;
    int mFailureListener = 0;
    /// Declared last: stopped and joined before the members it reads go.
    InterruptibleThread mExpiryWatch;
};

}  // namespace fpln
