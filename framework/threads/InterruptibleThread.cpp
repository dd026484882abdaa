/*
 * Runs a body on a worker thread and ends it by a flag the body is expected to poll, directly or
 * through sleep. The flags and the thread handle are guarded by mMutex, while mWakeMutex only
 * pairs with the condition variable. sleep takes mWakeMutex first and mMutex inside it, so code
 * holding mMutex must not take mWakeMutex.
 */
#include "framework/threads/InterruptibleThread.h"

#include <algorithm>
#include <chrono>
#include <utility>

InterruptibleThread::~InterruptibleThread() {
    requestStop();
    std::thread worker;
    {
        std::lock_guard lock(mMutex);
        // Taken out under the lock but joined without it, because the body needs mMutex to see the
        // stop flag.
        worker = std::move(mWorker);
        mRunning = false;
    }
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id()) {
            // The body destroyed its own owner; joining would deadlock, and the
            // thread ends as soon as the body returns.
            worker.detach();
        } else {
            worker.join();
        }
    }
}

bool InterruptibleThread::start(std::function<void()> body) {
    std::lock_guard lock(mMutex);
    if (mRunning) {
        return false;
    }
    mStopRequested = false;
    if (mWorker.joinable()) {
        // Only an ended worker can be left here (running is false), so this is quick.
        mWorker.join();
    }
    // A new record per run starts the counts at zero; the thread's own reference keeps it alive
    // for the last store even after a detach.
    mProgress = std::make_shared<Progress>();
    mWorker = std::thread([body = std::move(body), progress = mProgress] {
        body();
        progress->ended.store(true);
    });
    mRunning = true;
    return true;
}

void InterruptibleThread::requestStop() {
    {
        std::lock_guard lock(mMutex);
        if (!mRunning) {
            return;
        }
        mStopRequested = true;
    }
    // A sleeper holds this mutex from its flag check until it waits, so the notification cannot
    // fall between the two and be missed.
    std::lock_guard wakeLock(mWakeMutex);
    mWake.notify_all();
}

bool InterruptibleThread::isStopRequested() const {
    std::lock_guard lock(mMutex);
    return mStopRequested;
}

bool InterruptibleThread::isRunning() const {
    std::lock_guard lock(mMutex);
    return mRunning;
}

void InterruptibleThread::join() {
    std::thread worker;
    {
        std::lock_guard lock(mMutex);
        if (!mStopRequested || !mRunning) {
            return;
        }
        if (mWorker.get_id() == std::this_thread::get_id()) {
            return;
        }
        worker = std::move(mWorker);
    }
    if (worker.joinable()) {
        worker.join();
    }
    std::lock_guard lock(mMutex);
    mRunning = false;
}

std::shared_ptr<InterruptibleThread::Progress> InterruptibleThread::progress() const {
    std::lock_guard lock(mMutex);
    return mProgress;
}

std::size_t InterruptibleThread::sleepsBegun() const { return progress()->sleepsBegun.load(); }

bool InterruptibleThread::hasEnded() const { return progress()->ended.load(); }

void InterruptibleThread::sleep(std::int64_t periodMicros) {
    ++progress()->sleepsBegun;
    while (periodMicros > 0) {
        // A period of 250000 gives slices of 100, 100 and 50 ms; 1500 gives a single one of 1 ms.
        const std::int64_t sliceMs = std::min(periodMicros, kSliceMicros) / 1000;
        std::unique_lock wakeLock(mWakeMutex);
        if (isStopRequested()) {
            return;
        }
        if (sliceMs > 0) {
            mWake.wait_for(wakeLock, std::chrono::milliseconds(sliceMs), [this] { return isStopRequested(); });
        }
        periodMicros -= kSliceMicros;
    }
}
