/*
 * Tests the worker thread that an owner stops by request and then joins. Poller plays such an
 * owner: its loop counts a pass, sleeps and looks at the stop flag again. The order requestStop,
 * then join matters, since a join without a request returns without waiting, and a worker counts
 * as running until it is joined, even if its body has ended.
 */
#include "framework/threads/InterruptibleThread.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

/// A periodic owner in the shape every service uses.
class Poller {
public:
    // Ends the loop while the members it uses still exist.
    ~Poller() {
        mWorker.requestStop();
        mWorker.join();
    }
    bool startUpdates(std::int32_t periodMicros) {
        // start refuses a worker that has not been joined, so a restart has to go through both
        // steps; on an idle worker they do nothing.
        mWorker.requestStop();
        mWorker.join();
        // Only the object and the period are passed; loop's second parameter is filled in by
        // start.
        return mWorker.start(&Poller::loop, this, periodMicros);
    }
    void stopUpdates() { mWorker.requestStop(); }
    void loop(std::int32_t periodMicros, Poller*) {
        while (!mWorker.isStopRequested()) {
            ++passes;
            mWorker.sleep(periodMicros);
        }
    }

    std::atomic<int> passes{0};
    InterruptibleThread mWorker;
};

using kivtest::eventually;

TEST(InterruptibleThreadTest, StopDuringLongSleepEndsWithinOneSlice) {
    Poller poller;
    ASSERT_TRUE(poller.startUpdates(300 * 1000000));
    // passes goes up just before the sleep, so 1 means the loop is in its 300-second sleep or
    // about to enter it.
    ASSERT_TRUE(eventually([&] { return poller.passes.load() == 1; }));
    const auto begin = Clock::now();
    poller.stopUpdates();
    poller.mWorker.join();
    EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(150));
    EXPECT_FALSE(poller.mWorker.isRunning());
}

TEST(InterruptibleThreadTest, StartWhileRunningIsRefusedAndRestartWorksAfterJoin) {
    Poller poller;
    ASSERT_TRUE(poller.startUpdates(1000000));
    EXPECT_FALSE(poller.mWorker.start([] {}));
    ASSERT_TRUE(poller.startUpdates(1000000));  // stops, joins and starts again
    EXPECT_TRUE(poller.mWorker.isRunning());
    EXPECT_FALSE(poller.mWorker.isStopRequested());
}

TEST(InterruptibleThreadTest, StopAndJoinOnIdleWorkerDoNothing) {
    InterruptibleThread worker;
    worker.requestStop();
    // A stop asked of an idle worker is not remembered.
    EXPECT_FALSE(worker.isStopRequested());
    worker.join();
    EXPECT_FALSE(worker.isRunning());
}

TEST(InterruptibleThreadTest, JoinWithoutStopRequestDoesNotWait) {
    std::atomic<bool> release{false};
    InterruptibleThread worker;
    ASSERT_TRUE(worker.start([&] { eventually([&] { return release.load(); }); }));
    worker.join();  // never asked to stop: returns at once
    EXPECT_TRUE(worker.isRunning());
    // Lets the body finish; worker is destroyed before release, which the body reads.
    release = true;
}

TEST(InterruptibleThreadTest, EndedWorkerStaysRunningUntilJoined) {
    std::atomic<bool> done{false};
    InterruptibleThread worker;
    ASSERT_TRUE(worker.start([&] { done = true; }));
    ASSERT_TRUE(eventually([&] { return done.load(); }));
    EXPECT_FALSE(worker.start([] {}));
    worker.requestStop();
    worker.join();
    EXPECT_TRUE(worker.start([] {}));
}

TEST(InterruptibleThreadTest, SubMillisecondPeriodRepeatsWithoutPause) {
    Poller poller;
    // A thousand sleeps of 50 microseconds add up to 50 ms; rounded up to a millisecond each, they
    // would take a second.
    ASSERT_TRUE(poller.startUpdates(50));
    EXPECT_TRUE(eventually([&] { return poller.passes.load() > 1000; }));
}

TEST(InterruptibleThreadTest, DestructorStopsAndJoinsARunningWorker) {
    std::atomic<bool> ended{false};
    {
        auto worker = std::make_unique<InterruptibleThread>();
        InterruptibleThread* raw = worker.get();
        ASSERT_TRUE(worker->start([raw, &ended] {
            while (!raw->isStopRequested()) {
                raw->sleep(60 * 1000000);
            }
            ended = true;
        }));
        // Without this wait the destructor could run before the 60-second sleep has begun, and the
        // test would not show that it is cut short.
        ASSERT_TRUE(eventually([&] { return raw->sleepsBegun() == 1; }));
    }
    EXPECT_TRUE(ended.load());
}

TEST(InterruptibleThreadTest, EachWorkerCountsItsSleepsAndTellsWhenItsBodyHasReturned) {
    InterruptibleThread worker;
    std::promise<void> finish;
    std::shared_future<void> finished = finish.get_future().share();
    ASSERT_TRUE(worker.start([&worker, finished] {
        worker.sleep(1000);
        worker.sleep(1000);
        // Holds the body open until the test has seen that two begun sleeps are not yet an end.
        finished.wait();
    }));
    ASSERT_TRUE(eventually([&] { return worker.sleepsBegun() == 2; }));
    EXPECT_FALSE(worker.hasEnded());
    finish.set_value();
    ASSERT_TRUE(eventually([&] { return worker.hasEnded(); }));
    EXPECT_TRUE(worker.isRunning()) << "ended is not joined";
    worker.requestStop();
    worker.join();

    ASSERT_TRUE(worker.start([] {}));
    ASSERT_TRUE(eventually([&] { return worker.hasEnded(); }));
    EXPECT_EQ(worker.sleepsBegun(), 0u) << "a new worker starts its own count";
}

TEST(InterruptibleThreadTest, SleepWithoutStopLastsThePeriod) {
    InterruptibleThread worker;
    const auto begin = Clock::now();
    worker.sleep(30000);
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(30));
    worker.sleep(0);
    worker.sleep(-5);
}

}  // namespace
