#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/// The timer that gives up a transport some time after the traffic moved away
/// from it, so that replies already under way can still arrive. It runs on its
/// own thread, which a cancellation wakes at once; whoever runs second of the
/// timer's end and a cancellation sees the other's outcome.
class ReceiverTimeout {
public:
    /// Read on the caller's thread when the timer starts (the settings allow no
    /// second thread); 0 or less expires at once.
    using SecondsReader = std::function<int()>;
    using Expiry = std::function<void()>;

    ReceiverTimeout(SecondsReader readSeconds, Expiry onExpiry);
    /// Cancels and joins.
    ~ReceiverTimeout();
    ReceiverTimeout(const ReceiverTimeout&) = delete;
    ReceiverTimeout& operator=(const ReceiverTimeout&) = delete;

    /// Starts the timer; a timer still running is cancelled and joined first.
    void start();
    /// Stops a running timer without expiry and joins its thread; when the
    /// timer has just expired, waits until the expiry has run. True when an
    /// expiry ran that no earlier cancel reported.
    bool cancel();
    /// A timer was started and has not ended or been cancelled.
    bool isRunning() const { return mActive.load(); }

    /// The length of one configured second; tests shorten it.
    std::chrono::milliseconds mSecond{1000};

private:
    void run(int seconds);

    SecondsReader mReadSeconds;
    Expiry mOnExpiry;
    std::atomic<bool> mActive{false};
    std::atomic<bool> mExpired{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    std::thread mThread;
};
