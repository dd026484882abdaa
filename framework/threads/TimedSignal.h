#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ThreadUtils {

/// Calls a callback on a thread of its own after a first delay and then every
/// period (or once). Time is counted in tick steps; time spent paused counts
/// towards the next call. The callback must not stop, pause or destroy its own timer.
class TimedSignal {
public:
    enum State : int { STATE_STOPPED = 0, STATE_RUNNING = 1, STATE_PAUSED = 2 };

    TimedSignal(std::function<void()> callback, int tickStepMs, int periodMs, bool singleShot);
    virtual ~TimedSignal();
    TimedSignal(const TimedSignal&) = delete;
    TimedSignal& operator=(const TimedSignal&) = delete;

    void start(int firstDelayMs);
    void stop();
    void pause();
    void resume();
    /// Takes effect when the countdown is next reloaded.
    void setPeriod(int periodMs);

    int state() const { return mState.load(); }
    int remainingMs() const { return mRemainingMs.load(); }

private:
    void startLocked();
    void stopThreadLocked();
    void signalMain();
    /// Sleeps one tick step; false when the timer left the running state meanwhile.
    bool sleepOneStep();

    const bool mSingleShot;
    std::atomic<int> mState{STATE_STOPPED};
    std::chrono::steady_clock::time_point mPausedAt;
    std::atomic<int> mRemainingMs{0};
    std::atomic<int> mPeriodMs;
    const int mTickStepMs;
    std::thread mThread;
    std::function<void()> mCallback;
    std::mutex mMutex;

    // Wakes the sleeping timer thread at once when it is stopped.
    std::mutex mSleepMutex;
    std::condition_variable mWake;
};

}  // namespace ThreadUtils
