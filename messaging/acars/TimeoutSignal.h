#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

/// A one-shot signal that a waiter can wait for with a time-out. The owner
/// sets and clears the flags itself under `mutex`; the flags are public for
/// that reason.
class TimeoutSignal {
public:
    TimeoutSignal() = default;
    TimeoutSignal(const TimeoutSignal&) = delete;
    TimeoutSignal& operator=(const TimeoutSignal&) = delete;

    /// Waits until signalled, stopped or `timeout` has passed (0 or less times
    /// out at once), then clears the signalled flag. `timedOut` tells afterwards
    /// whether the wait ran out. Always true.
    bool waitFor(std::chrono::microseconds timeout);

    /// Sets the signalled flag and wakes the waiter.
    void signal();

    /// Sets the stop flag and wakes one waiter; later waits return at once.
    void stop();

    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
    bool stopped = false;
    bool timedOut = false;
};
