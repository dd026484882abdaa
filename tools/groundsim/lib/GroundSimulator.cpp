/*
 * Answers the messages a transport delivers with generated replies, on threads other than the one
 * that delivers them. A single thread takes requests from the first queue and either answers them
 * itself or passes weather requests to a second queue, which the package threads serve. Replies to
 * requests end in send, which applies the faults and publishes through the adapter. The stop flag
 * and the counters are atomic because these threads share them, while one mutex keeps start and
 * stop from overlapping.
 */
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
constexpr int kWeatherRequest = 6;
constexpr int kProfileRequest = 23;
constexpr int kProfileList = 24;
constexpr int kProfileSend = 25;
constexpr int kProfileAssignment = 28;
}

GroundSimulator::GroundSimulator(Faults faults, std::size_t tileBytes)
    : mFaults(std::move(faults)), mGenerator(tileBytes) {
    // Done in the body because mAssignments is declared after mGenerator and so is not yet
    // constructed while the initializer list runs.
    mGenerator.setAssignments(&mAssignments);
}

// The threads work on this object, and destroying a std::thread that is still joinable would
// terminate the process, so they are joined first.
GroundSimulator::~GroundSimulator() { stop(); }

void GroundSimulator::setWeatherEpoch(std::int64_t epoch) { mGenerator.setWeatherEpoch(epoch, currentTime()); }

void GroundSimulator::start() {
    std::lock_guard lock(mLifecycle);
    // A joinable worker means the simulator is running, so a second start() changes nothing. After
    // stop() it can be started again; reply numbers and counters then go on from where they were.
    if (mWorker.joinable()) {
        return;
    }
    mStopping = false;
    mQueue.reset();
    mPackages.reset();
    // Numbered faults pick a reply by its place in the one order of all answers.
    const bool numbered = !mFaults.drop.empty() || !mFaults.duplicate.empty() || !mFaults.corrupt.empty();
    // A delay alone does not count as numbered: it applies to each reply alike, whatever its place
    // in the order.
    mPackagesAside = !numbered;
    if (mPackagesAside) {
        for (std::size_t i = 0; i < kPackageWorkers; ++i) {
            mPackageWorkers.emplace_back(&GroundSimulator::answerPackages, this);
        }
    }
    mWorker = std::thread(&GroundSimulator::takeRequests, this);
}

void GroundSimulator::stop() {
    std::lock_guard lock(mLifecycle);
    {
        // The flag is set under the mutex that send waits with. Otherwise a thread that had just
        // found it false, but was not yet asleep, would miss the notification and sit out its
        // whole delay.
        std::lock_guard delayLock(mDelayMutex);
        mStopping = true;
        mDelayWake.notify_all();
    }
    // Both queues are stopped before the joins, because a thread waiting on an empty queue would
    // otherwise not return and the join would hang.
    mQueue.stop();
    mPackages.stop();
    if (mWorker.joinable()) {
        mWorker.join();
    }
    for (std::thread& worker : mPackageWorkers) {
        worker.join();
    }
    // Joined threads must not stay in the list, since joining them again at the next stop() would
    // throw.
    mPackageWorkers.clear();
}

void GroundSimulator::onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message& message) {
    mQueue.push(message);
}

void GroundSimulator::onComEvent(int, const std::string&) {}

// Waiting and popping are separate steps, so two package threads may both wake for one message.
// The one whose pop fails goes back to waiting. The stop is checked before each pop, which is why
// a long queue does not hold up stop().
void GroundSimulator::drain(WaitQueue<zuz::com::Message>& queue,
                            const std::function<void(const zuz::com::Message&)>& handle) {
    while (true) {
        {
            std::unique_lock waitLock(queue.waitMutex());
            queue.waitUntilQueuedOrStopped(waitLock);
        }
        zuz::com::Message request;
        while (!queue.stopped() && queue.pop(request)) {
            // An exception leaving a thread's function would end the process. Caught here, it
            // costs only the rest of this request's answer.
            try {
                handle(request);
            } catch (const std::exception& e) {
                ZUZ_LOG(zuz::LOG_ERROR, kSimModule, "GroundSimulator: request " << request.mMessageType << " - " << e.what());
            }
        }
        if (queue.stopped()) {
            return;
        }
    }
}

void GroundSimulator::takeRequests() {
    ThreadUtils::setCurrentThreadName("GroundSimulator");
    drain(mQueue, [this](const zuz::com::Message& request) {
        ++mRequests;
        if (request.mIsResponse) {
            return;  // our own replies, when a transport loops them back
        }
        // Weather requests go through this step too before they are handed over, so recording and
        // the last sender's metadata follow arrival order even when packages are answered
        // elsewhere.
        std::optional<Reply> assigned = take(request);
        if (request.mMessageType == kWeatherRequest && mPackagesAside) {
            mPackages.push(request);
            return;
        }
        answer(request, std::move(assigned));
    });
}

void GroundSimulator::answerPackages() {
    ThreadUtils::setCurrentThreadName("GroundSimulator - Packages");
    drain(mPackages, [this](const zuz::com::Message& request) { answer(request, std::nullopt); });
}

// Returns a reply only for a profile request whose flight has an assignment. Profile sends and
// assignments are stored here but give nothing back, so the generator still handles their answer.
std::optional<Reply> GroundSimulator::take(const zuz::com::Message& request) {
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
            return Reply{kProfileList, std::move(*assigned)};
        }
    }
    return std::nullopt;
}

void GroundSimulator::answer(const zuz::com::Message& request, std::optional<Reply> assigned) {
    if (assigned) {
        // The number is drawn before send applies the faults, so a dropped reply uses one up: with
        // drop = {2}, replies 1 and 3 go out.
        send(request, std::move(*assigned), ++mReplyNumber);
        return;
    }
    // A stopped ground sends no more of a download's frames: its client may be gone, and the next client on
    // this machine may have taken the same reply queue.
    mGenerator.eachReplyTo(
        request, [this, &request](Reply reply) { send(request, std::move(reply), ++mReplyNumber); },
        [this] { return !mStopping.load(); });
}

void GroundSimulator::send(const zuz::com::Message& request, Reply reply, std::uint64_t number) {
    if (mStopping) {
        return;
    }
    if (mFaults.delay.count() > 0) {
        // The predicate makes wait_for return true only for a stop; when the delay runs out it
        // returns false and sending goes on. The mutex is released while waiting, so several
        // threads can sit out their delays at the same time.
        std::unique_lock lock(mDelayMutex);
        // A stop cuts the delay short.
        if (mDelayWake.wait_for(lock, mFaults.delay, [this] { return mStopping.load(); })) {
            return;
        }
    }
    // Dropping comes after the delay and before the other faults, so a number listed under both
    // drop and corrupt is dropped.
    if (mFaults.drop.count(number) != 0) {
        ZUZ_LOG(zuz::LOG_INFO, kSimModule, "GroundSimulator: dropped reply " << number);
        return;
    }
    if (mFaults.corrupt.count(number) != 0) {
        // Only the payload changes. Type, headers and correlation id stay, so the client still
        // matches the reply to its request.
        reply.payload = "PK\x03\x04 not what it seems {";
    }
    // Loaded once, so that the null check and the calls below use the same pointer even if the
    // adapter is changed meanwhile.
    zuz::com::IAbstractComAdapter* adapter = mAdapter.load();
    if (adapter == nullptr) {
        return;
    }
    const int copies = mFaults.duplicate.count(number) != 0 ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        // Built anew for each copy, because PublishMessage takes a non-const reference and may
        // alter the message. Both copies carry the same correlation id, and each counts in mSent.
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

// Publishes on the caller's thread without going through send, so delay and numbered faults do not
// apply and no reply number is used. Before the first request the metadata is still null.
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
