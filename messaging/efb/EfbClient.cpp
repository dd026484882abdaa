/*
 * Carries requests to the ground service and hands its replies to delegates. Callers queue
 * messages; the publish thread sends them through the adapter and also takes the outcomes the
 * adapter reports. Received messages pass through a second queue to the processing thread, which
 * picks the delegate by message type. The class thread asks again what was cut or refused and
 * expires weather requests. The weather ledger and progress are guarded by mPendingMutex,
 * publications awaiting an outcome by mAwaitedMutex, and refused requests and states by
 * mRefusedMutex.
 */
#include "messaging/efb/EfbClient.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "messaging/com/IAbstractComAdapter.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/coding/CorrelationId.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbDelegates.h"
#include "messaging/efb/WeatherReplyFrames.h"
#include "messaging/efb/WeatherWaitTexts.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/NotificationMessageCodec.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "platform/MachineId.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace zuz::com {

namespace {

constexpr ModuleId kEfbModule = moduleId("EFBC");

#define EFB_LOG(level, streamed) ZUZ_LOG((level), kEfbModule, streamed)

// Request type numbers and the type numbers of their replies.
constexpr int kTypeFlightPlanRequest = 3;
constexpr int kTypeFlightPlan = 4;
constexpr int kTypeWeatherRequest = 6;
constexpr int kTypeWeatherData = 7;
constexpr int kTypeAiracRequest = 11;
constexpr int kTypeAiracData = 12;
constexpr int kTypeNotification = 14;
constexpr int kTypeFeaturesRequest = 15;
constexpr int kTypeFeaturesData = 16;
constexpr int kTypeFlightTrack = 17;
constexpr int kTypeFlightTrackAck = 18;
constexpr int kTypePreflightRequest = 19;
constexpr int kTypePreflightBriefing = 20;
// Of the AOC numbers, 24 and 26 are handled when received; 23, 25, 27, 28 and 36 are sent.
constexpr int kTypeAocProfileRequest = 23;
constexpr int kTypeAocSettingsData = 24;
constexpr int kTypeAocProfiles = 25;
constexpr int kTypeAocSettingsPushAck = 26;
constexpr int kTypeAocStatus = 27;
constexpr int kTypeAocAssignProfile = 28;
constexpr int kTypeFlightsRequest = 30;
constexpr int kTypeFlightsData = 31;
constexpr int kTypeFlightPlansRequest = 32;
constexpr int kTypeFlightPlansData = 33;
constexpr int kTypeAocEfbState = 36;

/// Runs its action when its scope ends, however it ends.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : mAction(std::move(action)) {}
    // The action must be callable and must not throw: a destructor is noexcept, so an exception
    // leaving it would end the process.
    ~ScopeExit() { mAction(); }
    // A copy would run the action a second time, and the counts settled by it would go wrong.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> mAction;
};

// Single and list requests share type 3. publishEntry tells the single one by this name, shortened
// by failureName to "FlightPlan".
constexpr const char* kFlightPlanRequestName = "RequestFlightPlan";
// The aircraft states' message as "RequestFailed" names it.
constexpr const char* kStatesRequest = "AocEfbStateNotification";

/// The states a message of them carries, each with the stamp; none when it carries none or cannot be read.
StampedStates stampedStatesOf(const Message& message, std::uint64_t stamp) {
    StampedStates stamped;
    JsonDocument document;
    const JsonValue* list = StringToJson(message.getPayloadText(), document)
                                ? FindMember(document, "AocEfbStateNotifications")
                                : nullptr;
    AocEfbStateNotificationList states;
    if (list == nullptr || !DecodeAocEfbStateNotifications(*list, states)) {
        return stamped;
    }
    for (AocEfbStateNotification& state : states.notifications) {
        // The states of one message share its stamp, which statesGoOut draws when the publish
        // thread takes the message.
        stamped.push_back(StampedState{std::move(state), stamp});
    }
    return stamped;
}

// Stands for a delegate that no request needs, so that the check always passes.
const int kAlwaysBound = 0;

/// The content of "RequestFailed" for a request sent with meta data: its name without the
/// "Request" that every one of them starts with, as the listeners of that notification
/// know the requests ("FlightPlan").
std::string failureName(const std::string& requestName) {
    // "RequestWeatherData" becomes "WeatherData"; a name without the prefix, such as
    // "SendAocProfileRequest", stays whole. Code that compares queued names has to use the
    // shortened form.
    static const std::string kPrefix = "Request";
    return requestName.starts_with(kPrefix) ? requestName.substr(kPrefix.size()) : requestName;
}

/// The request a pending entry awaits replies to: the one it was built as, or, for a weather
/// message queued whole, its payload decoded, which is good for counting frames only.
const WxDescriptor& requestOf(const PendingRequest& entry, WxDescriptor& decoded) {
    // The result refers either to the entry's own request or to the caller's decoded object, so
    // both must outlive its use.
    if (entry.request) {
        return *entry.request;
    }
    DecodeWxDescriptor(entry.requestText, decoded);
    return decoded;
}

/// "Sigmetsi, Tafsi".
std::string namesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::string namesOf(const WeatherRequestLedger::TextFrames& frames) {
    std::vector<std::string> names;
    for (const auto& [name, count] : frames) {
        names.push_back(name);
    }
    return namesOf(names);
}

/// How the log says that a request went no further than the broker.
std::string refusedText(const std::string& cause) {
    return cause == kNoQueueTookIt ? std::string("refused, no ground service took it") : "not taken: " + cause;
}

/// How the log says which frames are asked again after the broker did not take them.
std::string refusedFramesText(const std::string& cause) {
    // An empty cause gets the same wording as a request that no queue took.
    return cause.empty() || cause == kNoQueueTookIt ? std::string("that no ground service took")
                                                    : "that were not taken (" + cause + ")";
}

/// How the log says that a request went no further than the broker for as long as it was tried.
std::string notTakenIn(const std::string& cause) {
    return cause == kNoQueueTookIt ? std::string("no ground service took it in") : "not taken (" + cause + ") in";
}

std::string flightText(const UniqueFlight& flight) {
    return "(" + flight.FlightID + "," + flight.DepartureDate + "," + flight.DepartureTime + "," +
           flight.DepartureAirport + ")";
}

}  // namespace

// The 120 seconds hold until setComAdapter brings the response time of the adapter in use.
EfbClient::EfbClient() : mDevice(getMachineId(), "1.0", "WIN32") {
    SetRequestExpiration(120);
}

EfbClient::~EfbClient() {
    // The composition root stops the client first; this only covers an owner
    // that did not, so that no thread outlives the client.
    DestroyThread();
}

void EfbClient::setComAdapter(IAbstractComAdapter* adapter) {
    // The pointer is atomic because the publish thread loads it for each publication, so a new
    // adapter is used from the next one on. Setting null keeps the expiration that was last set.
    mAbstractComAdapter.store(adapter);
    if (adapter != nullptr) {
        SetRequestExpiration(adapter->responseTimeoutSeconds());
    }
}

void EfbClient::SetRequestExpiration(double seconds) {
    EFB_LOG(LOG_INFO, "SetRequestExpiration(...): Setting timeout expiration to " << seconds << " seconds");
    mRequestExpiration.store(seconds);
}

void EfbClient::activate(const ServiceProperties& properties) {
    // Taken before the threads start, because the publish and class threads build payloads from
    // mDevice and would otherwise read it while it is being written.
    modified(&properties);
    mMessageProcessingThread.start(&EfbClient::MessageProcessingThread, this);
    mPublishThread.start(&EfbClient::PublishProcessingThread, this);
    // A second activation must not assign to mClassThread while it still holds a thread:
    // std::thread ends the process when a joinable object is assigned to.
    if (!mRunning.exchange(true) && !mClassThread.joinable()) {
        mClassThread = std::thread(&EfbClient::EfbClientClassThreadProc, this);
    }
}

// A missing client_version keeps the current one. Bad properties are logged and not thrown, so
// activate goes on to start the threads.
void EfbClient::modified(const ServiceProperties* properties) {
    try {
        if (properties == nullptr) {
            throw std::runtime_error("EfbClient::modified - us::ServiceProperties pointer is NULL");
        }
        if (properties->find("client_version") != properties->end()) {
            mDevice.Version = getProperty<std::string>(*properties, "client_version", mDevice.Version);
        }
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, "Exception while parsing activation props: " << e.what());
    } catch (const BaseException& e) {
        // A mistyped client_version: the framework's own exception, not a standard one.
        EFB_LOG(LOG_ERROR, "Exception while parsing activation props: " << e.message());
    }
}

// Stops the class thread first, since it feeds the publish queue with requests asked again, then
// the publish thread, and the processing thread last. A stop request is set before its queue is
// stopped, so a woken thread already finds it.
void EfbClient::DestroyThread() {
    mRunning.store(false);
    {
        // The flag was stored outside this mutex. Taking the mutex here makes sure that a thread
        // which has just tested the flag is really waiting before it is notified; otherwise it
        // could miss the wake-up and sleep its full time.
        std::lock_guard lock(mClassThreadMutex);
        mClassThreadWake.notify_all();
    }
    // A thread cannot join itself, so a call from the class thread leaves the join out.
    if (mClassThread.joinable() && mClassThread.get_id() != std::this_thread::get_id()) {
        mClassThread.join();
    }

    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (publish)- Terminate, publishing thread\n");
    mPublishThread.requestStop();
    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (publish) - Wake up publishing thread\n");
    mPublishQueue.stop();
    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (publish) - Join publishing thread\n");
    mPublishThread.join();

    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (processing)- Terminate, message processing thread\n");
    mMessageProcessingThread.requestStop();
    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (processing) - Wake up message processing thread\n");
    mReceiveQueue.stop();
    EFB_LOG(LOG_DEBG, mName << "::DestroyThread (processing) - Join message processing thread\n");
    mMessageProcessingThread.join();
}

// ---------------------------------------------------------------- sending

void EfbClient::requireDelegate(const std::string& what, const void* delegate) const {
    // The pointer is tested for null and not used further, which is why delegates of different
    // types can be passed as void. The senders catch the exception, so an unbound delegate costs
    // the request and a log line, not the caller.
    if (delegate == nullptr) {
        EFB_LOG(LOG_ERROR, mName << " - EfbDelegate(" << what << ") is not set!");
        throw std::runtime_error("EfbDelegate is NULL");
    }
}

// The document is made an object before the writer runs, as members can be added to an object
// only. The device is appended afterwards, so a writer need not care about it and must not replace
// the document's root.
std::string EfbClient::buildPayload(const PayloadWriter& writer) const {
    JsonDocument document;
    document.SetObject();
    writer(document);
    EncodeUniqueDevice(mDevice, document);
    return JsonToString(document);
}

// Queues a message without meta data. A failure is logged and the caller is not told. Unlike in
// sendRequest, the name is queued as it stands, and it is the name that a later failure report
// carries.
void EfbClient::sendMessage(const PayloadWriter& writer, int type, const void* delegate, const std::string& name) {
    try {
        EFB_LOG(LOG_INFO, mName << ":" << name << ".");
        requireDelegate("delegate for notification " + name, delegate);
        const Message message(type, buildPayload(writer), nullptr, false);
        enqueuePublish(message, name);
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":" << name << " - " << e.what());
    }
}

void EfbClient::sendMessageWithoutReply(const PayloadWriter& writer, int type, const std::string& name) {
    sendMessage(writer, type, &kAlwaysBound, name);
}

// Queues a request with meta data and returns whether it was queued; true does not mean it was
// sent. The weather descriptor travels with the entry so that a cut or refused request can be
// built again from it.
bool EfbClient::sendRequest(const PayloadWriter& writer, Message::AbstractMetaData* metaData, int type,
                            const void* delegate, const std::string& name,
                            std::shared_ptr<const WxDescriptor> weather) {
    // The message adopts the meta data; until then this guard owns it.
    std::unique_ptr<Message::AbstractMetaData> owned(metaData);
    try {
        EFB_LOG(LOG_VER1, mName << ":" << name);
        requireDelegate("delegate for " + name, delegate);
        const std::string payload = buildPayload(writer);
        // The meta data is released only after the payload has been built. Were both done in one
        // expression, an exception from the writer could leave it without an owner.
        const Message message(type, payload, owned.release(), false);
        // Refuses early while no adapter is set. The adapter can still be taken away before the
        // entry is published, so publishEntry tests it again.
        if (mAbstractComAdapter.load() == nullptr) {
            throw std::runtime_error("mAbstractComAdapter is NULL");
        }
        enqueuePublish(message, failureName(name), std::move(weather));
        return true;
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":" << name << " - " << e.what());
        return false;
    }
}

// The caller owns the returned object until a Message adopts it.
Message::AbstractMetaData* EfbClient::newMetaData(std::map<std::string, std::string> headers) {
    auto* metaData = new Message::AbstractMetaData();
    metaData->mHeaders = std::move(headers);
    return metaData;
}

void EfbClient::PublishMessage(const Message& message) {
    try {
        if (mAbstractComAdapter.load() == nullptr) {
            throw std::runtime_error("mAbstractComAdapter is NULL");
        }
        // The entry has neither a name nor a descriptor. A weather message passed in this way is
        // still tracked, but from its payload text alone, so askAgain can repeat it only as it was
        // sent.
        enqueuePublish(message, std::string());
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":PublishMessage - " << e.what());
    }
}

void EfbClient::enqueuePublish(const Message& message, const std::string& name,
                               std::shared_ptr<const WxDescriptor> weather) {
    EFB_LOG(LOG_VER1, mName << "::PublishMessage - insert into publish queue\n");
    PublishEntry entry;
    entry.message = message;
    entry.name = name;
    entry.weather = std::move(weather);
    mPublishQueue.push(std::move(entry));
}

// ---------------------------------------------------------------- requests

void EfbClient::RequestWeatherData(const WxDescriptor& request, const std::string& policy) {
    // An empty request would never get a reply to complete it, so listeners are told that the
    // download was suppressed and nothing is queued.
    if (request.empty()) {
        EFB_LOG(LOG_DEBG, mName << ":RequestWeatherData - suppress.");
        notify("WxDownload suppress", "");
        return;
    }
    if (!isReady()) {
        // With a connection on its way the request is kept and goes out later. Otherwise the error
        // is told at once and the request is gone.
        if (!waitForConnection(request, policy)) {
            EFB_LOG(LOG_DEBG, mName << ":RequestWeatherData - Client isn't ready.");
            notify("WxDownload error", "No connection");
        }
        return;
    }
    // Capturing the request by reference is enough for the writer, which runs before sendRequest
    // returns. The shared copy is for later, when the request may have to be asked again long
    // after the caller's object has gone.
    sendRequest([&request](JsonDocument& document) { EncodeWxDescriptor(request, document); },
                newMetaData({{"responsePolicy", policy}}), kTypeWeatherRequest, mWxDelegate, "RequestWeatherData",
                std::make_shared<const WxDescriptor>(request));
}

bool EfbClient::RequestFlightPlan(const UniqueFlight& flight) {
    EFB_LOG(LOG_VER1, flightText(flight));
    return sendRequest(
        [&flight](JsonDocument& document) { EncodeUniqueFlight(document, flight, document.GetAllocator()); },
        newMetaData({{"issueTime", ""}, {"PreferFullICAO", "yes"}}), kTypeFlightPlanRequest, mFplDelegate,
        kFlightPlanRequestName);
}

// Uses the same message type as RequestFlightPlan and is told apart by the FlightPlanType header.
// Its queued name is "FlightPlanList", so publishEntry does not report it through
// flightPlanRequestSent.
bool EfbClient::RequestFlightPlanList(const FlightPlanListReq& request) {
    return sendRequest(
        [&request](JsonDocument& document) {
            EncodeFlightListInfo(document, request.flightListInfo, document.GetAllocator());
            EncodeRangeUpdateInfo(document, request.rangeUpdateInfo, document.GetAllocator());
        },
        newMetaData({{"PreferFullICAO", "yes"}, {"FlightPlanType", "list"}}), kTypeFlightPlanRequest, mFplDelegate,
        "RequestFlightPlanList");
}

// Queued as "PreflightBriefing", the name by which triedAgainWhileRefused and joinsTheSameAsk
// recognise it after a refusal.
bool EfbClient::RequestPreflightBriefing(const UniqueFlight& flight) {
    EFB_LOG(LOG_VER1, flightText(flight));
    return sendRequest(
        [&flight](JsonDocument& document) { EncodeUniqueFlight(document, flight, document.GetAllocator()); },
        newMetaData({{"issueTime", ""}, {"preflightTime", ""}}), kTypePreflightRequest, mPreflightBriefingDelegate,
        "RequestPreflightBriefing");
}

// Returns the correlation id given to the request, or an empty text when nothing was queued. It
// builds its message itself instead of using sendMessage because it needs that id before the
// message is queued.
std::string EfbClient::RequestAiracData(const AiracDescriptor& descriptor) {
    EFB_LOG(LOG_INFO, mName << " action: " << airacActionText(descriptor.action)
                            << " reqType: " << airacTypeText(descriptor.requestType));
    const std::string name = "AiracData";
    try {
        EFB_LOG(LOG_INFO, mName << ":" << name << ".");
        requireDelegate("delegate for notification " + name, mAiracDelegate);
        Message message(kTypeAiracRequest,
                        buildPayload([&descriptor](JsonDocument& document) { EncodeAiracDescriptor(descriptor, document); }),
                        nullptr, false);
        // Given here rather than by the adapter: the navigation-data manager tells a reply by it, and a reply
        // can come before the publish thread would hand the adapter's id over.
        message.mCorrelationId = newCorrelationId();
        enqueuePublish(message, name);
        return message.mCorrelationId;
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":" << name << " - " << e.what());
        return {};
    }
}

void EfbClient::RequestFeatures(const std::string& hash) {
    const PayloadWriter writer = [&hash](JsonDocument& document) { EncodeFeaturesRequest(hash, document); };
    // At most one features request waits after a refusal. While one does, a new call joins it and
    // nothing more is queued, so repeated calls do not add further refusals.
    if (joinWaitingRefusal(writer, kTypeFeaturesRequest, kFeaturesRequest)) {
        return;
    }
    sendMessage(writer, kTypeFeaturesRequest, mCustomizationDelegate, kFeaturesRequest);
}

// Needs its delegate bound although it only sends data: the acknowledgement of type 18 would
// otherwise reach nobody.
void EfbClient::SendFlightTrackData(const FlightTrackData& track) {
    sendMessage([&track](JsonDocument& document) { EncodeFlightTrackData(track, document); }, kTypeFlightTrack,
                mFlightTrackDelegate, "FlightTrackData");
}

void EfbClient::SendAocStatusMsg(const AocStatusMsg& status) {
    sendMessage([&status](JsonDocument& document) { EncodeAocStatusMsg(status, document); }, kTypeAocStatus,
                mAocStatusDelegate, "AocStatusMsg");
}

// The name is matched in triedAgainWhileRefused and joinsTheSameAsk. Changing it in one place
// alone would end the tries after a refusal.
void EfbClient::SendAocProfileRequest(const AocProfileRequest& request) {
    sendMessageWithoutReply([&request](JsonDocument& document) { EncodeAocProfileRequest(request, document); },
                            kTypeAocProfileRequest, "SendAocProfileRequest");
}

void EfbClient::SendAocProfiles(const AocFlightProfiles& profiles) {
    sendMessageWithoutReply(
        [&profiles](JsonDocument& document) { AppendAocProfiles(document, profiles, document.GetAllocator()); },
        kTypeAocProfiles, "SendAocProfiles");
}

void EfbClient::AocAssignProfile(const AocProfileAssignment& assignment) {
    sendMessageWithoutReply(
        [&assignment](JsonDocument& document) { EncodeAocProfileAssignment(assignment, document); },
        kTypeAocAssignProfile, "AocAssignProfile");
}

// The name has to equal kStatesRequest: publishEntry and takeOutcome use it to send these messages
// through the handling of held states instead of the general one.
void EfbClient::SendAocEfbStateNotification(const AocEfbStateNotificationList& list) {
    sendMessageWithoutReply([&list](JsonDocument& document) { EncodeAocEfbStateNotificationList(list, document); },
                            kTypeAocEfbState, "AocEfbStateNotification");
}

void EfbClient::RequestFlights(const RangeUpdateInfo& range) {
    sendMessage(
        [&range](JsonDocument& document) { EncodeRangeUpdateInfo(document, range, document.GetAllocator()); },
        kTypeFlightsRequest, mFlightsDelegate, "FlightsReq");
}

void EfbClient::RequestFlightPlans(const RangeUpdateInfo& range) {
    sendMessage(
        [&range](JsonDocument& document) { EncodeRangeUpdateInfo(document, range, document.GetAllocator()); },
        kTypeFlightPlansRequest, mFlightPlansDelegate, "FlightPlansReq");
}

// ---------------------------------------------------------------- threads

void EfbClient::PublishProcessingThread() {
    ThreadUtils::setCurrentThreadName("EfbClient - Publish Processing Thread");
    const std::uint32_t pid = ThreadUtils::currentThreadId();
    EFB_LOG(LOG_DEBG, mName << "::PublishProcessingThread - START [Pid: " << pid << "]\n");
    while (true) {
        bool stopped = false;
        {
            // The stop flag is read under the same lock as the wait, and the lock is released
            // before publishing, so callers can go on queueing while the adapter works.
            std::unique_lock waitLock(mPublishQueue.waitMutex());
            mPublishQueue.waitUntilQueuedOrStopped(waitLock);
            stopped = mPublishQueue.stopped();
        }
        // Tested before the queue is emptied: entries still queued when the stop is seen here are
        // not published.
        if (stopped) {
            break;
        }
        PublishEntry entry;
        // Takes entries until the queue is empty, including those pushed meanwhile. The try block
        // lies inside this loop, so one entry that fails does not keep the next from being
        // published.
        while (mPublishQueue.pop(entry)) {
            try {
                EFB_LOG(LOG_VER1, mName << "::PublishProcessingThread - Publish Message [Pid: " << pid << "]\n");
                publishEntry(entry);
            } catch (const std::exception& e) {
                EFB_LOG(LOG_ERROR, mName << ": PublishProcessingThread - Publish error - " << e.what());
            } catch (...) {
                EFB_LOG(LOG_ERROR, mName << ": PublishProcessingThread - Publish error - unknown exception");
            }
        }
        if (mPublishThread.isStopRequested()) {
            break;
        }
    }
    EFB_LOG(LOG_DEBG, mName << "::PublishProcessingThread - END [Pid: " << pid << "]\n");
}

// Handles one entry of the publish queue, which is either a reported outcome or a message to send.
// A message may be held back with refused states or joined to a waiting twin; otherwise it is
// published and then registered with whatever has to follow it up.
void EfbClient::publishEntry(PublishEntry& entry) {
    // Outcome events start at 1, so 0 marks an ordinary message. An outcome entry carries nothing
    // but its number and the correlation id.
    if (entry.outcome != 0) {
        takeOutcome(entry.outcome, entry.message.mCorrelationId);
        ++mOutcomesTaken;
        return;
    }
    // However its publication ends, an asked-again request is no longer on its way after it. Marked as such, as
    // a refused request that waited through an outage has neither its cut nor its refusal time.
    const bool askedAgain = entry.askedAgain;
    // Runs on every way out of this method, exceptions included. The refresh locks mPendingMutex
    // again, which works because that mutex is recursive. Without the count-off the ledger would
    // go on believing a request is on its way and hold back the empty progress.
    const ScopeExit arrived([this, askedAgain] {
        if (askedAgain) {
            std::lock_guard lock(mPendingMutex);
            mLedger.onItsWayEnded();
            // Its replies may all be in already, or it did not go out: then nothing may wait any more.
            RefreshWxDownloadProgress();
        }
    });
    StampedStates states;
    // False means the states were put with the held ones, or that a try found nothing left to
    // send.
    if (entry.name == kStatesRequest && !statesGoOut(entry, states)) {
        return;
    }
    // Placed ahead of the adapter, so a request that repeats a waiting one causes no publication
    // and no refusal of its own.
    if (joinSameRefused(entry)) {
        return;
    }
    IAbstractComAdapter* adapter = mAbstractComAdapter.load();
    if (adapter == nullptr) {
        // Only an adapter switched to null can get here; the entry cannot go out.
        reportRequestFailed(entry.name);
        throw std::runtime_error("mAbstractComAdapter is NULL");
    }
    // A fast ground service can answer before PublishMessage returns; holding the
    // pending mutex until the request is registered keeps its first replies from
    // being taken as replies to nothing.
    std::unique_lock<std::recursive_mutex> tracking(mPendingMutex, std::defer_lock);
    if (entry.message.mMessageType == kTypeWeatherRequest) {
        // Locked for weather alone, since no other type is kept in the ledger. Other publications
        // do not hold up the threads that need this mutex.
        tracking.lock();
    }
    adapter->PublishMessage(entry.message);
    // PublishMessage returns nothing. For a message queued without an id, an id that is still
    // empty afterwards is the sign that it did not go out.
    if (entry.message.mCorrelationId.empty()) {
        publicationFailed(entry, states);
        return;
    }
    // Registering after the publication is early enough even when the outcome comes at once:
    // onComEvent merely queues it, and this same thread takes it later. Responses are left out, so
    // their outcomes find no entry and are dropped.
    if (!entry.message.mIsResponse) {
        awaitOutcome(entry.message, entry.name, entry.refusedSince, std::move(states));
    }
    // The type alone would let list requests through as well, hence the test of the name.
    if (entry.message.mMessageType == kTypeFlightPlanRequest && entry.name == failureName(kFlightPlanRequestName) &&
        mFplDelegate != nullptr) {
        // Its correlation id is known only now: the flight-plan manager tells its replies by it.
        mFplDelegate->flightPlanRequestSent(this, entry.message);
    }
    // Still under the lock taken before publishing, which is what keeps a fast reply waiting until
    // the request is in the ledger.
    if (entry.message.mMessageType == kTypeWeatherRequest) {
        registerWeatherRequest(entry);
    }
}

// Remembers a publication under its correlation id until takeOutcome fetches it. The refusal time
// and the states go along, so a later refusal can go on from the earlier one.
void EfbClient::awaitOutcome(const Message& published, const std::string& name, std::int64_t refusedSince,
                             StampedStates states) {
    const std::int64_t now = currentTime();
    std::lock_guard lock(mAwaitedMutex);
    // Whatever an adapter that never reports leaves behind goes with the request expiration.
    if (static_cast<double>(now - mLastAwaitedSweep) >= mCheckPeriodSeconds) {
        const double expiration = mRequestExpiration.load();
        // With an expiration of 120 seconds, an entry sent 121 seconds ago is removed and one sent
        // 120 seconds ago stays. The sweep runs at most once per check period, not at every
        // publication.
        std::erase_if(mAwaitedPublications, [now, expiration](const auto& awaited) {
            return static_cast<double>(now - awaited.second.sent) > expiration;
        });
        mLastAwaitedSweep = now;
    }
    AwaitedPublication awaited{name, now, Message(), refusedSince, std::move(states)};
    // The whole message is kept only where it may be sent again from here. A weather request is
    // built anew from the ledger, and for other names the message stays empty, which makes
    // retryRefusedRequest decline it.
    if (published.mMessageType != kTypeWeatherRequest && triedAgainWhileRefused(name)) {
        awaited.message = published;
    }
    mAwaitedPublications.emplace(published.mCorrelationId, std::move(awaited));
}

// Decides what follows from the fate of a publication: nothing when it was taken, another try when
// it was cut or refused and may wait, and a failure report when neither holds.
void EfbClient::takeOutcome(int outcome, const std::string& correlationId) {
    AwaitedPublication published;
    {
        // The entry is moved out and erased in one locked step. A second outcome for the same id
        // therefore finds nothing, and the lock is not held while delegates and listeners are
        // called.
        std::lock_guard lock(mAwaitedMutex);
        const auto awaited = mAwaitedPublications.find(correlationId);
        if (awaited == mAwaitedPublications.end()) {
            return;  // a response, or a request this client no longer awaits
        }
        published = std::move(awaited->second);
        mAwaitedPublications.erase(awaited);
    }
    // Three cases in one value: no value means that nothing went wrong, an empty text that the
    // publication was lost with its connection, and any other text that it went no further than
    // the broker.
    const std::optional<std::string> cause = notDeliveredCause(outcome);
    // States are not repeated message by message but merged with the held ones, so they leave the
    // general path here.
    if (published.name == kStatesRequest) {
        takeStatesOutcome(correlationId, cause, published.states);
        return;
    }
    if (!cause) {
        {
            // The broker takes publications again: states held past their give-up may be taken too.
            std::lock_guard lock(mRefusedMutex);
            mRefusedStates.otherTaken(currentTime());
        }
        // Told to the ledger for weather alone. The comparison uses the shortened name
        // "WeatherData", under which sendRequest and askAgain queue it.
        if (outcome == COM_EVENT_DELIVERED && published.name == failureName("RequestWeatherData")) {
            std::lock_guard lock(mPendingMutex);
            mLedger.takenByTheBroker();
        }
        return;
    }
    const std::string& name = published.name;
    EFB_LOG(LOG_WARN, mName << ": request " << correlationId << " (" << name << ") was not delivered"
                            << (cause->empty() ? std::string() : ": " + *cause));
    // Stays false until one of the calls below has really kept the request. A refused request that
    // the weather side does not keep is offered to retryRefusedRequest, which judges it by name
    // and stored message.
    bool waits = false;
    if (cause->empty()) {
        // Lost with its connection: asked again once it is back. A cut one asked again that did not get through
        // is still the interrupted download.
        waits = interruptWeatherRequest(correlationId, isReady() ? &WeatherRequestLedger::askedAgainDidNotGetThrough
                                                                 : &WeatherRequestLedger::lostWithTheConnection);
    } else {
        // It got as far as the broker, which did not take it: tried again a little later, never at once, as its
        // owner would otherwise send it again into the same refusal. A weather request that finds the connection
        // gone meanwhile waits for it; any other waits for its next try, which tells it lost with the connection.
        waits = (isReady() ? retryRefusedWeatherRequest(correlationId, *cause)
                           : interruptWeatherRequest(correlationId, &WeatherRequestLedger::lostWithTheConnection)) ||
                retryRefusedRequest(
                    RefusedRequest{std::move(published.message), name, published.refusedSince, 0, *cause});
    }
    // A request that waits has not failed yet, so reporting it now would announce a failure that
    // the next try may undo.
    if (waits) {
        return;
    }
    const std::string failure = RequestFailure{name, *cause}.content();
    // The result also tells whether this was a tracked weather request. Its failure is reported
    // only when no other weather is still being asked; other requests are reported in any case.
    if (dropWeatherRequest(correlationId)) {
        reportWeatherRequestFailed(failure, 0);
    } else {
        reportRequestFailed(failure);
    }
}

// Turns an outcome number into a cause. Delivered and unknown numbers both give no value, so
// onComEvent has to test for delivered separately when it filters events.
std::optional<std::string> EfbClient::notDeliveredCause(int outcome) {
    switch (outcome) {
    case COM_EVENT_NOT_DELIVERED: return std::string();
    case COM_EVENT_NOT_ROUTED: return std::string(kNoQueueTookIt);
    case COM_EVENT_REFUSED: return std::string(kBrokerRefusedIt);
    case COM_EVENT_NOT_CONFIRMED: return std::string(kNotConfirmedInTime);
    default: return std::nullopt;
    }
}

// Handles a message that the adapter did not send. With the connection gone this is an ordinary
// loss, reported without a cause. With the connection up it is treated like a refusal, so that it
// is not repeated at once.
void EfbClient::publicationFailed(PublishEntry& entry, const StampedStates& states) {
    if (!isReady()) {
        // The connection went: its owner asks again once it is back.
        reportRequestFailed(entry.name);
        return;
    }
    // The client reads ready, so it is no lost connection; sent again at once, it would most likely fail again.
    EFB_LOG(LOG_WARN, mName << ":" << entry.name << " - " << kNotPublished << " while the connection is up");
    if (entry.name == kStatesRequest) {
        statesRefused(states, kNotPublished);
        return;
    }
    entry.message.mCorrelationId.clear();
    // A weather request has not been registered at this point, so it is reported and not kept
    // here. The message is moved into the refusal while the name is copied, because the report
    // below still needs the name.
    if (entry.message.mMessageType != kTypeWeatherRequest &&
        retryRefusedRequest(
            RefusedRequest{std::move(entry.message), entry.name, entry.refusedSince, 0, kNotPublished})) {
        return;
    }
    reportRequestFailed(RequestFailure{entry.name, kNotPublished}.content());
}

// Without a notification manager the report is dropped silently, unlike in notify, which logs it.
void EfbClient::reportRequestFailed(const std::string& name) {
    if (mNotificationManager != nullptr) {
        mNotificationManager->notify("RequestFailed", name);
    }
}

// Applies one of the ledger's moves for a request that lost its connection. Returns true when the
// request now waits to be asked again, in which case the caller must not report it failed.
bool EfbClient::interruptWeatherRequest(const std::string& correlationId, CutMove move) {
    std::lock_guard lock(mPendingMutex);
    // Looked up before the move, which may change what is out. The refresh is needed also for a
    // request that was out and does not wait, as the totals then change.
    const bool found = mLedger.out(correlationId) != nullptr;
    const bool waits = (mLedger.*move)(correlationId, currentTime());
    if (waits) {
        // Told before the progress is refreshed: the download is not over, and must not look so.
        tellCut(1);
    }
    if (found) {
        RefreshWxDownloadProgress();
    }
    return waits;
}

// Keeps a request that came before the connection did. Returns false when there is no adapter or
// no connection is being made; the caller then tells the crew that there is none.
bool EfbClient::waitForConnection(const WxDescriptor& request, const std::string& policy) {
    IAbstractComAdapter* adapter = mAbstractComAdapter.load();
    if (adapter == nullptr || !adapter->isConnecting()) {
        return false;
    }
    // Kept as a request cut before it went out: the crew pressed for it, and on a slow network the connection
    // comes seconds after the sign-in. Bounded by its age as every cut request.
    const std::int64_t now = currentTime();
    PendingRequest waiting;
    waiting.type = kTypeWeatherRequest;
    // The moment the frames stand for. askAgain moves them on by the time passed since then:
    // created at 1000 and asked at 1090, they are moved by 90 seconds.
    waiting.created = now;
    waiting.policy = policy;
    waiting.expected = WeatherRequestLedger::expectedReplies(request, policy);
    waiting.lastActivity = now;
    waiting.cutAt = now;
    // Nothing of it can still come: it goes out once the connection is there, without the pause for late replies.
    waiting.askAgainAt = now;
    waiting.request = std::make_shared<const WxDescriptor>(request);
    waiting.askedAt = now;
    std::size_t merged = 0;
    {
        std::lock_guard lock(mPendingMutex);
        merged = mLedger.waitForTheConnection(std::move(waiting));
    }
    EFB_LOG(LOG_WARN, mName << ":RequestWeatherData - no connection yet, asked once it is there");
    if (merged != 0) {
        EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - " << merged
                                << " earlier request(s) that waited for the connection asked with this one");
    }
    notify("WxDownload error", kInterruptedText);
    // True although nothing was sent: the interruption has been told, so the caller must not add
    // its "No connection".
    return true;
}

// Lets the ledger decide whether a refused weather request may wait for another try. False covers
// both a request that the ledger does not have out and one tried for too long; takeOutcome goes on
// from there.
bool EfbClient::retryRefusedWeatherRequest(const std::string& correlationId, const std::string& cause) {
    using Refusal = WeatherRequestLedger::Refusal;
    Refusal refusal = Refusal::NotOut;
    {
        std::lock_guard lock(mPendingMutex);
        // The decision and the refresh that follows it share one locked section, so no other
        // thread can tell an empty progress in between.
        refusal = mLedger.refused(correlationId, currentTime(), cause);
        if (refusal == Refusal::TriedLongEnough) {
            EFB_LOG(LOG_ERROR, mName << ":RequestWeatherData - " << notTakenIn(cause) << " "
                                     << kRefusedRetryLimitSeconds << " s, no longer asked");
        }
        if (refusal != Refusal::First && refusal != Refusal::Again) {
            return false;
        }
        // Waiting before the progress is refreshed: the download is not over, and must not look so.
        RefreshWxDownloadProgress();
    }
    // The crew is told at the first refusal only. Later ones go to the log, as a notice every few
    // seconds would say nothing new.
    if (refusal == Refusal::First) {
        EFB_LOG(LOG_WARN, mName << ":RequestWeatherData - " << refusedText(cause) << "; asked again every "
                                << kRefusedRetrySeconds << " s for up to " << kRefusedRetryLimitSeconds << " s");
        notify("WxDownload error", refusedWeatherText(cause));
    } else {
        EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - refused again, asked again in " << kRefusedRetrySeconds
                                << " s");
    }
    return true;
}

// Names the requests that this client repeats by itself after a refusal, in the form in which they
// are queued: the briefing has lost its "Request" prefix, the profile request keeps its "Send". A
// name not listed here is reported as failed at once.
bool EfbClient::triedAgainWhileRefused(const std::string& name) {
    return name == kFeaturesRequest || name == "PreflightBriefing" || name == "SendAocProfileRequest";
}

// Decides whether aircraft states go out now and fills in the states concerned, which awaitOutcome
// keeps in case they are refused. Returns false when there is nothing to publish for this entry.
bool EfbClient::statesGoOut(PublishEntry& entry, StampedStates& states) {
    const std::int64_t now = currentTime();
    // Held from the choice of states to goesOut, so that no other thread sees them as neither held
    // nor out. A new message can be held only after the test for held ones, under the same lock.
    std::unique_lock lock(mRefusedMutex);
    if (entry.triedAgain) {
        // Made only now, of every state held until this moment: none of them is older than a state already out.
        states = mRefusedStates.takeForTry();
        if (states.empty()) {
            // The states held when the try was queued may have gone by the time the publish thread
            // reaches it.
            return false;
        }
        AocEfbStateNotificationList list;
        for (const StampedState& state : states) {
            list.notifications.push_back(state.state);
        }
        entry.message = Message(
            kTypeAocEfbState,
            buildPayload([&list](JsonDocument& document) { EncodeAocEfbStateNotificationList(list, document); }),
            nullptr, false);
    } else {
        // The stamp is drawn here, on the publish thread, so stamps follow the order in which
        // messages are taken for sending.
        states = stampedStatesOf(entry.message, mRefusedStates.nextStamp());
        if (mRefusedStates.holding()) {
            // Sent beside the held ones, each state made during a refusal would cost its own publications.
            mRefusedStates.hold(states, now);
            lock.unlock();
            EFB_LOG(LOG_INFO, mName << ":" << entry.name << " - held with the states the broker has not taken yet");
            return false;
        }
    }
    mRefusedStates.goesOut(states);
    return true;
}

// Follows up a publication of states. A delivery may end a refusal, a loss with the connection
// goes back to the owner of the states, and a refusal returns them to the held ones.
void EfbClient::takeStatesOutcome(const std::string& correlationId, const std::optional<std::string>& cause,
                                  const StampedStates& states) {
    if (!cause) {
        bool told = false;
        {
            std::lock_guard lock(mRefusedMutex);
            // The result says whether the user had been told of a refusal. Only then is the notice
            // of recovery posted, so normal deliveries stay silent.
            told = mRefusedStates.taken(currentTime());
        }
        if (told) {
            EFB_LOG(LOG_INFO, mName << ":" << kStatesRequest << " - taken again; the states held go now");
            notify(kRequestTakenNotice, kStatesRequest);
        }
        return;
    }
    EFB_LOG(LOG_WARN, mName << ": request " << correlationId << " (" << kStatesRequest << ") was not delivered"
                            << (cause->empty() ? std::string() : ": " + *cause));
    // A refusal that is taken after the connection has gone counts as a loss too, since no try
    // could go out now.
    if (cause->empty() || !isReady()) {
        // Lost with the connection: their owner sends the newest of each again once it is back.
        reportRequestFailed(kStatesRequest);
        return;
    }
    statesRefused(states, *cause);
}

// Puts refused states back with the held ones and tells as much as the stage of the refusal calls
// for. The lock covers the bookkeeping and is released before anything is logged or posted.
void EfbClient::statesRefused(const StampedStates& states, const std::string& cause) {
    StatesRefusal refusal = StatesRefusal::Again;
    {
        std::lock_guard lock(mRefusedMutex);
        // Stored for refusedRequests, which shows the latest cause beside the name.
        mRefusalCauses[kStatesRequest] = cause;
        refusal = mRefusedStates.refused(states, currentTime());
    }
    switch (refusal) {
    case StatesRefusal::First:
        EFB_LOG(LOG_WARN, mName << ":" << kStatesRequest << " - " << refusedText(cause)
                                << "; the newest of each kind sent again every " << kRefusedRetrySeconds
                                << " s for up to " << kRefusedRetryLimitSeconds << " s");
        notify(kRequestRefusedNotice, RequestFailure{kStatesRequest, cause}.content());
        return;
    case StatesRefusal::Again:
        EFB_LOG(LOG_INFO, mName << ":" << kStatesRequest << " - refused again, sent again in " << kRefusedRetrySeconds
                                << " s");
        return;
    // Reported as failed, yet the states are not dropped: they stay held, and a later delivery can
    // bring them out again.
    case StatesRefusal::GivenUp:
        EFB_LOG(LOG_ERROR, mName << ":" << kStatesRequest << " - " << notTakenIn(cause) << " "
                                 << kRefusedRetryLimitSeconds << " s; held until states are taken again");
        reportRequestFailed(RequestFailure{kStatesRequest, cause}.content());
        return;
    case StatesRefusal::StillHeld:
        EFB_LOG(LOG_INFO, mName << ":" << kStatesRequest << " - refused after the give-up: held until states are "
                                << "taken again");
        return;
    }
}

// For these names one waiting request stands for all of that name, whatever their content.
bool EfbClient::askedOneAtATime(const std::string& name) {
    return name == kFeaturesRequest;
}

// For these names requests are merged only when their messages are the same, so briefings for two
// different flights wait side by side.
bool EfbClient::joinsTheSameAsk(const std::string& name) {
    return name == "PreflightBriefing" || name == "SendAocProfileRequest";
}

std::optional<SameAsk> EfbClient::sameAskOf(const std::string& name) {
    if (askedOneAtATime(name)) {
        return SameAsk::ByName;
    }
    if (joinsTheSameAsk(name)) {
        return SameAsk::ByMessage;
    }
    return std::nullopt;
}

bool EfbClient::joinSameRefused(const PublishEntry& entry) {
    // A try must not join here. It could be merged with a waiting twin instead of going out, and
    // then nothing would be published.
    if (entry.triedAgain || !joinsTheSameAsk(entry.name)) {
        return false;
    }
    {
        std::lock_guard lock(mRefusedMutex);
        // The zeros and the empty cause say that this request has not been refused itself; it just
        // attaches to one that was.
        if (!mRefused.join(RefusedRequest{entry.message, entry.name, 0, 0, std::string()}, SameAsk::ByMessage)) {
            return false;
        }
    }
    // The dispatcher's profile pass asks the same every few minutes: through an outage, one request is tried, told
    // and given up.
    EFB_LOG(LOG_INFO, mName << ":" << entry.name
                            << " - asks what one waiting to be asked again asks: asked with it");
    return true;
}

// Lets a new request of a one-at-a-time name attach to a refused one that is waiting. Returns true
// when the caller has nothing left to send.
bool EfbClient::joinWaitingRefusal(const PayloadWriter& writer, int type, const std::string& name) {
    if (!askedOneAtATime(name)) {
        return false;
    }
    // Held while the payload is built, so the waiting request cannot be taken for its next try
    // between the test and the join.
    std::lock_guard lock(mRefusedMutex);
    if (!mRefused.holds(name)) {
        return false;
    }
    try {
        // If the payload cannot be built, the error is logged and the result is still true: the
        // request already waiting goes out regardless.
        mRefused.join(RefusedRequest{Message(type, buildPayload(writer), nullptr, false), name, 0, 0, std::string()},
                      SameAsk::ByName);
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":" << name << " - " << e.what());
    }
    EFB_LOG(LOG_INFO, mName << ":" << name << " - asked while a refused one waits to be asked again: asked with it");
    return true;
}

// Looks for a request that was refused, has been sent again and has no outcome yet. It has left
// the waiting list by then, so it can be found only among the awaited publications, where a
// refusal time other than 0 marks it.
bool EfbClient::refusedOneOnItsWay(const RefusedRequest& request, SameAsk same) const {
    std::lock_guard lock(mAwaitedMutex);
    return std::any_of(mAwaitedPublications.begin(), mAwaitedPublications.end(),
                       [&request, same](const auto& awaited) {
                           const AwaitedPublication& published = awaited.second;
                           return published.refusedSince != 0 && published.name == request.name &&
                                  (same == SameAsk::ByName ||
                                   RefusedRequests::sameMessage(published.message, request.message));
                       });
}

std::vector<std::string> EfbClient::refusedRequestNames() const {
    std::vector<std::string> names;
    {
        // The two mutexes are taken one after the other and not nested, so no lock order arises. A
        // request that moves from one list to the other in between may be seen twice, or missed
        // for this call.
        std::lock_guard lock(mRefusedMutex);
        for (const std::string& name : mRefused.names()) {
            names.push_back(name);
        }
        if (mRefusedStates.triedAgain()) {
            names.push_back(kStatesRequest);
        }
    }
    {
        // Taken out to be tried again: refused all the same until the ground takes them.
        std::lock_guard lock(mAwaitedMutex);
        for (const auto& [correlationId, awaited] : mAwaitedPublications) {
            if (awaited.refusedSince != 0 && triedAgainWhileRefused(awaited.name)) {
                names.push_back(awaited.name);
            }
        }
    }
    // std::unique removes neighbouring duplicates only, so the names have to be sorted first. Two
    // refused briefings thus give one "PreflightBriefing".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Returns the names in the form of the "RequestFailed" content, each followed by its latest cause
// after a line break, or alone when no cause is stored.
std::vector<std::string> EfbClient::refusedRequests() const {
    std::vector<std::string> refused = refusedRequestNames();
    std::lock_guard lock(mRefusedMutex);
    for (std::string& name : refused) {
        const auto cause = mRefusalCauses.find(name);
        name = RequestFailure{name, cause != mRefusalCauses.end() ? cause->second : std::string()}.content();
    }
    return refused;
}

// Keeps a refused request for a later try. Returns true when it waits, alone or joined to another;
// false leaves the failure report to the caller.
bool EfbClient::retryRefusedRequest(RefusedRequest refused) {
    // An empty payload means that awaitOutcome did not keep the message, so there is nothing to
    // send again.
    if (refused.message.mPayload.empty() || !triedAgainWhileRefused(refused.name)) {
        return false;
    }
    // Copied because the request is moved away below, while the name and cause are still needed
    // for the log and the notice.
    const std::string name = refused.name;
    const std::string cause = refused.cause;
    Refusal refusal = Refusal::NotOut;
    const std::optional<SameAsk> same = sameAskOf(name);
    // One that asks the same tried again and not back yet: it was told, and joins this one if refused again.
    bool toldAlready = same && refusedOneOnItsWay(refused, *same);
    bool joined = false;
    {
        std::lock_guard lock(mRefusedMutex);
        // One notice for them all while the ground service is away.
        toldAlready = toldAlready || mRefused.holds(name);
        // Set after the test for waiting requests of this name and before the request joins them,
        // so refusedRequests finds the newest cause under the same lock.
        mRefusalCauses[name] = cause;
        joined = same && mRefused.join(std::move(refused), *same);
        if (!joined) {
            refusal = mRefused.refused(std::move(refused), currentTime());
        }
    }
    if (joined) {
        EFB_LOG(LOG_INFO, mName << ":" << name
                                << " - refused while one that asks the same waits to be asked again; asked with it");
        return true;
    }
    switch (refusal) {
    case Refusal::First:
        // The request waits like any other; just the notice is left out, as the user has already
        // had one for this name.
        if (toldAlready) {
            EFB_LOG(LOG_INFO,
                    mName << ":" << name << " - refused while another one waits to be asked again; told already");
            return true;
        }
        EFB_LOG(LOG_WARN, mName << ":" << name << " - " << refusedText(cause) << "; asked again every "
                                << kRefusedRetrySeconds << " s for up to " << kRefusedRetryLimitSeconds << " s");
        notify(kRequestRefusedNotice, RequestFailure{name, cause}.content());
        return true;
    case Refusal::Again:
        EFB_LOG(LOG_INFO, mName << ":" << name << " - refused again, asked again in " << kRefusedRetrySeconds << " s");
        return true;
    // False makes the caller report the failure, which is the last thing told of this request.
    case Refusal::TriedLongEnough:
        EFB_LOG(LOG_ERROR, mName << ":" << name << " - " << notTakenIn(cause) << " " << kRefusedRetryLimitSeconds
                                 << " s, no longer asked");
        return false;
    case Refusal::NotOut: return false;
    }
    return false;
}

// Runs on the class thread. With a connection it queues the refused requests whose next try is
// due; without one it gives up all that wait and reports them as lost, so that their owners can
// ask again.
void EfbClient::askAgainRefusedRequests(std::int64_t now) {
    // Read once, so that taking the requests and dealing with them follow the same answer even if
    // the connection changes in between.
    const bool connected = isReady();
    std::vector<RefusedRequest> due;
    bool statesDue = false;
    StampedStates statesLost;
    {
        std::lock_guard lock(mRefusedMutex);
        due = connected ? mRefused.takeDue(now) : mRefused.takeAll();
        if (!connected) {
            statesLost = mRefusedStates.connectionLost();
        } else if (mRefusedStates.due(now)) {
            // Marked as started before the entry is queued, in the same locked step as the test
            // that found the try due.
            mRefusedStates.tryStarts(now);
            statesDue = true;
        }
    }
    if (!statesLost.empty()) {
        EFB_LOG(LOG_WARN, mName << ":" << kStatesRequest << " - refused, and then the connection was lost");
        reportRequestFailed(kStatesRequest);
    }
    if (statesDue) {
        // Made of what is held when the publish thread takes it.
        PublishEntry entry;
        // The payload is empty on purpose: statesGoOut replaces this message when it sees
        // triedAgain.
        entry.message = Message(kTypeAocEfbState, std::string(), nullptr, false);
        entry.name = kStatesRequest;
        entry.triedAgain = true;
        mPublishQueue.push(std::move(entry));
    }
    for (RefusedRequest& refused : due) {
        if (!connected) {
            EFB_LOG(LOG_WARN, mName << ":" << refused.name << " - refused, and then the connection was lost");
            // The earlier cause is left out: an empty one tells the listeners that the connection
            // is what is missing now.
            reportRequestFailed(RequestFailure{refused.name, std::string()}.content());
            continue;
        }
        PublishEntry entry;
        entry.message = std::move(refused.message);
        // The old id belongs to the refused publication. It has to be empty for publishEntry to
        // notice when the new publication fails.
        entry.message.mCorrelationId.clear();
        entry.name = std::move(refused.name);
        // Carried along so that the retry limit counts from the first refusal; starting anew at
        // each try, it would never be reached.
        entry.refusedSince = refused.refusedSince;
        entry.triedAgain = true;
        mPublishQueue.push(std::move(entry));
    }
}

// Removes a weather request that will get no reply. Returns false for an id the ledger does not
// know, which is how takeOutcome recognises other kinds of request.
bool EfbClient::dropWeatherRequest(const std::string& correlationId) {
    std::lock_guard lock(mPendingMutex);
    // No reply can come: waiting for the expiration would only report it twice.
    if (!mLedger.givenUp(correlationId)) {
        return false;
    }
    RefreshWxDownloadProgress();
    return true;
}

// ownOnItsWay is the number of the caller's own requests still counted as on their way: 1 from
// askAgain, 0 from takeOutcome. It keeps the failed request from being taken for another one that
// may still bring the weather.
void EfbClient::reportWeatherRequestFailed(const std::string& failure, std::int32_t ownOnItsWay) {
    std::size_t stillAsked = 0;
    {
        std::lock_guard lock(mPendingMutex);
        stillAsked = mLedger.stillAsked(ownOnItsWay);
    }
    if (stillAsked == 0) {
        // Every give-up is told, that of a refusal after one already told too: the next download's start closes
        // the alert before, and the empty progress has just closed this refusal's wait, so an untold give-up
        // would leave the crew neither weather nor a word of why.
        reportRequestFailed(failure);
        return;
    }
    // The crew would be told to ask again for weather that the waiting ones still bring, and the failure would
    // take the place of the notice that they wait. The last one given up tells it.
    EFB_LOG(LOG_WARN, mName << ":RequestWeatherData - given up while " << stillAsked
                            << " other weather request(s) are still asked: not reported failed");
}

// The message is valid only during this call, so it is queued and the delegates run on the
// processing thread, leaving the adapter's thread free.
void EfbClient::onMessage(IAbstractComAdapter* /*sender*/, const Message& message) {
    mReceiveQueue.push(message);
}

void EfbClient::onComEvent(int eventId, const std::string& eventData) {
    // Numbers that say nothing about a publication are dropped here, so publishEntry receives no
    // outcome it cannot interpret.
    if (eventId != COM_EVENT_DELIVERED && !notDeliveredCause(eventId)) {
        return;
    }
    // Taken on the publish thread, after the publication the outcome belongs to.
    PublishEntry outcome;
    outcome.message.mCorrelationId = eventData;
    outcome.outcome = eventId;
    mPublishQueue.push(outcome);
}

void EfbClient::MessageProcessingThread() {
    ThreadUtils::setCurrentThreadName("EfbClient - MessageProcessingThread");
    const std::uint32_t pid = ThreadUtils::currentThreadId();
    EFB_LOG(LOG_DEBG, mName << "::MessageProcessingThread - START [Pid: " << pid << "]\n");
    while (true) {
        bool stopped = false;
        {
            std::unique_lock waitLock(mReceiveQueue.waitMutex());
            mReceiveQueue.waitUntilQueuedOrStopped(waitLock);
            stopped = mReceiveQueue.stopped();
        }
        // As on the publish thread, a stop seen here leaves the remaining messages unprocessed.
        if (stopped) {
            break;
        }
        Message message;
        while (mReceiveQueue.pop(message)) {
            // Raised before the handling, while mMessagesProcessed follows after it. The two
            // differ while a message is being handled.
            ++mMessagesTaken;
            try {
                EFB_LOG(LOG_VER1, mName << "::MessageProcessingThread - Process Message [Pid: " << pid << "]\n");
                ProcessReceivedMessage(message);
            } catch (const std::exception& e) {
                EFB_LOG(LOG_ERROR, mName << ": MessageProcessingThread - Process Message error - " << e.what());
            } catch (...) {
                EFB_LOG(LOG_ERROR,
                        mName << ": MessageProcessingThread - Process Message error - unknown exception");
            }
            // Outside the try block, so a message whose handling failed counts as processed too.
            ++mMessagesProcessed;
        }
        if (mMessageProcessingThread.isStopRequested()) {
            break;
        }
    }
    EFB_LOG(LOG_DEBG, mName << "::MessageProcessingThread - END [Pid: " << pid << "]\n");
}

// Returns true when the full time has passed and false when the client is stopping. The predicate
// also sends the thread back to sleep after a wake-up without cause.
bool EfbClient::waitClassThreadSleep() {
    std::unique_lock lock(mClassThreadMutex);
    return !mClassThreadWake.wait_for(lock, mClassThreadSleep, [this] { return !mRunning.load(); });
}

void EfbClient::EfbClientClassThreadProc() {
    EFB_LOG(LOG_DEBG, "EfbClient::EfbClientClassThreadProc started.");
    ThreadUtils::setCurrentThreadName("EfbClient");
    while (mRunning.load()) {
        try {
            // Done in every round, while the checks below keep to their longer period: a request
            // should not wait for that period once it is due or the connection is back.
            askAgainInterruptedRequests();
            const std::int64_t now = currentTime();
            if (static_cast<double>(now - mLastCheckTime) >= mCheckPeriodSeconds) {
                checkExpiredRequests();
                CheckMultiRequestDownload();
                // Set after both checks, so if one of them throws, the next round repeats them
                // instead of waiting a whole period.
                mLastCheckTime = now;
            }
        } catch (const std::exception& e) {
            EFB_LOG(LOG_ERROR, mName << "::EfbClientClassThreadProc - " << e.what());
        } catch (...) {
            EFB_LOG(LOG_ERROR, mName << "::EfbClientClassThreadProc - unknown exception");
        }
        ++mClassThreadLooks;
        waitClassThreadSleep();
    }
    EFB_LOG(LOG_DEBG, "EfbClient::EfbClientClassThreadProc ended.");
}

// ---------------------------------------------------------------- receiving

void EfbClient::ProcessReceivedMessage(const Message& message) {
    try {
        switch (message.mMessageType) {
        case kTypeFlightPlan: ProcessFlightPlan(message); break;
        case kTypeWeatherData: ProcessWeatherData(message); break;
        case kTypeAiracData: ProcessAiracData(message); break;
        case kTypeNotification: ProcessNotificationMessage(message); break;
        case kTypeFeaturesData: ProcessFeaturesData(message); break;
        case kTypeFlightTrackAck: ProcessFlightTrackAck(message); break;
        case kTypePreflightBriefing: ProcessPreflightBriefing(message); break;
        case kTypeAocSettingsData: ProcessAocSettingsData(message); break;
        case kTypeAocSettingsPushAck: ProcessAocSettingsPushAck(message); break;
        case kTypeFlightsData: ProcessFlightsData(message); break;
        case kTypeFlightPlansData: ProcessFlightPlansData(message); break;
        // An unknown type is logged and dropped; the thread goes on with the next message.
        default:
            EFB_LOG(LOG_WARN, mName << ":ProcessReceivedMessage - "
                                    << "Received unknown/unsupported message type:" << message.mMessageType
                                    << " - message dropped");
            break;
        }
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":ProcessReceivedMessage - " << e.what());
    } catch (const BaseException& e) {
        EFB_LOG(LOG_ERROR, mName << ":ProcessReceivedMessage - " << e.message());
    }
}

void EfbClient::ProcessFlightPlan(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessFlightPlan.");
    // Without a delegate the reply is dropped and the line above is its only trace. The handlers
    // from here to ProcessFlightPlansData do the same.
    if (mFplDelegate != nullptr) {
        mFplDelegate->ProcessFlightPlan(this, message);
    }
}

void EfbClient::ProcessAiracData(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessAiracData\n");
    if (mAiracDelegate != nullptr) {
        mAiracDelegate->ProcessAiracData(this, message);
    }
}

void EfbClient::ProcessFeaturesData(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessFeaturesData.");
    if (mCustomizationDelegate != nullptr) {
        mCustomizationDelegate->ProcessFeaturesData(this, message);
    }
}

void EfbClient::ProcessFlightTrackAck(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessFlightTrackAck.");
    if (mFlightTrackDelegate != nullptr) {
        std::int64_t lastLogTime = 0;
        // The delegate gets the decoded time and not the message. An acknowledgement that cannot
        // be decoded is dropped without a log line here.
        if (DecodeFlightTrackData(message.getPayloadText(), lastLogTime)) {
            mFlightTrackDelegate->ProcessFlightTrackAck(this, lastLogTime);
        }
    }
}

void EfbClient::ProcessPreflightBriefing(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessPreflightBriefing.");
    if (mPreflightBriefingDelegate != nullptr) {
        mPreflightBriefingDelegate->ProcessPreflightBriefing(this, message);
    }
}

void EfbClient::ProcessAocSettingsData(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessAocSettingsData.");
    if (mAocSettingsDelegate != nullptr) {
        mAocSettingsDelegate->ProcessAocSettingsData(this, message);
    }
}

void EfbClient::ProcessAocSettingsPushAck(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessAocSettingsPushAck.");
    if (mAocSettingsDelegate != nullptr) {
        mAocSettingsDelegate->ProcessAocSettingsPushAck(this, message);
    }
}

void EfbClient::ProcessFlightsData(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessFlightsData.");
    if (mFlightsDelegate != nullptr) {
        mFlightsDelegate->ProcessFlightsData(this, message);
    }
}

void EfbClient::ProcessFlightPlansData(const Message& message) {
    EFB_LOG(LOG_INFO, mName << ":ProcessFlightPlansData.");
    if (mFlightPlansDelegate != nullptr) {
        mFlightPlansDelegate->ProcessFlightPlansData(this, message);
    }
}

void EfbClient::ProcessNotificationMessage(const Message& message) {
    NotificationMessage notification;
    if (DecodeNotificationMessage(message.getPayloadText(), notification)) {
        EFB_LOG(LOG_INFO, mName << ":ProcessNotificationMessage (" << notification.type << ", " << notification.text
                                << ")");
        // Type and text are passed on as they came, so the ground can reach the listeners of
        // whatever notification type it names.
        notify(notification.type, notification.text);
    } else {
        EFB_LOG(LOG_WARN, mName << ":ProcessNotificationMessage - No message data.");
    }
}

// ---------------------------------------------------------------- weather tracking

void EfbClient::notify(const std::string& type, const std::string& content) {
    // Posted without a presence test by design of the wiring; a missing manager
    // is logged instead of dereferenced.
    if (mNotificationManager == nullptr) {
        EFB_LOG(LOG_ERROR, mName << " - EfbDelegate(NotificationManager) is not set! (" << type << ")");
        return;
    }
    mNotificationManager->notify(type, content);
}

// Enters a published weather request in the ledger, where its replies are counted. Values that an
// asked-again request brings along are kept, so that its age and refusal time do not start anew.
void EfbClient::registerWeatherRequest(const PublishEntry& entry) {
    const Message& published = entry.message;
    std::string policy;
    if (published.mMetaData) {
        // Without this header the policy stays empty, and the replies are counted by frames.
        const auto header = published.mMetaData->mHeaders.find("responsePolicy");
        if (header != published.mMetaData->mHeaders.end()) {
            policy = header->second;
        }
    }
    const std::int64_t now = currentTime();
    PendingRequest pending;
    pending.type = kTypeWeatherRequest;
    pending.correlationId = published.mCorrelationId;
    // The moment the frames stand for. For a request asked again it is the time they were moved on
    // to, which lies before this publication.
    pending.created = entry.movedTo != 0 ? entry.movedTo : now;
    pending.requestText = published.getPayloadText();
    pending.policy = policy;
    pending.lastActivity = now;
    pending.cutAt = entry.cutAt;
    pending.request = entry.weather;
    // The time of the first asking, kept through later tries, so the age limit runs from there.
    pending.askedAt = entry.askedAt != 0 ? entry.askedAt : now;
    pending.refusedSince = entry.refusedSince;
    std::int32_t expected = 1;
    // The "single" policy brings one reply for the whole request, any other is counted as one
    // reply per frame. A request of 12 frames thus expects 1 or 12 replies.
    if (policy != "single") {
        WxDescriptor decoded;
        expected = static_cast<std::int32_t>(requestOf(pending, decoded).countFrames());
    }
    pending.expected = expected;
    {
        std::lock_guard lock(mPendingMutex);
        mLedger.sent(pending);
    }
    if (pending.triedAfterRefusal()) {
        // A try of a request the crew was told no ground service takes: it shows again as a download once the
        // ground service answers it, not at each try, which would hide that notice every few seconds.
        return;
    }
    notify("WxDownload start", "");
    std::lock_guard lock(mPendingMutex);
    // No real progress is negative, so after this reset the refresh posts even a progress of 0 for
    // the new download.
    mLastProgress = -1.0;
    RefreshWxDownloadProgress();
}

// Works out the progress over all pending weather requests and posts it when it has changed. It
// takes mPendingMutex itself, and callers that already hold it may call it too.
void EfbClient::RefreshWxDownloadProgress() {
    std::lock_guard lock(mPendingMutex);
    const std::int32_t expectedTotal = mLedger.expectedTotal();
    if (expectedTotal == 0 && mLedger.waitingOrOnItsWay()) {
        // A cut or refused request waits to be asked again, or is on its way: the empty progress would tell
        // that nothing is coming. It is told once none waits (the completeness check refreshes every few seconds).
        return;
    }
    // With 3 of 8 replies the value is 0.375, which is posted as 37, since the cast cuts the
    // fraction off. Without pending requests the division is avoided and kNoProgress stands in.
    const double value = expectedTotal != 0
                             ? static_cast<double>(mLedger.receivedTotal()) / static_cast<double>(expectedTotal)
                             : kNoProgress;
    if (value == mLastProgress) {
        return;
    }
    const int percent = static_cast<int>(value * 100);
    EFB_LOG(LOG_DEBG, "\t\t\t\t\tWx data download " << percent << " %");
    if (value == kNoProgress) {
        EFB_LOG(LOG_INFO, mName << ":RefreshWxDownloadProgress - no weather request pending or waiting");
    }
    try {
        requireDelegate("NotificationManager", mNotificationManager);
        // The empty text is how listeners learn that no download is running.
        mNotificationManager->notify("WxDownload progress", value == kNoProgress ? "" : std::to_string(percent));
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":RefreshWxDownloadProgress - " << e.what());
    }
    // Stored even when the post failed, so the same value is not tried and logged again at every
    // refresh.
    mLastProgress = value;
}

// Counts a reply for the request it belongs to and then hands it to the weather delegate. A reply
// without a known request is handed over just the same; it is only not counted.
void EfbClient::ProcessWeatherData(const Message& message) {
    EFB_LOG(LOG_DEBG, mName << ":ProcessWeatherData.");
    // Read before the lock: the package is opened for its descriptor.
    const WeatherRequestLedger::TextFrames textFrames = textFramesOfReply(message.mPayload);
    if (!textFrames.empty()) {
        EFB_LOG(LOG_DEBG, mName << ":ProcessWeatherData - a reply of " << namesOf(textFrames));
    }
    std::uint64_t endedShortBefore = 0;
    {
        std::lock_guard lock(mPendingMutex);
        // Remembered so that the end of this method can see whether a download was cut or timed
        // out while the reply was being stored.
        endedShortBefore = mDownloadsEndedShort;
        PendingRequest* const out = mLedger.out(message.mCorrelationId);
        if (out != nullptr) {
            // True for the first reply to a request that had been refused. registerWeatherRequest
            // told no start for it, so the start is told here.
            if (out->received == 0 && out->triedAfterRefusal()) {
                // The ground service answers at last: the download starts again and its progress is told.
                notify("WxDownload start", "");
                mLastProgress = -1.0;
            }
            mLedger.replyCame(*out, currentTime(), textFrames);
            if (out->received >= out->expected) {
                // Refreshed before the request is removed, so that its last reply still shows as
                // 100. Once it is gone, the refresh after this block posts the empty progress if
                // nothing else is pending.
                RefreshWxDownloadProgress();
                mLedger.finished(message.mCorrelationId);
            }
        } else if (const PendingRequest* cut =
                       mLedger.lateReplyCame(message.mCorrelationId, currentTime(), textFrames)) {
            EFB_LOG(LOG_DEBG, mName << ":ProcessWeatherData - late reply " << cut->received << " of " << cut->expected
                                    << " to a request cut by a lost connection");
        }
    }
    RefreshWxDownloadProgress();
    if (mWxDelegate != nullptr) {
        // Called without the lock, so storing the weather does not block the other threads that
        // use the ledger.
        mWxDelegate->weatherDataReceived(this, message);
        bool idle = false;
        {
            std::lock_guard lock(mPendingMutex);
            // A negative progress means that no download is shown any more. The unchanged count
            // rules out that it ended by a cut or a timeout, which must not be told as done.
            idle = mLastProgress < 0 && mDownloadsEndedShort == endedShortBefore;
        }
        if (idle) {
            notify("WxDownload done", "");
        }
    }
}

// Ends a weather request that has been quiet for longer than the expiration. Listeners hear of an
// error only when the store really lacks frames of it.
void EfbClient::checkExpiredRequests() {
    const std::int64_t now = currentTime();
    std::string error;
    {
        std::lock_guard lock(mPendingMutex);
        if (mLedger.outCount() != 0) {
            try {
                requireDelegate("WxDelegate", mWxDelegate);
                const double expiration = mRequestExpiration.load();
                for (const auto& [correlationId, out] : mLedger.outRequests()) {
                    // Counted from the last activity and not from the sending, so these two times
                    // must not be mixed up when a download runs long.
                    if (static_cast<double>(now - out.lastActivity) > expiration) {
                        WxDescriptor decoded;
                        WxDescriptor missing;
                        // The delegate fills in the frames its store still lacks. The last
                        // argument is true here for an expired request and false in the other
                        // calls, which merely ask.
                        mWxDelegate->weatherRequestFinished(requestOf(out, decoded), missing, true);
                        if (missing.countFrames() > 0) {
                            error = "Uplink timeout";
                            ++mDownloadsEndedShort;
                        }
                        // The id is copied because removing the request destroys the key it refers
                        // to. The loop has to end after that, as its iterator may be invalid; a
                        // further expired request is found at the next check.
                        mLedger.finished(std::string(correlationId));
                        break;
                    }
                }
                RefreshWxDownloadProgress();
            } catch (const std::exception& e) {
                EFB_LOG(LOG_ERROR, mName << ":CheckMultiRequestDownload - " << e.what());
            }
        }
    }
    // Posted after the lock has been released, so listeners do not run while the ledger is
    // blocked.
    if (!error.empty()) {
        ReportMissingWxReplies(error);
    }
}

// Ends requests whose frames are all in the store although the number of replies did not reach the
// expected one. With nothing pending it only refreshes, which lets the empty progress out once no
// request waits any more.
void EfbClient::CheckMultiRequestDownload() {
    std::lock_guard lock(mPendingMutex);
    if (mLedger.outCount() == 0) {
        RefreshWxDownloadProgress();
        return;
    }
    try {
        requireDelegate("WxDelegate", mWxDelegate);
        // Collected first and removed afterwards, because removing inside the loop would disturb
        // the iteration over the ledger.
        std::vector<std::string> complete;
        for (const auto& [correlationId, out] : mLedger.outRequests()) {
            WxDescriptor decoded;
            WxDescriptor missing;
            mWxDelegate->weatherRequestFinished(requestOf(out, decoded), missing, false);
            if (missing.countFrames() == 0) {
                complete.push_back(correlationId);
            }
        }
        for (const std::string& correlationId : complete) {
            mLedger.finished(correlationId);
        }
        const bool removed = !complete.empty();
        if (removed) {
            RefreshWxDownloadProgress();
        }
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":CheckMultiRequestDownload - " << e.what());
    }
}

void EfbClient::ReportMissingWxReplies(const std::string& text) {
    try {
        requireDelegate("NotificationManager", mNotificationManager);
        mNotificationManager->notify("WxDownload error", text);
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":ReportMissingWxReplies - " << e.what());
    }
}

// Turns the pending downloads into cut ones when the connection is lost. They are not given up:
// the class thread takes them from the ledger later.
void EfbClient::CancelWxDownload() {
    std::size_t cut = 0;
    {
        std::lock_guard lock(mPendingMutex);
        if (mLedger.outCount() != 0) {
            // Lets a ProcessWeatherData running at this moment see that the download was cut, so
            // that it does not announce it as done.
            ++mDownloadsEndedShort;
        }
        cut = mLedger.connectionLost(currentTime());
        // Set without posting it: the crew gets the notice of the interruption instead of an empty
        // progress, which would look like the end of the download.
        mLastProgress = kNoProgress;
    }
    tellCut(cut);
}

// Posts one notice however many requests were cut, and none for zero.
void EfbClient::tellCut(std::size_t cut) {
    if (cut == 0) {
        return;
    }
    EFB_LOG(LOG_WARN, mName << ":CancelWxDownload - " << cut
                            << " weather request(s) cut by the lost connection, asked again once it is back");
    notify("WxDownload error", kInterruptedText);
}

void EfbClient::askAgainInterruptedRequests() {
    const std::int64_t now = currentTime();
    std::vector<PendingRequest> due;
    {
        std::lock_guard lock(mPendingMutex);
        // Taken out under the lock and worked on after it, since askAgain calls the delegate and
        // builds payloads. The ledger counts them as on their way meanwhile.
        due = mLedger.takeDue(now, isReady());
    }
    for (const PendingRequest& cut : due) {
        askAgain(cut, now);
    }
    askAgainRefusedRequests(now);
}

// Asks again for what is still missing of a cut, refused or waiting weather request. It ends in
// one of four ways: too old and reported, already complete, kept for the next connection, or
// queued for the publish thread.
void EfbClient::askAgain(const PendingRequest& cut, std::int64_t now) {
    // Counted as on its way until handed to the publish thread, which then counts it off.
    bool handedOver = false;
    // Settles the count for the paths that do not hand the request over, exceptions included.
    // After a hand-over the guard in publishEntry does it, so exactly one of the two must act.
    const ScopeExit settled([this, &handedOver] {
        if (!handedOver) {
            std::lock_guard lock(mPendingMutex);
            mLedger.onItsWayEnded();
            RefreshWxDownloadProgress();
        }
    });
    // Checked as the connection comes back.
    if (cut.tooOldToAskAgain(now)) {
        EFB_LOG(LOG_WARN, mName << ":RequestWeatherData - a request cut by a lost connection was asked "
                                << now - cut.askedAt
                                << " s ago, too long for its frames to be of use: not asked again");
        // Still counted as on its way until this ends.
        reportWeatherRequestFailed(RequestFailure{failureName("RequestWeatherData"), std::string()}.content(), 1);
        return;
    }
    // Late replies may have completed the request while it waited.
    if (cut.received >= cut.expected) {
        EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - all of a cut request arrived, nothing asked again");
        return;
    }
    std::shared_ptr<const WxDescriptor> missing;
    std::string payload;
    if (cut.request) {
        // Its frames stand for the moment it was made: asked for as they were, those of a forecast window that
        // ended meanwhile would bring that window, and nothing for the one now in force.
        const WxDescriptor asked = WeatherRequestLedger::movedOn(*cut.request, now - cut.created);
        // Only what the store still misses, so that nothing that arrived before the cut comes twice.
        auto stillMissing = std::make_shared<WxDescriptor>();
        if (mWxDelegate != nullptr) {
            mWxDelegate->weatherRequestFinished(asked, *stillMissing, false);
        } else {
            *stillMissing = asked;
        }
        // A text product whose reply came holds what the ground had, also where the store keeps nothing of it.
        const std::vector<std::string> came = WeatherRequestLedger::leaveOutTextThatCame(cut, *stillMissing);
        if (!came.empty()) {
            EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - not asked again, their replies came: " << namesOf(came));
        }
        // The store may hold the frames from other downloads too, so nothing can be left even when
        // replies to this request were missing.
        if (stillMissing->countFrames() == 0) {
            EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - all of a cut request arrived, nothing asked again");
            return;
        }
        EFB_LOG(LOG_INFO,
                mName << ":RequestWeatherData - asking again for " << stillMissing->countFrames() << " of "
                      << asked.countFrames() << " frames "
                      << (cut.state == WeatherRequestState::Refused ? refusedFramesText(cut.refusalCause)
                          : cut.state == WeatherRequestState::WaitingForTheConnection
                              ? "that waited for the connection"
                              : "cut by a lost connection")
                      << (now != cut.created ? ", moved on " + std::to_string(now - cut.created) + " s to now"
                                             : std::string()));
        missing = std::move(stillMissing);
    } else {
        // Queued whole: its payload is all there is, and a decoding of it would make up the windows.
        EFB_LOG(LOG_INFO, mName << ":RequestWeatherData - asking again for a request as it was sent");
        payload = cut.requestText;
    }
    if (!isReady()) {
        // Lost again meanwhile: kept for the next connection.
        std::lock_guard lock(mPendingMutex);
        // Put back before the guard counts the request off, so there is no moment at which the
        // ledger knows nothing of it and the empty progress could be told.
        mLedger.keptForTheNextConnection(cut);
        return;
    }
    try {
        requireDelegate("delegate for RequestWeatherData", mWxDelegate);
        // Owns the meta data until the message adopts it, since building the payload in between
        // may throw.
        std::unique_ptr<Message::AbstractMetaData> metaData(newMetaData({{"responsePolicy", cut.policy}}));
        if (missing) {
            payload = buildPayload([&missing](JsonDocument& document) { EncodeWxDescriptor(*missing, document); });
        }
        PublishEntry entry;
        // The message has no correlation id yet. The adapter gives it a new one, under which
        // registerWeatherRequest enters it as a new request.
        entry.message = Message(kTypeWeatherRequest, payload, metaData.release(), false);
        entry.name = failureName("RequestWeatherData");
        entry.cutAt = cut.cutAt;
        entry.weather = std::move(missing);
        // The original time, not the present one: a request cut again and again would otherwise
        // never become too old.
        entry.askedAt = cut.askedAt;
        entry.movedTo = now;
        entry.refusedSince = cut.refusedSince;
        // Tells publishEntry to count the request off once it has been handled.
        entry.askedAgain = true;
        mPublishQueue.push(std::move(entry));
        // Set after the push. If anything above throws, the guard still finds false and counts the
        // request off here.
        handedOver = true;
    } catch (const std::exception& e) {
        EFB_LOG(LOG_ERROR, mName << ":RequestWeatherData - " << e.what());
    }
}

std::size_t EfbClient::awaitedPublicationCount() const {
    std::lock_guard lock(mAwaitedMutex);
    return mAwaitedPublications.size();
}

std::size_t EfbClient::refusedCount() const {
    std::lock_guard lock(mRefusedMutex);
    // The held states count as one, however many there are, because they go out together in a
    // single message.
    return mRefused.size() + (mRefusedStates.waiting() ? 1 : 0);
}

std::size_t EfbClient::interruptedCount() const {
    std::lock_guard lock(mPendingMutex);
    // Counts the requests waiting to be asked again, while pendingCount gives those that are out
    // and can receive replies.
    return mLedger.waitingCount();
}

std::size_t EfbClient::pendingCount() const {
    std::lock_guard lock(mPendingMutex);
    return mLedger.outCount();
}

std::int32_t EfbClient::expectedTotal() const {
    std::lock_guard lock(mPendingMutex);
    return mLedger.expectedTotal();
}

std::int32_t EfbClient::receivedTotal() const {
    std::lock_guard lock(mPendingMutex);
    return mLedger.receivedTotal();
}

// A negative value means that no progress is being shown, otherwise it is a fraction such as
// 0.375, not a percentage.
double EfbClient::lastProgress() const {
    std::lock_guard lock(mPendingMutex);
    return mLastProgress;
}

}  // namespace zuz::com
