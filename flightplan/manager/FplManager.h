#pragma once

#include "flightplan/manager/IFplManager.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "messaging/efb/IEfbDelegates.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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
/// outcome. Bound to its collaborators by setters; starts no thread.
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

    /// The folder of the saved last plan: private to the user (0700), made when missing.
    static std::string savedPlanFolder();

    /// The content of "FlightPlan loaded" and "FlightPlan received" for a plan over
    /// `kMaxFlightPlanBytes`.
    static constexpr const char* kTooLargeContent = "TOO_LARGE";

    /// A request whose reply a lost connection took is asked again once it is back only
    /// while it is younger than this; an older one is reported failed, as the crew has
    /// long moved on.
    static constexpr std::int64_t kAskAgainWithinSeconds = 600;
    /// How long a late reply to an earlier send of an answered request is waited for: the client's
    /// request expiration. A plan after that is one the ground service sent unasked.
    static constexpr std::int64_t kLateReplySeconds = 120;

private:
    /// The flight-plan request that awaits its reply.
    struct OpenRequest {
        zuz::com::UniqueFlight flight;
        std::int64_t since = 0;
        /// The connection it went out on was lost since: its reply went with it.
        bool cut = false;
        /// How often it was sent: each send may still bring a reply.
        int sends = 1;
    };

    void connectionEvent(const std::string& content);
    void requestFailed(const std::string& content);
    /// false: a late reply to a request already answered, which must not load the plan again.
    bool answersRequest();
    /// Ends the open request; true when it was waiting for the connection. Under mRequestMutex.
    bool closeRequest(int lateReplies);
    void reportRequestFailed();
    void postWaitOver(bool waited);
    zuz::fplparser::IFplParser* parserFor(int type);
    void post(const std::string& name, const std::string& content);
    void refuseTooLarge(const std::string& notification);

    zuz::INotificationManager* mNotificationManager = nullptr;
    zuz::com::IEfbClient* mEfbClient = nullptr;
    zuz::IFeatureQueries* mCustomizationManager = nullptr;
    IFlightPlanStorage* mStorage = nullptr;
    zuz::com::UniqueFlight mRequestedFlight;
    std::string mSourceType;
    std::string mTimestamp;
    std::mutex mSourceMutex;
    PostProcessingHandler mPostProcessing;
    std::map<int, zuz::fplparser::IFplParser*> mParsers;
    std::string mFsaNotification;
    int mFsaListener = 0;
    std::atomic<bool> mPersistLastFlightPlan{false};
    std::mutex mRequestMutex;
    std::optional<OpenRequest> mOpenRequest;
    /// Replies still possible to the last answered request, which was asked more than once.
    int mLateReplies = 0;
    /// Until then: the reply queue of the first send may be gone with the broker, so its reply may never come.
    std::int64_t mLateRepliesUntil = 0;
    int mConnectionListener = 0;
    int mFailureListener = 0;
};

}  // namespace fpln
