/*
 * Lets a thread wait for an event, a stop or a deadline, with the three flags guarded by one mutex
 * so that a signal sent before the wait begins is kept.
 */
#include "messaging/acars/TimeoutSignal.h"

bool TimeoutSignal::waitFor(std::chrono::microseconds timeout) {
    std::unique_lock lock(mutex);
    timedOut = false;
    if (!signalled) {
        const auto now = std::chrono::steady_clock::now();
        // Saturate instead of overflowing the clock for very long settings.
        const auto limit = std::chrono::steady_clock::time_point::max() - now;
        const auto deadline =
            timeout >= std::chrono::duration_cast<std::chrono::microseconds>(limit) ? std::chrono::steady_clock::time_point::max()
                                                                                  : now + timeout;
        if (timeout <= std::chrono::microseconds::zero()) {
            timedOut = true;
        }
        // The loop rechecks the flags because a condition variable can wake without cause; the
        // deadline is absolute, so such a wake does not lengthen the wait.
        while (!signalled && !stopped && !timedOut) {
            if (condition.wait_until(lock, deadline) == std::cv_status::timeout && !signalled) {
                timedOut = true;
            }
        }
    }
    signalled = false;
    return true;
}

void TimeoutSignal::signal() {
    std::lock_guard lock(mutex);
    signalled = true;
    condition.notify_one();
}

void TimeoutSignal::stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    condition.notify_one();
}
