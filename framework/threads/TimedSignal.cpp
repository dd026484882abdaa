#include "framework/threads/TimedSignal.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

#include <exception>
#include <system_error>

namespace ThreadUtils {
namespace {

using zuz::modules::UTIL;

}  // namespace

TimedSignal::TimedSignal(std::function<void()> callback, int tickStepMs, int periodMs, bool singleShot)
    : mSingleShot(singleShot), mPeriodMs(periodMs), mTickStepMs(tickStepMs), mCallback(std::move(callback)) {}

TimedSignal::~TimedSignal() {
    std::lock_guard lock(mMutex);
    // Also joins the thread of a single-shot run that ended by itself.
    stopThreadLocked();
}

void TimedSignal::start(int firstDelayMs) {
    std::lock_guard lock(mMutex);
    mRemainingMs = firstDelayMs;
    if (mState == STATE_RUNNING) {
        ZUZ_LOG(zuz::LOG_WARN, UTIL, "An attempt to start timer which is already running");
        return;
    }
    startLocked();
}

void TimedSignal::stop() {
    std::lock_guard lock(mMutex);
    if (mState == STATE_STOPPED) {
        ZUZ_LOG(zuz::LOG_WARN, UTIL, "An attempt to stop stopped timer");
    }
    stopThreadLocked();
}

void TimedSignal::pause() {
    std::lock_guard lock(mMutex);
    if (mState != STATE_RUNNING) {
        return;
    }
    stopThreadLocked();
    mPausedAt = std::chrono::steady_clock::now();
    mState = STATE_PAUSED;
}

void TimedSignal::resume() {
    std::lock_guard lock(mMutex);
    if (mState != STATE_PAUSED) {
        return;
    }
    const auto paused =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mPausedAt);
    mRemainingMs -= static_cast<int>(paused.count());
    startLocked();
}

void TimedSignal::setPeriod(int periodMs) {
    mPeriodMs = periodMs;
}

void TimedSignal::startLocked() {
    if (mThread.joinable()) {
        if (mThread.get_id() == std::this_thread::get_id()) {
            // Restarted from its own callback: the running loop simply carries on.
            mState = STATE_RUNNING;
            return;
        }
        // A single-shot run that ended by itself leaves its finished thread to be joined here.
        mThread.join();
    }
    mState = STATE_RUNNING;
    mThread = std::thread(&TimedSignal::signalMain, this);
}

void TimedSignal::stopThreadLocked() {
    {
        std::lock_guard sleepLock(mSleepMutex);
        mState = STATE_STOPPED;
    }
    mWake.notify_all();
    if (!mThread.joinable() || mThread.get_id() == std::this_thread::get_id()) {
        // Stopped from its own callback: the loop ends after it, and the next start or
        // the destructor joins the thread.
        return;
    }
    try {
        mThread.join();
    } catch (const std::system_error&) {
        ZUZ_LOG(zuz::LOG_WARN, UTIL, "Exception: An attempt to join already joined thread");
    }
}

bool TimedSignal::sleepOneStep() {
    std::unique_lock sleepLock(mSleepMutex);
    return !mWake.wait_for(sleepLock, std::chrono::milliseconds(mTickStepMs),
                           [this] { return mState != STATE_RUNNING; });
}

void TimedSignal::signalMain() {
    setCurrentThreadName("TimedSignal::signalMain thread");
    while (mState == STATE_RUNNING) {
        if (mRemainingMs > 0) {
            mRemainingMs -= mTickStepMs;
        } else {
            mRemainingMs = mPeriodMs.load();
            try {
                mCallback();
            } catch (const std::exception& e) {
                ZUZ_LOG(zuz::LOG_ERROR, UTIL, "TimedSignal - exception in callback: " << e.what());
            } catch (...) {
                ZUZ_LOG(zuz::LOG_ERROR, UTIL, "TimedSignal - unknown exception in callback");
            }
            if (mSingleShot) {
                // The thread is not detached: whoever starts, stops or destroys the
                // timer next joins it, so stop and this end never wait for each other.
                int running = STATE_RUNNING;
                mState.compare_exchange_strong(running, STATE_STOPPED);
                return;
            }
        }
        if (!sleepOneStep()) {
            return;
        }
    }
}

}  // namespace ThreadUtils
