#include "tools/groundsim/lib/GroundSimulator.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/com/IAbstractComAdapter.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace groundsim {

namespace {
constexpr zuz::ModuleId kSimModule = zuz::moduleId("GSIM");
constexpr int kProfileRequest = 23;
constexpr int kProfileList = 24;
constexpr int kProfileSend = 25;
constexpr int kProfileAssignment = 28;
}

GroundSimulator::GroundSimulator(Faults faults, std::size_t tileBytes)
    : mFaults(std::move(faults)), mGenerator(tileBytes) {}

GroundSimulator::~GroundSimulator() { stop(); }

void GroundSimulator::setWeatherEpoch(std::int64_t epoch) { mGenerator.setWeatherEpoch(epoch, currentTime()); }

void GroundSimulator::start() {
    std::lock_guard lock(mLifecycle);
    if (!mWorker.joinable()) {
        mStopping = false;
        mQueue.reset();
        mWorker = std::thread(&GroundSimulator::run, this);
    }
}

void GroundSimulator::stop() {
    std::lock_guard lock(mLifecycle);
    {
        std::lock_guard delayLock(mDelayMutex);
        mStopping = true;
        mDelayWake.notify_all();
    }
    mQueue.stop();
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

void GroundSimulator::onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message& message) {
    mQueue.push(message);
}

void GroundSimulator::onComEvent(int, const std::string&) {}

void GroundSimulator::run() {
    ThreadUtils::setCurrentThreadName("GroundSimulator");
    while (true) {
        {
            std::unique_lock waitLock(mQueue.waitMutex());
            mQueue.waitUntilQueuedOrStopped(waitLock);
        }
        zuz::com::Message request;
        while (!mQueue.stopped() && mQueue.pop(request)) {
            try {
                answer(request);
            } catch (const std::exception& e) {
                ZUZ_LOG(zuz::LOG_ERROR, kSimModule, "GroundSimulator: request " << request.mMessageType << " - " << e.what());
            }
        }
        if (mQueue.stopped()) {
            return;
        }
    }
}

void GroundSimulator::answer(const zuz::com::Message& request) {
    ++mRequests;
    if (request.mIsResponse) {
        return;  // our own replies, when a transport loops them back
    }
    {
        std::lock_guard lock(mLastRequestMutex);
        mLastRequestMetaData = request.mMetaData;
    }
    const std::string payload = request.getPayloadText();
    if (mRecorder) {
        mRecorder(request.mMessageType, payload);
    }
    // The dispatcher's profiles and assignments, kept for the aircraft's profile requests.
    if (request.mMessageType == kProfileSend) {
        mAssignments.rememberProfiles(payload);
    } else if (request.mMessageType == kProfileAssignment) {
        mAssignments.assign(payload);
    } else if (request.mMessageType == kProfileRequest) {
        if (std::optional<std::string> assigned = mAssignments.answer(payload)) {
            send(request, Reply{kProfileList, std::move(*assigned)}, ++mReplyNumber);
            return;
        }
    }
    for (Reply& reply : mGenerator.repliesTo(request)) {
        send(request, std::move(reply), ++mReplyNumber);
    }
}

void GroundSimulator::send(const zuz::com::Message& request, Reply reply, std::uint64_t number) {
    if (mFaults.delay.count() > 0) {
        std::unique_lock lock(mDelayMutex);
        // A stop cuts the delay short.
        if (mDelayWake.wait_for(lock, mFaults.delay, [this] { return mStopping.load(); })) {
            return;
        }
    }
    if (mFaults.drop.count(number) != 0) {
        ZUZ_LOG(zuz::LOG_INFO, kSimModule, "GroundSimulator: dropped reply " << number);
        return;
    }
    if (mFaults.corrupt.count(number) != 0) {
        reply.payload = "PK\x03\x04 not what it seems {";
    }
    zuz::com::IAbstractComAdapter* adapter = mAdapter.load();
    if (adapter == nullptr) {
        return;
    }
    const int copies = mFaults.duplicate.count(number) != 0 ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        zuz::com::Message message(reply.type, reply.payload, nullptr, true);
        if (!reply.headers.empty()) {
            message.mMetaData = std::make_shared<zuz::com::Message::AbstractMetaData>();
            message.mMetaData->mHeaders = reply.headers;
        }
        message.mCorrelationId = request.mCorrelationId;
        message.mRequestMetaData = request.mMetaData;
        adapter->PublishMessage(message);
        ++mSent;
    }
}

void GroundSimulator::pushNotification(const std::string& type, const std::string& text) {
    zuz::com::IAbstractComAdapter* adapter = mAdapter.load();
    if (adapter == nullptr) {
        return;
    }
    // Pushed messages go where the last request came from: the only address
    // of the client the simulator learns.
    const Reply reply = ReplyGenerator::notification(type, text);
    zuz::com::Message message(reply.type, reply.payload, nullptr, true);
    {
        std::lock_guard lock(mLastRequestMutex);
        message.mRequestMetaData = mLastRequestMetaData;
    }
    adapter->PublishMessage(message);
}

}  // namespace groundsim
