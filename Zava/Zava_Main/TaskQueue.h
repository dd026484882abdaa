#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

/// Work that other threads hand to the GUI thread: any thread posts, the GUI
/// thread runs the tasks at the start of each frame until the time budget is
/// spent, in posting order.
class TaskQueue {
public:
    using Task = std::function<void()>;

    explicit TaskQueue(std::int64_t budgetMs);
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    /// Any thread. An empty callable is dropped: it could not be run.
    void post(Task task);
    /// GUI thread. The first task always runs; each further one only while no
    /// more than the budget has passed on the monotonic clock. Tasks run without
    /// the lock, so they may post; what they post runs in this pass while the
    /// budget lasts. An exception from a task propagates; the task is gone and
    /// the ones behind it stay queued in order.
    void runPending();

    /// Tasks not yet run.
    std::size_t size() const;

private:
    const std::int64_t mBudgetMs;
    mutable std::mutex mMutex;
    std::deque<Task> mTasks;
};
