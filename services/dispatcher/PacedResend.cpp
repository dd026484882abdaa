/*
 * Sends owed content again through mResend, either on the thread that calls connectionBack or on a
 * worker that waits for mDue. mMutex guards the shared state, and mSending lets one sending run at
 * a time. The mutex is released before mResend runs, so the callback may take its time or call
 * cancel. A wait leaves mDue behind, and workerLoop picks it up once currentTime reaches it.
 */
#include "services/dispatcher/PacedResend.h"

#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "messaging/efb/RequestRefusal.h"

#include <utility>

namespace dispatcher {

PacedResend::PacedResend(std::string threadName, std::function<bool()> resend)
    : mPauseSeconds(zuz::com::kRefusedRetrySeconds), mThreadName(std::move(threadName)), mResend(std::move(resend)) {}

PacedResend::~PacedResend() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

void PacedResend::lostWhileConnected() {
    std::unique_lock lock(mMutex);
    waitUntil(currentTime() + mPauseSeconds, lock);
}

void PacedResend::connectionBack() {
    {
        std::unique_lock lock(mMutex);
        if (mSending) {
            // One goes out now, which may have missed what was owed since: another at the end of its pause.
            mBackWhileSending = true;
            return;
        }
        const std::int64_t now = currentTime();
        if (mLastResend && now < *mLastResend + mPauseSeconds) {
            // With a pause of 60 and the last sending at 1000, a connection back at 1020 waits
            // until 1060; one back at 1060 or later sends at once.
            waitUntil(*mLastResend + mPauseSeconds, lock);
            return;
        }
        // Whatever waited goes now.
        mDue.reset();
        mSending = true;
    }
    resendNow();
}

void PacedResend::cancel() {
    std::lock_guard lock(mMutex);
    mDue.reset();
}

bool PacedResend::isDueOrSending() const {
    std::lock_guard lock(mMutex);
    return mSending || (mDue && currentTime() >= *mDue);
}

void PacedResend::waitUntil(std::int64_t due, std::unique_lock<std::mutex>& lock) {
    if (mStopping) {
        return;
    }
    // Only an earlier time replaces a waiting one, so repeated losses cannot push the sending
    // further away.
    if (!mDue || due < *mDue) {
        mDue = due;
    }
    if (!mWorker.joinable()) {
        mWorker = std::thread([this] { workerLoop(); });
    }
    lock.unlock();
    mWake.notify_all();
}

void PacedResend::workerLoop() {
    ThreadUtils::setCurrentThreadName(mThreadName);
    std::unique_lock lock(mMutex);
    while (!mStopping) {
        if (mDue && !mSending && currentTime() >= *mDue) {
            mDue.reset();
            mSending = true;
            lock.unlock();
            resendNow();
            lock.lock();
            continue;
        }
        if (!mDue) {
            mWake.wait(lock);
        } else {
            // The clock may be a test's, which tells nobody when it moves: looked at again after a while.
            mWake.wait_for(lock, mLookPeriod);
        }
    }
}

void PacedResend::resendNow() {
    const std::int64_t at = currentTime();
    const bool sent = mResend();
    std::unique_lock lock(mMutex);
    mSending = false;
    // A call that found nothing to send starts no pause, so the next connectionBack is free to
    // send at once.
    if (sent) {
        mLastResend = at;
    }
    if (mBackWhileSending) {
        mBackWhileSending = false;
        waitUntil(at + mPauseSeconds, lock);
    }
}

}  // namespace dispatcher
