/*
 * Sends the customization request on one thread and watches for its reply on another. A request
 * closes an atomic gate and starts the send thread, which waits for its send time and for the
 * manager's initialisation, starts or re-arms the watcher, and then calls the client. The watcher
 * ends on a reply, on a stop, or when a wait runs out with no stored file, which it reports
 * through the manager. One mutex guards the thread handles and wait flags, and one condition
 * variable wakes both threads.
 */
#include "services/customization/CustomizationRequester.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/efb/IEfbClient.h"
#include "services/customization/CustomizationManager.h"

#include <exception>

namespace zuz {

namespace {

using zuz::modules::CUST;

/// Opens the request gate however the send ends, so that a failed send never
/// blocks every later request. It is the only place that opens it after a start.
class GateOpener {
public:
    explicit GateOpener(std::atomic<bool>& gate) : mGate(gate) {}
    ~GateOpener() { mGate.store(true); }
    GateOpener(const GateOpener&) = delete;
    GateOpener& operator=(const GateOpener&) = delete;

private:
    std::atomic<bool>& mGate;
};

}  // namespace

CustomizationRequester::CustomizationRequester(CustomizationManager& manager) : mManager(manager) {}

CustomizationRequester::~CustomizationRequester() { stop(); }

void CustomizationRequester::Request() { requestAfter(std::chrono::milliseconds(0)); }

void CustomizationRequester::requestAfter(std::chrono::milliseconds delay) {
    const auto sendAt = std::chrono::steady_clock::now() + delay;
    bool open = true;
    // The exchange lets exactly one caller through; the others can at most bring the pending send
    // forward.
    if (!mGateOpen.compare_exchange_strong(open, false)) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // With a send due in 300 s, a Request() made 10 s later has the earlier time and moves
            // it up by 290 s. An equal or later time is dropped with the warning.
            if (sendAt < mSendAt) {
                // A send that waits for a later time: the connection's return, say, asks now.
                mSendAt = sendAt;
                mWake.notify_all();
                return;
            }
        }
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationRequester::Request(...): There's already a pending request, returning.");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSendAt = sendAt;
    }
    // The previous send opened the gate as its last step; it is ending, if not gone.
    std::thread previous;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        previous = std::move(mSendThread);
    }
    if (previous.joinable()) {
        // Joined without the mutex. Letting a joinable std::thread go out of scope would terminate
        // the process.
        previous.join();
    }
    try {
        std::lock_guard<std::mutex> lock(mMutex);
        mSendThread = std::thread(&CustomizationRequester::SendRequest, this);
        ++mSendsStarted;
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationRequester::Request(...): exception caught, msg='" << e.what() << "'");
        // No thread was started, so no GateOpener will run; without this store every later request
        // would be turned away.
        mGateOpen.store(true);
    }
}

void CustomizationRequester::SendRequest() {
    GateOpener opener(mGateOpen);
    try {
        sendSteps();
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::SendRequest(...): " << e.what());
    } catch (...) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::SendRequest(...): unknown exception");
    }
}

void CustomizationRequester::sendSteps() {
    ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::SendRequest started.");
    ThreadUtils::setCurrentThreadName("CustomizationManager - Send request thread");
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The loop reads mSendAt again after each wake, so an earlier time set by requestAfter
        // takes effect and a wake meant for the watcher does no harm.
        while (!mStopping && std::chrono::steady_clock::now() < mSendAt) {
            mWake.wait_until(lock, mSendAt);
        }
        if (mStopping) {
            return;
        }
        // IsInitialized is called with mMutex held, so it must not call back into a method here
        // that locks it. Only a stop cuts the poll period short.
        while (!mManager.IsInitialized()) {
            ++mInitChecks;
            if (mWake.wait_for(lock, mInitPollPeriod, [this] { return mStopping; })) {
                return;
            }
        }
    }
    // Cleared before the watcher is armed and the request goes out: an earlier reply does not
    // count for this send, and a quick reply to it is not wiped.
    mReplyReceived.store(false);
    ZUZ_LOG(LOG_VER1, CUST, "CustomizationManager::SendRequest(...): Starting request");
    WaitForReply();
    com::IEfbClient* client = mManager.efbClient();
    // The watcher is already running, so without a client the wait can still end in
    // CustomizationNotAvailable.
    if (client == nullptr) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::SendRequest(...): EfbClient not set");
        return;
    }
    client->RequestFeatures(mManager.GetHash());
    ZUZ_LOG(LOG_VER1, CUST, "CustomizationManager::SendRequest(...): Request done");
    // The gate opens as this thread's very last step (SendRequest): opened any
    // earlier, the next send could start twice.
    ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::CustomizationRequest::SendRequest ended.");
}

void CustomizationRequester::WaitForReply() {
    ZUZ_LOG(LOG_VER1, CUST, "CustomizationRequester::WaitForReply(...)");
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStopping) {
            return;
        }
        if (mWaitActive) {
            // One watcher is enough: it starts its first wait again for this send.
            mRearm = true;
            mWake.notify_all();
            return;
        }
        finished = std::move(mWaitThread);
    }
    // The old watcher has cleared mWaitActive but may still be posting its notification, so it is
    // joined with the mutex free.
    if (finished.joinable()) {
        finished.join();
    }
    try {
        // Holding the mutex across the start keeps the new watcher at its first lock until the
        // flags are set. Otherwise it could finish first and leave mWaitActive true with nobody
        // watching.
        std::lock_guard<std::mutex> lock(mMutex);
        mWaitThread = std::thread(&CustomizationRequester::WaitForReplyThread, this);
        mWaitActive = true;
        mRearm = false;
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationRequester::WaitForReply(...): exception caught, msg='" << e.what() << "'");
    }
}

void CustomizationRequester::WaitForReplyThread() {
    // Counted however the watcher ends, after its last notification.
    struct EndCount {
        std::atomic<std::size_t>& ended;
        ~EndCount() { ++ended; }
    } endCount{mWatchersEnded};
    bool notAvailable = false;
    try {
        ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::WaitForReplyThread(...)");
        ThreadUtils::setCurrentThreadName("CustomizationManager - Wait for reply thread");
        std::unique_lock<std::mutex> lock(mMutex);
        notAvailable = waitSteps(lock);
        // Cleared under the same lock as the decision to end, so WaitForReply never re-arms a
        // watcher that has stopped looking. The lock is released before the notification is
        // posted.
        mWaitActive = false;
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::WaitForReplyThread(...): " << e.what());
        std::lock_guard<std::mutex> lock(mMutex);
        mWaitActive = false;
        return;
    }
    try {
        if (notAvailable) {
            ZUZ_LOG(LOG_INFO, CUST, "CustomizationRequest::WaitForReplyThread(...): CustomizationNotAvailable.");
            mManager.postNotification("CustomizationNotAvailable", std::string());
        }
        ZUZ_LOG(LOG_DEBG, CUST, "CustomizationRequest::WaitForReplyThread(...): done.");
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::WaitForReplyThread(...): " << e.what());
    }
}

bool CustomizationRequester::waitSteps(std::unique_lock<std::mutex>& lock) {
    std::chrono::milliseconds wait = mFirstReplyWait;
    for (;;) {
        // The caller's lock is held except while sleeping. With the default times, no reply and a
        // stored file, the looks come after 30 s, 35 s, 40 s and so on; the first that finds no
        // file returns true.
        mWake.wait_for(lock, wait, [this] { return mStopping || mRearm || mReplyReceived.load(); });
        if (mStopping) {
            return false;
        }
        // Handled before the reply flag, yet a reply is not lost: the next wait_for tests the
        // predicate first and returns at once.
        if (mRearm) {
            mRearm = false;
            wait = mFirstReplyWait;
            continue;
        }
        if (mReplyReceived.load()) {
            ZUZ_LOG(LOG_INFO, CUST, "CustomizationManager::WaitForReplyThread(...): reply already received.");
            return false;
        }
        ++mWatchTimeouts;
        if (mManager.CustomizationFileExists()) {
            // A stored customization is in force: keep watching quietly.
            wait = mNextReplyWait;
            continue;
        }
        return true;
    }
}

void CustomizationRequester::replyReceived() {
    {
        // The flag is atomic, but setting it under the mutex keeps it from falling between the
        // watcher's test and its sleep, where the wake would be missed.
        std::lock_guard<std::mutex> lock(mMutex);
        mReplyReceived.store(true);
    }
    mWake.notify_all();
}

void CustomizationRequester::stop() {
    std::thread send;
    std::thread wait;
    {
        // The handles are moved out under the lock and joined without it, because both threads
        // need the mutex to see mStopping and leave.
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
        send = std::move(mSendThread);
        wait = std::move(mWaitThread);
    }
    mWake.notify_all();
    if (send.joinable()) {
        send.join();
    }
    // The send may have started a watcher after the threads were taken.
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // WaitForReply tests mStopping and starts the watcher under two separate locks, so a stop
        // can fall between them and find no handle to take.
        if (!wait.joinable()) {
            wait = std::move(mWaitThread);
        }
    }
    if (wait.joinable()) {
        wait.join();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // Reset only after both joins; any sooner, a thread could miss the stop and go on waiting.
    mStopping = false;
    mWaitActive = false;
    mRearm = false;
}

}  // namespace zuz
