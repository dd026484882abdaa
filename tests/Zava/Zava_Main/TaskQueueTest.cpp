/*
 * Checks the order in which queued tasks run and how a time budget of 1000 ms splits them over
 * several passes. In the fixture, tasks advance a fake clock themselves, so the elapsed time at
 * every check is exact and no test sleeps. Each pass drains from the front until the elapsed time
 * is over the budget, and what is left waits for the next runPending. The last test leaves the
 * fake clock out and posts from real threads while the test thread drains.
 */
#include "Zava/Zava_Main/TaskQueue.h"

#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class TaskQueueTest : public ::testing::Test {
protected:
    // Declared before the queue, so the clock is constructed first and destroyed last.
    kivtest::FakeMonotonicClock clock;
    TaskQueue queue{1000};
    std::vector<std::string> ran;

    /// A task that takes the given time on the fake clock.
    TaskQueue::Task lasting(std::string name, std::chrono::milliseconds duration) {
        // The task captures the fixture by pointer, so it must not outlive the test. The name is
        // recorded before the clock moves.
        return [this, name, duration] {
            ran.push_back(name);
            clock.advance(duration);
        };
    }
};

TEST_F(TaskQueueTest, AnEmptyQueueRunsNothing) {
    queue.runPending();
    EXPECT_EQ(queue.size(), 0U);
}

TEST_F(TaskQueueTest, TheBudgetEndsThePassAfterTheTaskThatCrossesIt) {
    for (int i = 0; i < 6; ++i) {
        queue.post(lasting("t" + std::to_string(i), 300ms));
    }
    queue.runPending();
    // Checks see 0, 300, 600 and 900 ms; the fourth task takes the pass to 1200.
    EXPECT_EQ(ran, (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5"}));
}

TEST_F(TaskQueueTest, ThreeTasksOf600MsTakeTwoFrames) {
    for (const char* name : {"a", "b", "c"}) {
        queue.post(lasting(name, 600ms));
    }
    // The checks see 0 and 600 ms, so "a" and "b" run; at 1200 ms the pass ends with "c" still
    // queued.
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(queue.size(), 1U);
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TaskQueueTest, AtExactlyTheBudgetOneMoreTaskRuns) {
    // The pass ends above the budget, not at it: after "a" the clock reads exactly 1000 ms and "b"
    // still runs, which makes 1001 ms and leaves "c" waiting.
    queue.post(lasting("a", 1000ms));
    queue.post(lasting("b", 1ms));
    queue.post(lasting("c", 0ms));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TaskQueueTest, TheFirstTaskAlwaysRunsEvenWhenItTakesLongerThanTheBudget) {
    // The check before the first task sees 0 ms, so a task of any length gets its turn and can't
    // block the queue forever.
    queue.post(lasting("long", 5000ms));
    queue.post(lasting("next", 0ms));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"long"}));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"long", "next"}));
}

TEST_F(TaskQueueTest, ATaskMayPostAndThePostedTaskRunsInTheSamePassWithinTheBudget) {
    queue.post([this] {
        ran.push_back("outer");
        // Posting from inside a running task has to work while runPending is still on the stack.
        // The new task goes to the back, behind "second".
        queue.post([this] { ran.push_back("inner"); });
    });
    queue.post(lasting("second", 0ms));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "second", "inner"}));
}

TEST_F(TaskQueueTest, ATaskPostedAfterTheBudgetWaitsForTheNextFrame) {
    queue.post([this] {
        ran.push_back("outer");
        // 1001 ms is the first whole millisecond over the budget, so "inner" stays queued although
        // it was posted during the pass.
        clock.advance(1001ms);
        queue.post([this] { ran.push_back("inner"); });
    });
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TaskQueueTest, AThrowingTaskIsGoneAndTheRestStayQueuedInOrder) {
    queue.post(lasting("a", 0ms));
    // The throwing task must leave the queue even though it failed; if it stayed at the front,
    // each later pass would throw again and "b" and "c" would never run.
    queue.post([] { throw std::runtime_error("task failed"); });
    queue.post(lasting("b", 0ms));
    queue.post(lasting("c", 0ms));
    EXPECT_THROW(queue.runPending(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    EXPECT_EQ(queue.size(), 2U);
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TaskQueueTest, AnEmptyCallableIsDropped) {
    // Calling an empty std::function throws std::bad_function_call, so post drops it instead of
    // leaving it for a pass to hit.
    queue.post(TaskQueue::Task());
    EXPECT_EQ(queue.size(), 0U);
    queue.runPending();
}

TEST(TaskQueueThreads, TasksPostedFromManyThreadsRunOnceEachInPerThreadOrder) {
    constexpr int kThreads = 8;
    constexpr int kTasksPerThread = 10'000;
    TaskQueue queue(1000);
    // Only the running thread touches these, so no lock: a task that ran on
    // another thread would show up as a data race under ThreadSanitizer.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The thread number is captured by value because the loop changes it while the posters are
        // running.
        posters.emplace_back([&, thread] {
            for (int i = 0; i < kTasksPerThread; ++i) {
                queue.post([&seen, &total, thread, i] {
                    seen[static_cast<std::size_t>(thread)].push_back(i);
                    ++total;
                });
            }
        });
    }
    // A lost task would keep the total short forever; the deadline turns that into a failed
    // assertion instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (total.load() < kThreads * kTasksPerThread && std::chrono::steady_clock::now() < deadline) {
        queue.runPending();
    }
    // After the joins no more posts can arrive, so the pass below sees whatever was still queued.
    for (auto& poster : posters) {
        poster.join();
    }
    queue.runPending();
    ASSERT_EQ(total.load(), kThreads * kTasksPerThread);
    for (const auto& values : seen) {
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kTasksPerThread));
        for (int i = 0; i < kTasksPerThread; ++i) {
            // Comparing value i with position i catches a lost, repeated or reordered task within
            // one poster; the order between posters is left open.
            ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
        }
    }
}

}  // namespace
