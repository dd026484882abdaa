/*
 * Carries messages over an ACARS text service with a sending and a receiving thread, both fed by a
 * wait queue. Outgoing messages are encoded, given a meta block, cut into fragments and sent one
 * fragment at a time, with a wait for the status after each. Incoming texts are gathered into
 * whole messages, checked against the user id, decoded and handed to the delegate. Connect
 * registers the listeners and starts the threads; Disconnect joins the threads before it removes
 * the listeners. The user id and the send status are shared between threads under a mutex of their
 * own.
 */
#include "messaging/acars/AcarsComAdapter.h"

#include "messaging/acars/AcarsBody.h"
#include "messaging/acars/IACARSService.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/coding/ContentCoding.h"
#include "messaging/coding/ContentType.h"
#include "messaging/coding/CorrelationId.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/threads/ThreadUtils.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zuz::com {

namespace {

const ModuleId MODULE_ACRS = moduleId("ACRS");

/// The id of the next message, shared by every adapter of the process.
std::atomic<std::uint8_t> gMessageId{0};

const std::string DEFAULT_APP_TYPE = "Kiv";
constexpr std::chrono::microseconds DEFAULT_WAIT_RESPONSE_INTERVAL = std::chrono::minutes(30);

/// Milliseconds as int, or as the wider number types a property file gives
/// for values beyond the int range. Anything else raises like getProperty.
std::int64_t readMilliseconds(const ServiceProperties& properties, const std::string& key) {
    const Any& value = properties.at(key);
    constexpr auto most = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (const auto* wide = value.heldPointer<long long>()) {
        return *wide;
    }
    if (const auto* unsignedValue = value.heldPointer<unsigned int>()) {
        return *unsignedValue;
    }
    if (const auto* unsignedWide = value.heldPointer<unsigned long long>()) {
        // A value above the signed 64-bit maximum would turn negative in the cast, so it is cut to
        // that maximum first.
        return static_cast<std::int64_t>(std::min(*unsignedWide, most));
    }
    return getProperty<int>(properties, key, 0);
}

}  // namespace

const std::string AcarsComAdapter::RECEIVED_NOTIFICATION = "RCVD_ACARS_MSG";
const std::string AcarsComAdapter::SEND_STATUS_NOTIFICATION = "SEND_ACARS_MSG_STATUS";

// The default is set here so that fragments have an application type even if activate fails before
// it reads one.
AcarsComAdapter::AcarsComAdapter() {
    mFragmentMaker.setAppType(DEFAULT_APP_TYPE);
}

AcarsComAdapter::~AcarsComAdapter() {
    try {
        // The threads must be joined before their std::thread members are destroyed, because
        // destroying a joinable thread terminates the program.
        Disconnect();
    } catch (...) {
        // A destructor must not throw; the threads are joined by then.
    }
}

// While a message is being sent this is its own id; sendOne advances it afterwards. The counter
// has eight bits, so 0 follows 255.
std::uint8_t AcarsComAdapter::currentMessageId() {
    return gMessageId.load();
}

const std::string& AcarsComAdapter::defaultUserId() {
    static const std::string id = "ACARS";
    return id;
}

// Settings are applied one after another. When one raises, those already read stay in force, the
// later ones keep their former values, and the error is logged without being passed on.
void AcarsComAdapter::activate(const ServiceProperties* properties) {
    bool connectOnActivate = true;
    try {
        if (properties == nullptr) {
            throw std::runtime_error("zuz::ServiceProperties pointer is NULL");
        }
        const ServiceProperties& props = *properties;
        // Read before the other settings, so a failure further down cannot lose a request not to
        // connect. With null properties the value stays true and the adapter connects.
        connectOnActivate = getProperty<bool>(props, "connectOnActivate", true);

        if (props.count("AppType") == 0) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS, "Key 'AppType' doesn't exist in ServiceProperties. Setting default 'Kiv' value");
            mFragmentMaker.setAppType(DEFAULT_APP_TYPE);
        } else {
            const std::string appType = getProperty<std::string>(props, "AppType", DEFAULT_APP_TYPE);
            // The header positions rest on a three-character application type.
            if (appType.size() == 3) {
                mFragmentMaker.setAppType(appType);
            } else {
                ZUZ_LOG(LOG_ERROR, MODULE_ACRS,
                        "AppType '" << appType << "' is not three characters long; keeping '"
                                    << mFragmentMaker.appType() << "'");
            }
        }

        if (props.count("WaitResponseInterval") == 0) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS,
                    "Key 'WaitResponseInterval' doesn't exist in ServiceProperties. Setting default 30 minutes.");
            mWaitResponseInterval = DEFAULT_WAIT_RESPONSE_INTERVAL;
        } else {
            const std::int64_t milliseconds = readMilliseconds(props, "WaitResponseInterval");
            constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
            // Turning milliseconds into microseconds multiplies by 1000, so a larger value than
            // the limit would overflow. 60000 becomes 60,000,000 microseconds.
            mWaitResponseInterval = std::chrono::milliseconds(std::min(milliseconds, limit));
        }

        const int fragmentSize = getProperty<int>(props, "fragmentSize", mFragmentSize);
        // sendOne casts the size to unsigned, where a negative value such as -5 would become a
        // huge one; everything below 1 is therefore stored as 0.
        mFragmentSize = fragmentSize < 1 ? 0 : fragmentSize;

        if (props.count("defaultContentType") != 0) {
            mDefaultContentType = contentTypeFromName(getProperty<std::string>(props, "defaultContentType", ""));
        }
        mSendDiscardMessage.store(getProperty<bool>(props, "sendDiscardMessage", true));
        mUserIdMandatory = getProperty<bool>(props, "mandatoryUserId", true);
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "Exception while parsing activate props: " << e.what());
    } catch (const BaseException& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "Exception while parsing activate props: " << e.what());
    }
    // This stands outside the try block, so an exception from connecting reaches the caller
    // instead of being logged as a bad property.
    if (connectOnActivate) {
        Connect();
    }
}

// May be called again while connected: a listener id of 0 means not registered, and the started
// flags keep a second pair of threads from being made.
void AcarsComAdapter::Connect() {
    ZUZ_LOG(LOG_INFO, MODULE_ACRS, "AcarsComAdapter::Connect()");
    if (mNotificationManager != nullptr) {
        if (mReceivedListener == 0) {
            // The callback holds a bare pointer to this adapter, so the listener has to be removed
            // before the adapter is gone; the destructor does so through Disconnect.
            mReceivedListener = mNotificationManager->registerListener(
                RECEIVED_NOTIFICATION,
                [this](const std::string&, const std::string& content) { onReceivedText(content); });
        }
        if (mSendStatusListener == 0) {
            mSendStatusListener = mNotificationManager->registerListener(
                SEND_STATUS_NOTIFICATION,
                [this](const std::string&, const std::string& content) { onSendStatus(content); });
        }
    }
    startReceivingThread();
    startSendingThread();
}

// Must not be called from one of the adapter's own threads, for example inside the delegate's
// onMessage, because a thread cannot join itself. Texts that arrive after the receiving thread has
// ended stay queued until the next start drops them.
void AcarsComAdapter::Disconnect() {
    stopReceivingThread();
    stopSendingThread();
    if (mNotificationManager != nullptr) {
        if (mReceivedListener != 0) {
            mNotificationManager->unregister(RECEIVED_NOTIFICATION, mReceivedListener);
            mReceivedListener = 0;
        }
        if (mSendStatusListener != 0) {
            mNotificationManager->unregister(SEND_STATUS_NOTIFICATION, mSendStatusListener);
            mSendStatusListener = 0;
        }
    }
}

bool AcarsComAdapter::isConnected() {
    std::lock_guard lock(mUserIdMutex);
    // A mandatory user id that is still empty counts as not connected, in line with sendOne, which
    // skips messages in that state.
    if (mUserIdMandatory && mUserId.empty()) {
        return false;
    }
    return mAcarsService != nullptr && mAcarsService->isConnected() && mReceivingStarted.load() &&
           mSendingStarted.load();
}

// Changes the user id and nothing else: threads and listeners go on as they are, and the new id
// counts from the next message that is sent or checked. An empty id halts sending while the id is
// mandatory.
void AcarsComAdapter::reconnectWith(const std::string& user, const std::string& password) {
    (void)password;
    std::lock_guard lock(mUserIdMutex);
    mUserId = user;
}

std::string AcarsComAdapter::describeMessage(const Message& message) {
    return message.toString(true);
}

void AcarsComAdapter::PublishMessage(Message& message) {
    // An id given by the sender stays: a request's sender tells its reply by it, and a reply carries its
    // request's id back as its "cid".
    if (message.mCorrelationId.empty()) {
        // The new id is written into the caller's own message, so the sender can read it after the
        // call.
        message.mCorrelationId = newCorrelationId();
    }
    // The queue takes a copy and does not wait for the sending thread, so a later failure to send
    // shows up in the log and not at the caller.
    mSendQueue.push(message);
}

// Drops what is still waiting and queues one discard message in its place. The queue is cleared
// first, or the discard message would be lost with the rest. A message that the sending thread has
// already taken out is not called back.
void AcarsComAdapter::DiscardMessages() {
    ZUZ_LOG(LOG_INFO, MODULE_ACRS, "AcarsComAdapter::DiscardMessages(...)");
    mFragmentsSent.store(false);
    mSendQueue.clear();
    mSendQueue.pushAndWake(Message(DISCARD_MESSAGE_TYPE, std::string(), nullptr, false), WaitQueue<Message>::WAKE_ONE);
}

// Leading digits are enough: "12abc" gives 12. A text without a number, or with one beyond the int
// range, gives 0, which the caller cannot tell from a real "0".
int AcarsComAdapter::convertMsgTypeToInt(const std::string& text) {
    // strtol reports overflow through errno and does not reset it, so an old value would look like
    // an error.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        ZUZ_LOG(LOG_ERROR, MODULE_ACRS,
                "AcarsComAdapter::convertMsgTypeToInt(...): Could not convert " << text << "to numeric value\n");
        return 0;
    }
    return static_cast<int>(value);
}

// --- Notifications -------------------------------------------------------

void AcarsComAdapter::onReceivedText(const std::string& text) {
    ZUZ_LOG(LOG_VER1, MODULE_ACRS, "AcarsComAdapter::receivedACARSMessage(...): content='" << text << "'");
    // The notifying thread does no more than queue the text; joining fragments and calling the
    // delegate are left to the receiving thread.
    mReceivedQueue.push(text);
}

// Called for the status of the fragment being sent. Any text other than exactly "ACK" counts as a
// refusal. Verdict and flag change under one lock, so the sending thread cannot see the flag
// together with an old verdict.
void AcarsComAdapter::onSendStatus(const std::string& status) {
    std::lock_guard lock(mSendStatus.mutex);
    mLastStatusAck = status == "ACK";
    mSendStatus.signalled = true;
    mSendStatus.condition.notify_one();
}

// --- Threads -------------------------------------------------------------

void AcarsComAdapter::startReceivingThread() {
    ZUZ_LOG(LOG_DEBG, MODULE_ACRS, "AcarsComAdapter::startReceivingThread()");
    if (mReceivingStarted.load()) {
        return;
    }
    // Clears the stop flag of an earlier Disconnect, without which the new loop would end at once.
    // Texts left over from before are dropped too.
    mReceivedQueue.reset();
    mReceivingThread = std::thread([this] { receivingLoop(); });
    // Set after the thread exists, so that a failed thread creation leaves the adapter marked as
    // not started.
    mReceivingStarted.store(true);
}

void AcarsComAdapter::startSendingThread() {
    ZUZ_LOG(LOG_DEBG, MODULE_ACRS, "AcarsComAdapter::startSendingThread()");
    if (mSendingStarted.load()) {
        return;
    }
    // Messages published before the start are dropped here, so publishing makes sense only once
    // Connect has returned.
    mSendQueue.reset();
    {
        // The stop flag goes too, or a reconnected adapter would never wait for a status again.
        std::lock_guard lock(mSendStatus.mutex);
        mSendStatus.signalled = false;
        mSendStatus.timedOut = false;
        mSendStatus.stopped = false;
    }
    mSendingThread = std::thread([this] { sendingLoop(); });
    mSendingStarted.store(true);
}

void AcarsComAdapter::stopReceivingThread() {
    if (!mReceivingStarted.load()) {
        return;
    }
    // Sets the stop flag and wakes the loop. A text already being handled is finished before the
    // join returns; those still queued are not handled.
    mReceivedQueue.stop();
    if (mReceivingThread.joinable()) {
        mReceivingThread.join();
    }
    mReceivingStarted.store(false);
}

void AcarsComAdapter::stopSendingThread() {
    if (!mSendingStarted.load()) {
        return;
    }
    mSendQueue.stop();
    // The sending thread may be asleep on its queue or on a send status, so both waits are broken.
    // Without this the join could last as long as the response interval, 30 minutes by default.
    mSendStatus.stop();
    if (mSendingThread.joinable()) {
        mSendingThread.join();
    }
    mSendingStarted.store(false);
}

void AcarsComAdapter::receivingLoop() {
    ThreadUtils::setCurrentThreadName("AcarsComAdapter - Receiving thread");
    while (true) {
        {
            // The wait mutex is held just for the wait. A push takes the same mutex to wake the
            // consumer, so keeping it while a text is handled would block the notifying thread.
            std::unique_lock waitLock(mReceivedQueue.waitMutex());
            mReceivedQueue.waitUntilQueuedOrStopped(waitLock);
        }
        // The wait reports a queued text before a stop, so the stop is tested first here;
        // otherwise a full queue would be worked off before the thread ended.
        if (mReceivedQueue.stopped()) {
            break;
        }
        std::string text;
        if (!mReceivedQueue.pop(text)) {
            continue;
        }
        // An exception that left the thread function would terminate the program. Caught here, it
        // costs one text and the loop goes on.
        try {
            receiveOne(text);
        } catch (const std::exception& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Receiving thread: message dropped: " << e.what());
        } catch (const BaseException& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Receiving thread: message dropped: " << e.what());
        } catch (...) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Receiving thread: message dropped: unknown error");
        }
    }
}

void AcarsComAdapter::sendingLoop() {
    ThreadUtils::setCurrentThreadName("AcarsComAdapter - Sending thread");
    while (true) {
        {
            std::unique_lock waitLock(mSendQueue.waitMutex());
            mSendQueue.waitUntilQueuedOrStopped(waitLock);
        }
        if (mSendQueue.stopped()) {
            break;
        }
        Message message;
        // DiscardMessages may empty the queue between the wake-up and this pop; the loop then goes
        // back to waiting.
        if (!mSendQueue.pop(message)) {
            continue;
        }
        try {
            sendOne(message);
        } catch (const std::exception& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Sending thread: message dropped: " << e.what());
        } catch (const BaseException& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Sending thread: message dropped: " << e.what());
        } catch (...) {
            ZUZ_LOG(LOG_ERROR, MODULE_ACRS, "AcarsComAdapter - Sending thread: message dropped: unknown error");
        }
    }
}

// --- Receiving -----------------------------------------------------------

void AcarsComAdapter::receiveOne(const std::string& text) {
    std::string messageId;
    if (!mFragmentMaker.addFragment(text, messageId)) {
        return;
    }
    std::string body;
    unsigned char code = 0;
    int metaFlag = 0;
    std::string messageType;
    std::unique_ptr<Message::AbstractMetaData> metaData;
    if (!mFragmentMaker.concatenateMessage(body, messageId, code, metaFlag, messageType, metaData)) {
        ZUZ_LOG(LOG_ERROR, MODULE_ACRS,
                "AcarsComAdapter::processReceivedMessage(...) Dropped message " << messageId << ": unreadable tail");
        return;
    }
    processReceivedMessage(messageId, code, metaFlag, convertMsgTypeToInt(messageType), body, std::move(metaData));
}

// Takes over the meta data, which must not be null, since it is used without a test. The user id
// is compared before the payload is decoded, so messages for others cost no decoding.
void AcarsComAdapter::processReceivedMessage(const std::string& messageId, unsigned char contentTypeCode,
                                             int metaFlag, int messageType, const std::string& body,
                                             std::unique_ptr<Message::AbstractMetaData> metaData) {
    ZUZ_LOG(LOG_DEBG, MODULE_ACRS, "AcarsComAdapter::processReceivedMessage(...) with msgId " << messageId);
    bool hasCorrelationId = false;
    std::string correlationId;
    // Without the flag the headers are not looked at: the user id stays as it came in, and no
    // correlation id is set from a "cid".
    if (metaFlag == 1) {
        const auto& headers = metaData->mHeaders;
        if (const auto user = headers.find("username"); user != headers.end()) {
            metaData->mUserId = user->second;
        }
        if (const auto cid = headers.find("cid"); cid != headers.end()) {
            correlationId = cid->second;
            hasCorrelationId = true;
        }
    }
    {
        std::lock_guard lock(mUserIdMutex);
        // The ids must match exactly. If ours is "A1", a message with the username "B2" is
        // dropped; while ours is empty, just a message with an empty user id passes.
        if (mUserIdMandatory && mUserId != metaData->mUserId) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS,
                    "AcarsComAdapter::processReceivedMessage(...) Dropped message "
                        << messageId << " with mismatching user ID : \"" << metaData->mUserId << "\"");
            return;
        }
    }
    const int contentType = contentTypeFromCode(contentTypeCode);
    metaData->mContentType = contentType;
    const std::vector<char> coded(body.begin(), body.end());
    std::vector<char> decoded;
    // A result of 0 is an error only when there was something to decode. An empty body goes on as
    // a message without payload.
    if (DecodeContent(coded, decoded, contentType) == 0 && !coded.empty()) {
        ZUZ_LOG(LOG_ERROR, MODULE_ACRS,
                "AcarsComAdapter::processReceivedMessage(...) Dropped message " << messageId
                                                                                << ": payload could not be decoded");
        return;
    }
    // release hands the meta data to the message and leaves the pointer empty, so user id and
    // content type have to be filled in before this line. On the early returns above, the
    // unique_ptr still frees it.
    Message message(messageType, decoded.data(), decoded.size(), metaData.release(), false);
    if (hasCorrelationId) {
        message.mCorrelationId = correlationId;
    }
    if (mComAdapterDelegate == nullptr) {
        ZUZ_LOG(LOG_CRITICAL, MODULE_ACRS,
                "AcarsComAdapter::processReceivedMessage(...): mComAdapterDelegate is not set (NULL)");
        // The exception ends up in receivingLoop, which logs it and drops this message.
        throw std::runtime_error("AcarsComAdapter::processReceivedMessage(...): mComAdapterDelegate is not set (NULL)");
    }
    ZUZ_LOG(LOG_VER1, MODULE_ACRS, "AcarsComAdapter::processReceivedMessage(...): passing message to the delegate");
    // The delegate runs on the receiving thread, so further texts wait until it returns. The
    // message is a local object; the reference is not valid after the call.
    mComAdapterDelegate->onMessage(this, message);
}

// --- Sending -------------------------------------------------------------

void AcarsComAdapter::sendOne(const Message& message) {
    {
        std::lock_guard lock(mUserIdMutex);
        // Tested when sending, not when publishing. A message skipped here is not kept for later
        // and uses up no message id.
        if (mUserIdMandatory && mUserId.empty()) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS,
                    "AcarsComAdapter - Sending thread: publishing skipped, the user id is empty (message type "
                        << message.mMessageType << ")");
            return;
        }
    }
    const std::uint8_t messageId = gMessageId.load();
    try {
        std::string body;
        const int contentType = prepareMessage(message, body);
        // Nothing is sent when encoding failed or when discard messages are switched off, but the
        // id is still advanced below.
        if (contentType != CONTENT_NONE &&
            (message.mMessageType != DISCARD_MESSAGE_TYPE || mSendDiscardMessage.load())) {
            std::list<std::string> fragments;
            mFragmentMaker.fragmentMessage(fragments, message, body, static_cast<unsigned>(mFragmentSize), contentType,
                                           messageId);
            // sendACARSMessage finds the fragments under this id; the entry lives until the
            // message is finished or has failed.
            mFragmentLists[messageId] = std::move(fragments);
            sendACARSMessage(messageId);
        }
    } catch (...) {
        // A failed message is cleaned up like a sent one: its fragments go and its id is used up,
        // so the next message does not share it. The exception goes on to sendingLoop for the log.
        mFragmentLists.erase(messageId);
        gMessageId.fetch_add(1);
        throw;
    }
    mFragmentLists.erase(messageId);
    gMessageId.fetch_add(1);
}

// Fills body with the meta block and the encoded payload and returns the content type.
// CONTENT_NONE tells sendOne to send nothing, even though body may hold the meta block.
int AcarsComAdapter::prepareMessage(const Message& message, std::string& body) {
    ZUZ_LOG(LOG_DEBG, MODULE_ACRS, "AcarsComAdapter::prepareMessage(...) with CID " << message.mCorrelationId);
    int contentType = mDefaultContentType;
    body.clear();
    AcarsBody::Meta meta;
    // A discard message carries neither user name nor correlation id nor headers, so its meta
    // block stays empty and is not written.
    if (message.mMessageType != DISCARD_MESSAGE_TYPE) {
        std::string user;
        {
            std::lock_guard lock(mUserIdMutex);
            // Copied under the lock, so that reconnectWith need not wait while the payload is
            // encoded.
            user = mUserId;
        }
        if (!user.empty()) {
            AcarsBody::setMeta(meta, "username", user);
        }
        AcarsBody::setMeta(meta, "cid", message.mCorrelationId);
        if (message.mMetaData) {
            for (const auto& [key, value] : message.mMetaData->mHeaders) {
                // setMeta replaces existing keys in place, so a header named "cid" or "username"
                // overrides the value set above but keeps its position at the front.
                AcarsBody::setMeta(meta, key, value);
            }
        }
    }
    std::vector<char> coded;
    // An empty payload is not encoded and not treated as a failure: the message goes out with its
    // meta block alone, under the default content type.
    if (!message.mPayload.empty()) {
        if (EncodeContent(message.mPayload, coded, contentType) == 0 || coded.empty()) {
            contentType = CONTENT_NONE;
        }
    }
    body = AcarsBody::shorter(meta, std::string_view(coded.data(), coded.size()));
    ZUZ_LOG(LOG_DEBG, MODULE_ACRS, "AcarsComAdapter::prepareMessage(...): fullMessage='" << body << "'");
    return contentType;
}

// Sends the fragments in order and gives up the rest of the message at the first one refused,
// since the message would be incomplete anyway. A refusal is logged and not raised; a missing
// service raises.
void AcarsComAdapter::sendACARSMessage(std::uint8_t messageId) {
    for (const std::string& fragment : mFragmentLists[messageId]) {
        if (mAcarsService == nullptr) {
            ZUZ_LOG(LOG_CRITICAL, MODULE_ACRS, "AcarsComAdapter::sendACARSMessage(...): acarsService is not set (NULL)");
            throw std::runtime_error("AcarsComAdapter::sendACARSMessage(...): acarsService is not set (NULL)");
        }
        {
            // Cleared before the text goes out: a service may report its status at once.
            std::lock_guard lock(mSendStatus.mutex);
            mSendStatus.signalled = false;
            mSendStatus.timedOut = false;
            // The verdict starts as accepted, so a wait that ends without any status, as on a
            // stop, does not count as a refusal.
            mLastStatusAck = true;
        }
        if (!mAcarsService->sendText(fragment)) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS,
                    "AcarsComAdapter::sendACARSMessage(...): the ACARS service refused a fragment of message "
                        << static_cast<unsigned>(messageId));
            return;
        }
        if (!mSendQueue.stopped()) {
            mFragmentsSent.store(true);
        }
        // Blocks the sending thread until a status, a stop or the end of the interval. Messages
        // published meanwhile wait in the queue.
        mSendStatus.waitFor(mWaitResponseInterval);
        bool refused = false;
        {
            std::lock_guard lock(mSendStatus.mutex);
            // A timeout counts as accepted: with no answer within the interval, the next fragment
            // is sent. Only a status that arrived and was not "ACK" ends the message.
            refused = !mSendStatus.timedOut && !mLastStatusAck;
        }
        if (refused) {
            ZUZ_LOG(LOG_WARN, MODULE_ACRS,
                    "AcarsComAdapter::sendACARSMessage(...): send status refused message "
                        << static_cast<unsigned>(messageId));
            return;
        }
    }
}

}  // namespace zuz::com
