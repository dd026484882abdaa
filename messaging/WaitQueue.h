#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>

/// A first-in first-out hand-over between producers that never wait and one
/// consumer thread that sleeps until an item or a stop arrives. Items are
/// copied in and copied out.
///
/// The consumer holds the wait mutex from its count check into its wait, and
/// every wake-up is given under that same mutex, so a wake-up between the check
/// and the wait cannot get lost. The data mutex is never held while the wait
/// mutex is taken, which keeps the two in one order.
template <typename T>
class WaitQueue {
public:
    enum WakeMode : int { WAKE_NONE = 0, WAKE_ONE = 1, WAKE_ALL = 2 };

    WaitQueue() = default;
    WaitQueue(const WaitQueue&) = delete;
    WaitQueue& operator=(const WaitQueue&) = delete;
    ~WaitQueue() { clear(); }

    /// Appends a copy and wakes one waiter.
    void push(const T& item) { pushAndWake(item, WAKE_ONE); }

    /// Appends a copy and wakes no waiter, one waiter or all waiters.
    void pushAndWake(const T& item, int mode) {
        {
            std::lock_guard dataLock(mDataMutex);
            mItems.push_back(item);
            ++mCount;
        }
        wake(mode);
    }

    /// Moves the front item into `out`; false when the queue is empty.
    bool pop(T& out) {
        std::lock_guard dataLock(mDataMutex);
        if (mItems.empty()) {
            return false;
        }
        out = mItems.front();
        mItems.pop_front();
        --mCount;
        return true;
    }

    void clear() {
        std::lock_guard dataLock(mDataMutex);
        mItems.clear();
        mCount = 0;
    }

    std::size_t size() const {
        std::lock_guard dataLock(mDataMutex);
        return mCount;
    }

    /// The mutex a consumer locks around waitUntilQueuedOrStopped.
    std::mutex& waitMutex() { return mWaitMutex; }

    /// Returns once an item is queued or the queue is stopped; `waitLock` must
    /// hold waitMutex(). A queued item is reported before a stop.
    void waitUntilQueuedOrStopped(std::unique_lock<std::mutex>& waitLock) {
        while (true) {
            if (size() != 0) {
                return;
            }
            if (mStopped.load()) {
                return;
            }
            mCondition.wait(waitLock);
        }
    }

    /// Sets the stop flag and wakes every waiter.
    void stop() {
        mStopped.store(true);
        wake(WAKE_ALL);
    }

    bool stopped() const { return mStopped.load(); }

    /// Empties the queue and clears the stop flag, ready for a new consumer.
    void reset() {
        std::lock_guard dataLock(mDataMutex);
        mItems.clear();
        mCount = 0;
        mStopped.store(false);
    }

private:
    void wake(int mode) {
        if (mode == WAKE_NONE) {
            return;
        }
        std::lock_guard waitLock(mWaitMutex);
        if (mode == WAKE_ALL) {
            mCondition.notify_all();
        } else {
            mCondition.notify_one();
        }
    }

    std::list<T> mItems;
    std::size_t mCount = 0;
    mutable std::mutex mDataMutex;
    std::mutex mWaitMutex;
    std::condition_variable mCondition;
    std::atomic<bool> mStopped{false};
};
