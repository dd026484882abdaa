/*
 * Hands tasks from pushing threads to a consumer through a deque guarded by one mutex; a push onto
 * an empty queue wakes the waiting consumer. Tasks are moved out, not run here.
 */
#include "navdata/airac/AiracTaskQueue.h"

namespace nav {

void AiracTaskQueue::push(Task task) {
    std::unique_lock lock(mMutex);
    mTasks.push_back(std::move(task));
    signalWhenFirst(lock);
}

void AiracTaskQueue::pushFront(Task task) {
    std::unique_lock lock(mMutex);
    mTasks.push_front(std::move(task));
    signalWhenFirst(lock);
}

void AiracTaskQueue::signalWhenFirst(std::unique_lock<std::mutex>& lock) {
    // The single consumer only sleeps on an empty queue, so one task is the only wake-up it needs.
    const bool first = mTasks.size() == 1;
    // The size is read before this unlock; the consumer woken afterwards need not wait for the
    // pusher's mutex.
    lock.unlock();
    if (first) {
        mCondition.notify_one();
    }
}

std::optional<AiracTaskQueue::Task> AiracTaskQueue::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mMutex);
    if (!mCondition.wait_for(lock, timeout, [this] { return !mTasks.empty(); })) {
        return std::nullopt;
    }
    Task task = std::move(mTasks.front());
    mTasks.pop_front();
    return task;
}

std::optional<AiracTaskQueue::Task> AiracTaskQueue::tryPop() {
    // The wait tests the queue before sleeping, so a zero timeout still yields a queued task.
    return waitFor(std::chrono::milliseconds(0));
}

void AiracTaskQueue::clear() {
    std::lock_guard lock(mMutex);
    mTasks.clear();
}

}  // namespace nav
