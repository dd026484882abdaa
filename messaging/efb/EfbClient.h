#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "framework/threads/InterruptibleThread.h"
#include "messaging/WaitQueue.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/efb/PendingRequest.h"
#include "messaging/efb/RefusedRequests.h"
#include "messaging/efb/RefusedStates.h"
#include "messaging/efb/WeatherRequestLedger.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/FlightRecords.h"
#include "messaging/payloads/JsonMembers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zuz {
class INotificationManager;
}

namespace zuz::com {

class IEfbAiracDelegate;
class IEfbAocSettingsDelegate;
class IEfbAocStatusDelegate;
class IEfbCustomizationDelegate;
class IEfbFlightPlansDelegate;
class IEfbFlightTrackDelegate;
class IEfbFlightsDelegate;
class IEfbFplDelegate;
class IEfbPreflightBriefingDelegate;
class IEfbWxDelegate;

/// The one gateway from the back-end services to the ground service: turns
/// requests into messages for the bound adapter, routes replies by type to the
/// delegates, and tracks weather downloads until all their replies are in: where
/// each weather request stands is its WeatherRequestLedger's, which this client
/// moves on as it publishes, hears the adapter's word and takes replies.
///
/// Threads: a publish thread, a message-processing thread (every delegate call
/// runs there) and a class thread for the periodic expiry checks. All three are
/// joined by DestroyThread, which the destructor also runs.
class EfbClient final : public IEfbClient {
public:
    /// One entry of the publish queue; name is the request name, empty for
    /// messages queued through PublishMessage.
    struct PublishEntry {
        Message message;
        std::string name;
        /// Not 0: nothing to publish, but the adapter's word (a ComEvent) on the
        /// earlier publication whose correlation id the message carries.
        int outcome = 0;
        /// A weather request asked again after a cut: when the cut was.
        std::int64_t cutAt = 0;
        /// A weather request: the request as it was built, kept with it while it is awaited.
        std::shared_ptr<const WxDescriptor> weather;
        /// A weather request asked again after a cut: when it was first asked.
        std::int64_t askedAt = 0;
        /// A weather request asked again: the moment its frames were moved on to.
        std::int64_t movedTo = 0;
        /// A request asked again after a refusal: when the refusals began.
        std::int64_t refusedSince = 0;
        /// A weather request taken from the waiting ones: counted as on its way until it is published.
        bool askedAgain = false;
        /// A request taken from the refused ones to be tried again: it goes out, whatever waits. For the aircraft
        /// states, a try of those held, made when it goes out.
        bool triedAgain = false;
    };

    using PayloadWriter = std::function<void(JsonDocument&)>;

    EfbClient();
    ~EfbClient() override;

    void setComAdapter(IAbstractComAdapter* adapter);
    void SetRequestExpiration(double seconds);
    double requestExpiration() const override { return mRequestExpiration.load(); }

    void setCustomizationDelegate(IEfbCustomizationDelegate* delegate) { mCustomizationDelegate = delegate; }
    void setWxDelegate(IEfbWxDelegate* delegate) { mWxDelegate = delegate; }
    void setAiracDelegate(IEfbAiracDelegate* delegate) { mAiracDelegate = delegate; }
    void setFplDelegate(IEfbFplDelegate* delegate) { mFplDelegate = delegate; }
    void setPreflightBriefingDelegate(IEfbPreflightBriefingDelegate* delegate) { mPreflightBriefingDelegate = delegate; }
    void setAocSettingsDelegate(IEfbAocSettingsDelegate* delegate) { mAocSettingsDelegate = delegate; }
    void setFlightsDelegate(IEfbFlightsDelegate* delegate) { mFlightsDelegate = delegate; }
    void setFlightPlansDelegate(IEfbFlightPlansDelegate* delegate) { mFlightPlansDelegate = delegate; }
    void setNotificationManager(INotificationManager* manager) { mNotificationManager = manager; }

    /// Applies the properties, then starts the three threads.
    void activate(const ServiceProperties& properties);
    /// Takes client_version as the device's version; errors are logged.
    void modified(const ServiceProperties* properties);
    /// Stops and joins every thread; safe to call more than once.
    void DestroyThread();
    /// One of the three threads is there (started and not joined): without one,
    /// nothing is published and no delegate is called. Asked on the thread that
    /// activates and stops the client.
    bool hasThreads() const {
        return mClassThread.joinable() || mPublishThread.isRunning() || mMessageProcessingThread.isRunning();
    }
    /// Received messages the processing thread has taken from its queue so far,
    /// and those it has finished with (delegates called, notifications posted).
    std::size_t messagesTaken() const { return mMessagesTaken.load(); }
    std::size_t messagesProcessed() const { return mMessagesProcessed.load(); }

    const UniqueDevice& device() const { return mDevice; }

    // IComDelegate
    void onMessage(IAbstractComAdapter* sender, const Message& message) override;
    void onComEvent(int eventId, const std::string& eventData) override;

    // IClient
    void PublishMessage(const Message& message) override;

    // IEfbClient
    void RequestWeatherData(const WxDescriptor& request, const std::string& policy) override;
    bool RequestFlightPlan(const UniqueFlight& flight) override;
    bool RequestFlightPlanList(const FlightPlanListReq& request) override;
    bool RequestPreflightBriefing(const UniqueFlight& flight) override;
    std::string RequestAiracData(const AiracDescriptor& descriptor) override;
    void RequestFeatures(const std::string& hash) override;
    void SendFlightTrackData(const FlightTrackData& track) override;
    void SendAocStatusMsg(const AocStatusMsg& status) override;
    void SendAocProfileRequest(const AocProfileRequest& request) override;
    void SendAocProfiles(const AocFlightProfiles& profiles) override;
    void AocAssignProfile(const AocProfileAssignment& assignment) override;
    void SendAocEfbStateNotification(const AocEfbStateNotificationList& list) override;
    void RequestFlights(const RangeUpdateInfo& range) override;
    void RequestFlightPlans(const RangeUpdateInfo& range) override;
    /// The connection the pending weather requests went out on is gone, so their
    /// replies will not come: each one still pending is reported once as not
    /// completed and asked again, for what is then still missing, once the
    /// client is ready again.
    void CancelWxDownload() override;

    // The class thread's checks; public so that a test can run one pass.
    void checkExpiredRequests();
    void CheckMultiRequestDownload();
    /// Asks again, once the client is ready and the late replies to them have paused, for
    /// what the weather requests cut by a lost connection still miss, with the windows they
    /// were built with; a cut one first asked more than kAskAgainWithinSeconds ago is
    /// reported failed instead. A refused one is asked again at its own time, without the
    /// pause. The class thread runs it at every wake-up.
    void askAgainInterruptedRequests();
    /// Dispatches one received message by its type number.
    void ProcessReceivedMessage(const Message& message);

    /// Weather requests out and their totals, for diagnostics and tests.
    std::size_t pendingCount() const;
    /// Requests that went out and await their adapter's word on their delivery.
    std::size_t awaitedPublicationCount() const;
    /// The adapters' words on a delivery that the client has dealt with to the end (a refusal counted, joined or
    /// reported): one is taken out of the awaited ones before it is dealt with.
    std::size_t outcomesTaken() const { return mOutcomesTaken.load(); }
    /// Weather requests cut, refused or waiting for the connection, not yet asked again.
    std::size_t interruptedCount() const;
    /// Requests other than weather that no queue took, waiting for their next try.
    std::size_t refusedCount() const;
    /// Whether a request of that name ("Features"), returned because no queue took it, is tried again as a
    /// weather request is, rather than reported failed at once. Those that are: the settings, a briefing, and the
    /// dispatcher's profile requests, whose owners would otherwise not ask again while the connection stays up.
    /// The aircraft states are tried again too, held apart (RefusedStates): the newest of each kind in one message,
    /// since an older one arriving last would stand for the newest.
    static bool triedAgainWhileRefused(const std::string& name);
    /// Whether requests of that name ask the same whatever they carry ("Features"): one of them is tried again at
    /// a time, and a new ask while one waits joins it instead of going out beside it.
    static bool askedOneAtATime(const std::string& name);
    /// Whether a request of that name that asks exactly what a waiting one asks (the same message: the briefing of
    /// the same flight, the same profile request) joins it instead of being tried beside it; one that asks
    /// something else is tried on its own. The states never join: each one stands for its moment.
    static bool joinsTheSameAsk(const std::string& name);
    /// The names of the requests other than weather that no queue took and that are still tried again, waiting or
    /// on their way: what a listener that comes late has missed being told.
    std::vector<std::string> refusedRequestNames() const;
    /// The same requests as "RequestRefused" told each of them (RequestFailure content: the name and the cause
    /// of its latest refusal), so that a listener that comes late tells what the broker did with it.
    std::vector<std::string> refusedRequests() const;
    std::int32_t expectedTotal() const;
    std::int32_t receivedTotal() const;
    double lastProgress() const;

    /// How often the class thread runs its checks (5 s) and how long it sleeps
    /// between looks at the clock (1 s); tests shorten both before activate.
    double mCheckPeriodSeconds = 5.0;
    std::chrono::milliseconds mClassThreadSleep{1000};
    /// The class thread's looks done so far: a test that sets a long sleep waits for the first one, which
    /// would otherwise come at a moment the scheduler picks.
    std::uint64_t classThreadLooks() const { return mClassThreadLooks.load(); }
    /// Seconds between two tries of a weather request the broker refused for want of a ground service.
    static constexpr std::int64_t kRefusedRetrySeconds = WeatherRequestLedger::kRefusedRetrySeconds;
    /// Seconds without a reply to a cut request, once the connection is back, before what it
    /// still misses is asked again: the ground goes on answering it, and what is still coming
    /// would come twice.
    static constexpr std::int64_t kLateReplyPauseSeconds = WeatherRequestLedger::kLateReplyPauseSeconds;
    /// How long such a request is tried, from its first refusal since the connection came; as long as a cut
    /// flight plan or briefing is asked again, and the request expiration over ACARS.
    static constexpr std::int64_t kRefusedRetryLimitSeconds = WeatherRequestLedger::kRefusedRetryLimitSeconds;

private:
    void requireDelegate(const std::string& what, const void* delegate) const;
    std::string buildPayload(const PayloadWriter& writer) const;
    void sendMessage(const PayloadWriter& writer, int type, const void* delegate, const std::string& name);
    void sendMessageWithoutReply(const PayloadWriter& writer, int type, const std::string& name);
    bool sendRequest(const PayloadWriter& writer, Message::AbstractMetaData* metaData, int type, const void* delegate,
                     const std::string& name, std::shared_ptr<const WxDescriptor> weather = nullptr);
    void enqueuePublish(const Message& message, const std::string& name,
                        std::shared_ptr<const WxDescriptor> weather = nullptr);
    static Message::AbstractMetaData* newMetaData(std::map<std::string, std::string> headers);

    void PublishProcessingThread();
    void publishEntry(PublishEntry& entry);
    void awaitOutcome(const Message& published, const std::string& name, std::int64_t refusedSince,
                      StampedStates states);
    void takeOutcome(int outcome, const std::string& correlationId);
    /// The cause of a publication not delivered, by the adapter's word (ComEvent): empty when it was lost with its
    /// connection; none when it was delivered, or the word is not one of an outcome.
    static std::optional<std::string> notDeliveredCause(int outcome);
    /// The adapter could not publish the entry: lost with the connection when the client no longer reads ready,
    /// else a refusal of its own, tried again on the refusal rule where its kind is.
    void publicationFailed(PublishEntry& entry, const StampedStates& states);
    /// A message of aircraft states about to go out: while the broker does not take states, a new one is held with
    /// those waiting instead; a try is made of all those held. False when nothing goes out. states: what goes.
    bool statesGoOut(PublishEntry& entry, StampedStates& states);
    /// The adapter's word on a message of states: taken, lost with the connection, or not taken (cause).
    void takeStatesOutcome(const std::string& correlationId, const std::optional<std::string>& cause,
                           const StampedStates& states);
    /// States the broker did not take, for that cause: held and tried again, and the user told at the first
    /// refusal and at the give-up, each once until states are taken again.
    void statesRefused(const StampedStates& states, const std::string& cause);
    void reportRequestFailed(const std::string& name);
    /// Forgets a pending weather request that cannot be answered; false when it is not one.
    bool dropWeatherRequest(const std::string& correlationId);
    /// Posts "RequestFailed" for a weather request given up, unless another weather request is still pending,
    /// waiting to be asked again or on its way; ownOnItsWay: the given-up one itself is still counted on its way.
    void reportWeatherRequestFailed(const std::string& failure, std::int32_t ownOnItsWay);
    /// A move of an out weather request among the cut ones; false when it does not wait.
    using CutMove = bool (WeatherRequestLedger::*)(const std::string&, std::int64_t);
    /// A pending weather request lost with its connection, or a cut one asked again that did not get through
    /// on a working connection (the move says which): it waits to be asked again as a cut request, and the
    /// crew is told. False when the move leaves it not waiting.
    bool interruptWeatherRequest(const std::string& correlationId, CutMove move);
    /// A weather request made while the adapter is still making its connection: it waits with the cut ones
    /// and goes out as soon as the connection is there. False when no connection is coming.
    bool waitForConnection(const WxDescriptor& request, const std::string& policy);
    /// A pending weather request that went no further than the broker on a working connection (no queue took it,
    /// the broker refused it or did not confirm it): it waits to be asked again a little later, until
    /// kRefusedRetryLimitSeconds after its first refusal since the connection came. False when it is not pending
    /// or that time is over.
    bool retryRefusedWeatherRequest(const std::string& correlationId, const std::string& cause);
    /// A request other than weather that went no further than the broker (refused.cause says why): it waits to be
    /// tried again a little later, as a weather request does, and the user is told at its first refusal. False
    /// when it is not one that is tried again, or it has been refused long enough.
    bool retryRefusedRequest(RefusedRequest refused);
    /// A request asked one at a time, asked while one of its name waits after a refusal: it joins that one
    /// instead of going out. False when it is to go out.
    bool joinWaitingRefusal(const PayloadWriter& writer, int type, const std::string& name);
    /// A request published that asks exactly what a waiting one asks: it joins that one instead of going out.
    /// False when it is to go out.
    bool joinSameRefused(const PublishEntry& entry);
    /// How a request of that name asks the same as another, when it joins one that does; none when it never joins.
    static std::optional<SameAsk> sameAskOf(const std::string& name);
    /// A request that asks the same as this one, refused before, went out again and its outcome is not in yet.
    bool refusedOneOnItsWay(const RefusedRequest& request, SameAsk same) const;
    /// Tries again the refused requests due now, and the aircraft states held when their try is due; with the
    /// connection gone, each one is reported failed as lost with it. Their owners ask again once the
    /// connection is back, while the answer can be of use: the settings, a briefing, a flight's own profile request
    /// and the aircraft states (the newest of each); the dispatcher's profile updates at their next pass.
    void askAgainRefusedRequests(std::int64_t now);
    /// Tells the crew that `cut` weather requests wait for the connection to come back; nothing when none.
    void tellCut(std::size_t cut);
    void MessageProcessingThread();
    void EfbClientClassThreadProc();
    bool waitClassThreadSleep();

    void registerWeatherRequest(const PublishEntry& entry);
    /// Hands a waiting request due to be asked now to the publish thread, or counts it off when it is not asked again.
    void askAgain(const PendingRequest& cut, std::int64_t now);
    void RefreshWxDownloadProgress();
    void ReportMissingWxReplies(const std::string& text);
    void notify(const std::string& type, const std::string& content);

    void ProcessFlightPlan(const Message& message);
    void ProcessWeatherData(const Message& message);
    void ProcessAiracData(const Message& message);
    void ProcessNotificationMessage(const Message& message);
    void ProcessFeaturesData(const Message& message);
    void ProcessFlightTrackAck(const Message& message);
    void ProcessPreflightBriefing(const Message& message);
    void ProcessAocSettingsData(const Message& message);
    void ProcessAocSettingsPushAck(const Message& message);
    void ProcessFlightsData(const Message& message);
    void ProcessFlightPlansData(const Message& message);

    const std::string mName = "EfbClient";
    UniqueDevice mDevice;

    /// A request that went out, until its adapter says whether it was delivered.
    struct AwaitedPublication {
        std::string name;
        std::int64_t sent = 0;
        /// A request tried again while refused: the message, to publish it again, and when its refusals began.
        Message message;
        std::int64_t refusedSince = 0;
        /// A message of aircraft states: the states it carries, as stamped when it went out.
        StampedStates states;
    };
    /// By correlation id; filled and emptied on the publish thread, so that an
    /// outcome is always taken after the entry it belongs to was made. An adapter
    /// that never reports leaves its entries to be forgotten after the request
    /// expiration.
    std::map<std::string, AwaitedPublication> mAwaitedPublications;
    mutable std::mutex mAwaitedMutex;
    std::int64_t mLastAwaitedSweep = 0;

    /// The other requests no queue took, waiting for their next try.
    RefusedRequests mRefused;
    /// The aircraft states the broker did not take, held and tried again; under the refused mutex.
    RefusedStates mRefusedStates;
    /// The cause of the latest refusal of each name tried again while refused; under the refused mutex.
    std::map<std::string, std::string> mRefusalCauses;
    mutable std::mutex mRefusedMutex;

    /// The weather requests asked and not finished with; under the pending mutex.
    WeatherRequestLedger mLedger;
    mutable std::recursive_mutex mPendingMutex;
    std::atomic<double> mRequestExpiration{120.0};
    std::int64_t mLastCheckTime = 0;
    double mLastProgress = kNoProgress;
    /// Counts downloads ended by a timeout or a cut, under the pending mutex: a reply
    /// stored while one ended so does not then report the download done.
    std::uint64_t mDownloadsEndedShort = 0;

    IEfbCustomizationDelegate* mCustomizationDelegate = nullptr;
    IEfbWxDelegate* mWxDelegate = nullptr;
    IEfbAiracDelegate* mAiracDelegate = nullptr;
    IEfbFplDelegate* mFplDelegate = nullptr;
    IEfbPreflightBriefingDelegate* mPreflightBriefingDelegate = nullptr;
    IEfbFlightTrackDelegate* mFlightTrackDelegate = nullptr;
    IEfbAocSettingsDelegate* mAocSettingsDelegate = nullptr;
    IEfbAocStatusDelegate* mAocStatusDelegate = nullptr;
    IEfbFlightsDelegate* mFlightsDelegate = nullptr;
    IEfbFlightPlansDelegate* mFlightPlansDelegate = nullptr;
    INotificationManager* mNotificationManager = nullptr;

    std::atomic<bool> mRunning{false};
    std::atomic<std::uint64_t> mClassThreadLooks{0};
    std::mutex mClassThreadMutex;
    std::condition_variable mClassThreadWake;
    std::thread mClassThread;

    WaitQueue<PublishEntry> mPublishQueue;
    InterruptibleThread mPublishThread;
    WaitQueue<Message> mReceiveQueue;
    InterruptibleThread mMessageProcessingThread;
    std::atomic<std::size_t> mMessagesTaken{0};
    std::atomic<std::size_t> mMessagesProcessed{0};
    std::atomic<std::size_t> mOutcomesTaken{0};

public:
    /// The progress value that stands for "no weather request pending".
    static constexpr double kNoProgress = -9.99;
};

}  // namespace zuz::com
