#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace zuz {

class CustomizationManager;

/// The request side of the customization manager: sends "Features" on a thread of
/// its own, one at a time, and watches for the reply on a second thread, telling
/// the application when no customization is available at all.
///
/// Both threads are owned: a stop request wakes every wait at once and `stop`
/// joins them. At most one wait thread lives; a new send re-arms it.
class CustomizationRequester {
public:
    explicit CustomizationRequester(CustomizationManager& manager);
    ~CustomizationRequester();
    CustomizationRequester(const CustomizationRequester&) = delete;
    CustomizationRequester& operator=(const CustomizationRequester&) = delete;

    /// Starts a send unless one is under way; returns at once. A send that waits to be made later is made now.
    void Request();
    /// Starts a send made once `delay` has passed, unless one is under way; returns at once.
    void requestAfter(std::chrono::milliseconds delay);
    /// A features reply arrived: the wait thread ends.
    void replyReceived();
    /// Stops and joins both threads; later requests start new ones.
    void stop();

    bool isGateOpen() const { return mGateOpen.load(); }
    bool isReplyReceived() const { return mReplyReceived.load(); }

    /// Progress counts, so that a caller can tell that a step has been taken (or
    /// that none will follow) without waiting for a time to pass.
    std::size_t sendsStarted() const { return mSendsStarted.load(); }
    /// Looks at the manager that found it not yet initialised.
    std::size_t initChecks() const { return mInitChecks.load(); }
    /// Ends of a reply wait without a reply, whatever the watcher did next.
    std::size_t watchTimeouts() const { return mWatchTimeouts.load(); }
    /// Watchers that have run to their end: nothing more comes from them.
    std::size_t watchersEnded() const { return mWatchersEnded.load(); }

    /// How often a send polls for the manager's initialisation, how long it waits
    /// for the first reply and then for each later look. Tests shorten them.
    std::chrono::milliseconds mInitPollPeriod{2000};
    std::chrono::milliseconds mFirstReplyWait{30000};
    std::chrono::milliseconds mNextReplyWait{5000};

private:
    void SendRequest();
    void sendSteps();
    void WaitForReply();
    void WaitForReplyThread();
    /// True when the wait ended without a reply and without a stored customization.
    bool waitSteps(std::unique_lock<std::mutex>& lock);

    CustomizationManager& mManager;

    std::atomic<bool> mGateOpen{true};
    std::atomic<bool> mReplyReceived{false};
    std::atomic<std::size_t> mSendsStarted{0};
    std::atomic<std::size_t> mInitChecks{0};
    std::atomic<std::size_t> mWatchTimeouts{0};
    std::atomic<std::size_t> mWatchersEnded{0};

    // Guards the thread objects and the wait state below; the condition wakes both threads.
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    bool mWaitActive = false;
    bool mRearm = false;
    /// The send under way is not made before this time.
    std::chrono::steady_clock::time_point mSendAt;
    std::thread mSendThread;
    std::thread mWaitThread;
};

}  // namespace zuz
