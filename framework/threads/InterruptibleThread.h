#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// One worker thread of a service, owned as a member: the owner supplies the loop
/// body, the worker supplies the thread, the stop flag and a sleep that a stop
/// request cuts short.
///
/// Owners follow one pattern: start = requestStop, join, start; stop = requestStop;
/// destruction = requestStop, join. The destructor does the same itself, so a
/// worker is never left running behind its owner whatever the owner forgot.
class InterruptibleThread {
public:
    InterruptibleThread() = default;
    InterruptibleThread(const InterruptibleThread&) = delete;
    InterruptibleThread& operator=(const InterruptibleThread&) = delete;
    /// Requests a stop and joins a worker that is still there. The body must
    /// therefore not need the owner's members that are already destroyed: owners
    /// stop and join in their own destructor first.
    virtual ~InterruptibleThread();

    /// Launches a new thread running body when no worker is running (a worker
    /// that ended but was not joined still counts). False when one is.
    bool start(std::function<void()> body);

    /// Convenience for the periodic owners: (owner->*method)(periodMicros, owner).
    template <typename Owner>
    bool start(void (Owner::*method)(std::int32_t, Owner*), Owner* owner, std::int32_t periodMicros) {
        return start([method, owner, periodMicros] { (owner->*method)(periodMicros, owner); });
    }
    template <typename Owner>
    bool start(void (Owner::*method)(), Owner* owner) {
        return start([method, owner] { (owner->*method)(); });
    }

    /// Sets the stop flag when a worker is running; does not wait.
    void requestStop();
    bool isStopRequested() const;
    /// Joins the worker when a stop was requested and a worker is running;
    /// otherwise returns at once. Must not be called from the worker itself.
    void join();
    /// True from start until join.
    bool isRunning() const;

    /// Sleeps periodMicros in slices of at most 100 ms, returning as soon as a
    /// stop is requested. Each slice is whole milliseconds, so a remainder under
    /// 1 ms does not sleep.
    void sleep(std::int64_t periodMicros);

    static constexpr std::int64_t kSliceMicros = 100000;

    /// Calls of sleep by the current worker since its start: a periodic body sleeps
    /// after each pass, so a caller can tell that a pass has ended without waiting
    /// for time to pass.
    std::size_t sleepsBegun() const;
    /// The current worker's body has returned (it may not be joined yet).
    bool hasEnded() const;

private:
    // Shared with the worker thread, which may outlive its owner (see the destructor).
    struct Progress {
        std::atomic<std::size_t> sleepsBegun{0};
        std::atomic<bool> ended{false};
    };
    std::shared_ptr<Progress> progress() const;

    std::shared_ptr<Progress> mProgress = std::make_shared<Progress>();
    bool mStopRequested = false;
    bool mRunning = false;
    mutable std::recursive_mutex mMutex;
    std::thread mWorker;
    // Only to wake a sleeping worker at once; the flags stay under mMutex.
    std::mutex mWakeMutex;
    std::condition_variable mWake;
};
