/*
 * Calls the expiry on a thread of its own after a delay, unless cancel comes first. The exchange
 * on mActive lets just one side win, and mExpired carries the outcome to the next cancel.
 */
#include "Zava/Zava_Main/ReceiverTimeout.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

ReceiverTimeout::ReceiverTimeout(SecondsReader readSeconds, Expiry onExpiry)
    : mReadSeconds(std::move(readSeconds)), mOnExpiry(std::move(onExpiry)) {}

ReceiverTimeout::~ReceiverTimeout() { cancel(); }

void ReceiverTimeout::start() {
    cancel();
    const int seconds = mReadSeconds();
    mExpired = false;
    mActive = true;
    mThread = std::thread([this, seconds] { run(seconds); });
}

bool ReceiverTimeout::cancel() {
    {
        const std::lock_guard lock(mMutex);
        // Changed under the mutex, or it could fall between the waiter's test and its sleep, and
        // the wake-up would be lost until the deadline.
        mActive.exchange(false);
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        mThread.join();
    }
    // Read after the join, when the outcome is final, and cleared so that one expiry is reported
    // once.
    return mExpired.exchange(false);
}

void ReceiverTimeout::run(int seconds) {
    ThreadUtils::setCurrentThreadName("Services - AMQP receiver timeout thread");
    try {
        // With zero or less the deadline has already passed, and the wait ends at once.
        const auto deadline = std::chrono::steady_clock::now() + seconds * mSecond;
        {
            std::unique_lock lock(mMutex);
            mWake.wait_until(lock, deadline, [this] { return !mActive.load(); });
        }
        // Only one of the expiry and a cancellation takes the flag down.
        if (mActive.exchange(false)) {
            // Set first: an expiry that fails half-way has still given the transport up.
            mExpired = true;
            mOnExpiry();
        }
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Receiver timeout failed: " << error.what());
    } catch (const zuz::BaseException& error) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Receiver timeout failed: " << error.what());
    }
}
