/*
 * Runs callables posted from any thread on the thread that calls runPending, oldest first. One
 * mutex guards the deque and is held only to add, take or count tasks, so a long task does not
 * block a poster.
 */
#include "Zava/Zava_Main/TaskQueue.h"

#include "framework/time/MonotonicClock.h"

#include <utility>

TaskQueue::TaskQueue(std::int64_t budgetMs) : mBudgetMs(budgetMs) {}

void TaskQueue::post(Task task) {
    if (!task) {
        return;
    }
    const std::lock_guard lock(mMutex);
    mTasks.push_back(std::move(task));
}

void TaskQueue::runPending() {
    const std::int64_t start = monotonicNanoseconds();
    for (;;) {
        // Declared outside the locked block so that the task runs, and is destroyed, after the
        // mutex is released.
        Task task;
        {
            const std::lock_guard lock(mMutex);
            if (mTasks.empty()) {
                return;
            }
            // Whole milliseconds, truncated: at exactly the budget one more task runs.
            const std::int64_t elapsedMs = (monotonicNanoseconds() - start) / 1'000'000;
            if (elapsedMs > mBudgetMs) {
                return;
            }
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }
        task();
    }
}

std::size_t TaskQueue::size() const {
    const std::lock_guard lock(mMutex);
    return mTasks.size();
}
