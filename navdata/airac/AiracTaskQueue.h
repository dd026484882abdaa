#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace nav {

/// The work list of the AIRAC worker thread: first in, first out, with room at the front for
/// the stop request so that nothing queued behind it runs.
class AiracTaskQueue {
public:
    using Task = std::function<void()>;

    void push(Task task);
    void pushFront(Task task);
    /// The front task, waiting at most the given time for one.
    std::optional<Task> waitFor(std::chrono::milliseconds timeout);
    std::optional<Task> tryPop();
    void clear();

private:
    void signalWhenFirst(std::unique_lock<std::mutex>& lock);

    std::mutex mMutex;
    std::condition_variable mCondition;
    std::deque<Task> mTasks;
};

}  // namespace nav
