/*
 * Answers requests from a broker queue with prepared payloads chosen by the action text in each
 * request's JSON. The adapter's callback only queues a request; one worker thread takes it out,
 * records it, and then replies, parks it while replies are held, or drops it if its action has no
 * payload. One mutex guards the payloads, the records and the parked requests, and is released
 * before anything is published.
 */
#include "tools/groundsim/lib/AiracCycleResponder.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/payloads/JsonMembers.h"

namespace groundsim {

namespace {

constexpr int kAiracRequest = 11;
constexpr int kAiracReply = 12;

// A payload that is no JSON or lacks the descriptor gives an empty action, and the request is then
// recorded under the empty text.
std::string actionOf(const zuz::com::Message& request) {
    zuz::com::JsonDocument document;
    if (!zuz::com::StringToJson(request.getPayloadText(), document)) {
        return {};
    }
    const zuz::com::JsonValue* descriptor = zuz::com::FindMember(document, "AiracDescriptor");
    return descriptor == nullptr ? std::string() : zuz::com::GetStringMember(*descriptor, "Action");
}

}  // namespace

AiracCycleResponder::AiracCycleResponder(const BrokerSettings& broker)
    : mBroker(broker), mNotifications(std::make_unique<zuz::NotificationManager>()) {}

AiracCycleResponder::~AiracCycleResponder() {
    stop();
}

// Replaces an earlier payload for the action. Requests already held keep the payload copied when
// they were parked.
void AiracCycleResponder::setReply(const std::string& action, std::vector<char> payload) {
    std::lock_guard lock(mMutex);
    mReplies[action] = std::move(payload);
}

int AiracCycleResponder::requests(const std::string& action) const {
    std::lock_guard lock(mMutex);
    const auto found = mRequests.find(action);
    return found == mRequests.end() ? 0 : found->second;
}

std::vector<std::string> AiracCycleResponder::requestIds(const std::string& action) const {
    std::lock_guard lock(mMutex);
    const auto found = mRequestIds.find(action);
    return found == mRequestIds.end() ? std::vector<std::string>() : found->second;
}

void AiracCycleResponder::holdReplies(bool hold) {
    std::lock_guard lock(mMutex);
    mHold = hold;
}

// The list is swapped out under the lock and published without it, so the worker can go on
// recording meanwhile. The hold itself stays on: later requests are parked until
// holdReplies(false). Call this while the service is started, because reply() sends nothing
// without an adapter.
int AiracCycleResponder::releaseHeld() {
    std::vector<std::pair<zuz::com::Message, std::vector<char>>> held;
    {
        std::lock_guard lock(mMutex);
        held.swap(mHeld);
    }
    for (const auto& [request, payload] : held) {
        reply(request, payload);
    }
    return static_cast<int>(held.size());
}

bool AiracCycleResponder::start(std::chrono::milliseconds wait) {
    // A repeated call does not wait, it only reports the present state. After a timeout the
    // adapter and the worker stay in place, so a later call can still return true; stop() is what
    // takes them down.
    if (mAdapter) {
        return mAdapter->isConnected();
    }
    // The queue is reset before the worker starts, as the worker's loop ends when it finds the
    // queue stopped.
    mQueue.reset();
    mWorker = std::thread([this] { run(); });
    mAdapter = std::make_unique<zuz::com::AmqpComAdapter>();
    mAdapter->mReconnectWaitSeconds = 0.2;
    mAdapter->setNotificationManager(mNotifications.get());
    mAdapter->setDelegate(this);
    zuz::ServiceProperties props = clientAdapterProperties(mBroker);
    props["adapterId"] = std::string("AiracCycleResponder");
    // The queue name has its own prefix, so it differs from the simulator's even with the same
    // routing key. A direct exchange gives each bound queue its own copy of a message.
    props["queue"] = "groundsim.airac." + mBroker.routingKey;
    props["BindingList"] = zuz::AnyList{
        zuz::ServiceProperties{{"Exchange", mBroker.exchange}, {"RoutingKey", mBroker.routingKey}}};
    // Activation comes after the delegate and the binding are set, so that the first message
    // already finds its receiver.
    mAdapter->activate(&props);
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!mAdapter->isConnected()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void AiracCycleResponder::stop() {
    // The worker publishes through the adapter: it ends first.
    mQueue.stop();
    // This test lets stop() run twice, or without a start, as happens when the destructor follows
    // an explicit stop.
    if (mWorker.joinable()) {
        mWorker.join();
    }
    if (mAdapter) {
        mAdapter->deactivate();
        mAdapter.reset();
    }
}

void AiracCycleResponder::onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message& message) {
    if (message.mMessageType == kAiracRequest) {
        mQueue.push(message);
    }
}

void AiracCycleResponder::onComEvent(int, const std::string&) {}

void AiracCycleResponder::run() {
    while (true) {
        {
            std::unique_lock waitLock(mQueue.waitMutex());
            mQueue.waitUntilQueuedOrStopped(waitLock);
        }
        zuz::com::Message request;
        // A wake-up does not promise an item. The stop flag is looked at only when nothing could
        // be popped.
        if (!mQueue.pop(request)) {
            if (mQueue.stopped()) {
                return;
            }
            continue;
        }
        answer(request);
    }
}

void AiracCycleResponder::answer(const zuz::com::Message& request) {
    const std::string action = actionOf(request);
    std::vector<char> payload;
    {
        std::lock_guard lock(mMutex);
        // Recording comes before the lookup, so requests that are held or have no payload count
        // too.
        ++mRequests[action];
        mRequestIds[action].push_back(request.mCorrelationId);
        const auto found = mReplies.find(action);
        if (found == mReplies.end()) {
            return;
        }
        // Copied, because setReply() may replace the stored payload once the lock is released.
        payload = found->second;
        if (mHold) {
            mHeld.emplace_back(request, std::move(payload));
            return;
        }
    }
    reply(request, payload);
}

void AiracCycleResponder::reply(const zuz::com::Message& request, const std::vector<char>& payload) {
    if (!mAdapter) {
        return;
    }
    zuz::com::Message reply(kAiracReply, payload.data(), payload.size(), nullptr, true);
    // The request's correlation id goes back with the reply, so the client can match the two.
    reply.mCorrelationId = request.mCorrelationId;
    reply.mRequestMetaData = request.mMetaData;
    mAdapter->PublishMessage(reply);
}

}  // namespace groundsim
