/*
 * Tests a timer that calls a function on a thread of its own, after a start delay and then
 * periodically, or just once as a single shot. CallCounter supplies the callback and notifies
 * under its lock, so a test can wait for the n-th call and then look at the state, the log or the
 * elapsed time. TimedSignal takes the callback, the step it sleeps, the period and the single-shot
 * flag, with times in milliseconds. A counter is declared before its timer, so it outlives the
 * thread that calls it.
 */
#include "framework/threads/TimedSignal.h"

#include "framework/threads/ThreadUtils.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace ThreadUtils {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Counts callback calls and lets the test wait for the n-th one.
class CallCounter {
public:
    // The returned function holds this, so the counter has to outlive the timer. Thread id and
    // name are taken inside the call, since only there is the timer's thread the current one.
    std::function<void()> callback() {
        return [this] {
            std::lock_guard lock(mMutex);
            ++mCalls;
            mLastThread = std::this_thread::get_id();
            mLastName = currentThreadName();
            mChanged.notify_all();
        };
    }
    // Calls count from the counter's creation and are not reset: after waitFor(1), waitFor(2)
    // needs just one more.
    bool waitFor(int calls, std::chrono::milliseconds timeout = 1000ms) {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, timeout, [&] { return mCalls >= calls; });
    }
    int calls() const {
        std::lock_guard lock(mMutex);
        return mCalls;
    }
    std::thread::id lastThread() const {
        std::lock_guard lock(mMutex);
        return mLastThread;
    }
    std::string lastName() const {
        std::lock_guard lock(mMutex);
        return mLastName;
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    int mCalls = 0;
    std::thread::id mLastThread;
    std::string mLastName;
};

TEST(TimedSignalTest, NoDelayCallsAtOnceOnItsOwnNamedThread) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 500, 1000, false);
    const auto started = Clock::now();
    signal.start(0);
    ASSERT_TRUE(counter.waitFor(1));
    // A first call that waited for the 500 ms step would miss this limit.
    EXPECT_LT(Clock::now() - started, 300ms);
    EXPECT_NE(counter.lastThread(), std::this_thread::get_id());
    EXPECT_EQ(counter.lastName(), "TimedSignal::signalMain thread");
    EXPECT_EQ(signal.state(), TimedSignal::STATE_RUNNING);
    signal.stop();
    EXPECT_EQ(signal.state(), TimedSignal::STATE_STOPPED);
}

TEST(TimedSignalTest, PeriodicCallsComeOnePeriodPlusOneStepApart) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 20, false);
    const auto started = Clock::now();
    signal.start(10);
    ASSERT_TRUE(counter.waitFor(4));
    // First call after the delay, then every period + step: 10 + 3 * 25 ms at the least.
    EXPECT_GE(Clock::now() - started, 85ms);
    signal.stop();
    const int calls = counter.calls();
    // A timer still running would call again after about 25 ms, so 40 ms are enough to show it.
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(counter.calls(), calls);
}

TEST(TimedSignalTest, SingleShotStopsItselfAndCanRunAgain) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 10, 1000, true);
    const auto started = Clock::now();
    signal.start(40);
    ASSERT_TRUE(counter.waitFor(1));
    EXPECT_GE(Clock::now() - started, 40ms);
    // The counter goes up inside the callback, before the timer marks itself stopped, so the state
    // has to be waited for.
    EXPECT_TRUE(kivtest::eventually([&] { return signal.state() == TimedSignal::STATE_STOPPED; }));

    signal.start(0);
    ASSERT_TRUE(counter.waitFor(2));
    // A single shot that has stopped itself makes no further call.
    ASSERT_TRUE(kivtest::eventually([&] { return signal.state() == TimedSignal::STATE_STOPPED; }));
    EXPECT_EQ(counter.calls(), 2);
}

TEST(TimedSignalTest, StartingARunningTimerWarnsAndRestartsOnlyTheCountdown) {
    kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 100000, false);
    // Delay and period are both 100 seconds, so a call within waitFor's one second can come only
    // from the second start.
    signal.start(100000);
    signal.start(0);
    EXPECT_TRUE(log.contains("An attempt to start timer which is already running\n"));
    EXPECT_EQ(signal.state(), TimedSignal::STATE_RUNNING);
    EXPECT_TRUE(counter.waitFor(1));
}

TEST(TimedSignalTest, StoppingAStoppedTimerWarns) {
    kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 20, false);
    signal.stop();
    EXPECT_EQ(log.all(), "An attempt to stop stopped timer\n");
}

TEST(TimedSignalTest, TimePausedCountsTowardsTheNextCall) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 100000, false);
    signal.start(300);
    std::this_thread::sleep_for(20ms);
    signal.pause();
    EXPECT_EQ(signal.state(), TimedSignal::STATE_PAUSED);
    std::this_thread::sleep_for(350ms);
    // Some 370 ms have passed, more than the delay of 300, yet a paused timer holds the call back.
    EXPECT_EQ(counter.calls(), 0);

    // The pause outlasted the countdown, so the call is due at once rather than
    // after the ~280 ms left when it was paused.
    const auto resumed = Clock::now();
    signal.resume();
    ASSERT_TRUE(counter.waitFor(1));
    // Had the countdown stood still, the remaining 280 ms would exceed this limit.
    EXPECT_LT(Clock::now() - resumed, 200ms);
    EXPECT_EQ(signal.state(), TimedSignal::STATE_RUNNING);
}

TEST(TimedSignalTest, PauseAndResumeOutsideTheirStatesDoNothing) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 20, false);
    signal.resume();
    EXPECT_EQ(signal.state(), TimedSignal::STATE_STOPPED);
    signal.pause();
    EXPECT_EQ(signal.state(), TimedSignal::STATE_STOPPED);
    EXPECT_EQ(counter.calls(), 0);
}

TEST(TimedSignalTest, NewPeriodAppliesAfterTheCountdownInProgress) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 5, 20, false);
    signal.start(0);
    ASSERT_TRUE(counter.waitFor(1));
    signal.setPeriod(100000);
    // The 20 ms countdown already under way keeps its length; with the new period applied to it,
    // this would time out.
    ASSERT_TRUE(counter.waitFor(2, 500ms));
    // The countdown after the second call is the new period's: no call is due for a long time.
    ASSERT_TRUE(kivtest::eventually([&] { return signal.remainingMs() > 90000; }));
    EXPECT_EQ(counter.calls(), 2);
}

TEST(TimedSignalTest, StopWakesALongSleepAtOnce) {
    CallCounter counter;
    TimedSignal signal(counter.callback(), 60000, 60000, false);
    // The first call comes at once; after it the thread sleeps its minute-long step.
    signal.start(0);
    ASSERT_TRUE(counter.waitFor(1));
    const auto stopping = Clock::now();
    signal.stop();
    // Far below the step of a minute, so stop has to wake the thread rather than wait for it.
    EXPECT_LT(Clock::now() - stopping, 500ms);
}

TEST(TimedSignalTest, StopRacingTheEndOfASingleShotNeitherHangsNorLeaks) {
    // Four rounds show every mix: 0 stops and starts again, 1 does neither, 2 only stops, 3 only
    // starts again. Repeating them varies the moment at which stop meets the shot's own end.
    // Nothing is asserted; coming back from each round, destructor included, is the test.
    for (int i = 0; i < 200; ++i) {
        std::atomic<int> calls{0};
        TimedSignal signal([&calls] { ++calls; }, 1, 1, true);
        signal.start(0);
        if (i % 2 == 0) {
            signal.stop();
        }
        if (i % 3 == 0) {
            signal.start(0);
        }
    }
}

TEST(TimedSignalTest, DestroyingARunningOrPausedTimerJoinsItsThread) {
    CallCounter counter;
    {
        TimedSignal running(counter.callback(), 5, 5, false);
        running.start(0);
        ASSERT_TRUE(counter.waitFor(1));
    }
    const int calls = counter.calls();
    {
        TimedSignal paused(counter.callback(), 5, 100000, false);
        paused.start(100000);
        paused.pause();
    }
    // Twice the 10 ms between calls of the first timer, so a thread that outlived it would be
    // noticed.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(counter.calls(), calls);
}

TEST(TimedSignalTest, ThrowingCallbackIsLoggedAndTheTimerKeepsServing) {
    kivtest::CapturingLogWriter log(zuz::LOG_ERROR);
    CallCounter counter;
    auto count = counter.callback();
    TimedSignal signal(
        [&count] {
            // Counts before it throws, so a second call proves that the first exception did not
            // end the thread.
            count();
            throw std::runtime_error("bad tick");
        },
        2, 2, false);
    signal.start(0);
    EXPECT_TRUE(counter.waitFor(2));
    signal.stop();
    EXPECT_TRUE(log.contains("bad tick"));
}

TEST(TimedSignalTest, CallbackMayStopItsOwnTimerWithoutDeadlock) {
    CallCounter counter;
    auto count = counter.callback();
    std::unique_ptr<TimedSignal> signal;
    // The callback uses signal, so the pointer is declared first and filled here; start comes only
    // after it is set.
    signal = std::make_unique<TimedSignal>(
        [&] {
            count();
            // Runs on the timer's own thread, which cannot join itself.
            signal->stop();
        },
        2, 2, false);
    signal->start(0);
    ASSERT_TRUE(counter.waitFor(1));
    // Stopped from its callback, the loop ends after that call.
    ASSERT_TRUE(kivtest::eventually([&] { return signal->state() == TimedSignal::STATE_STOPPED; }));
    EXPECT_EQ(counter.calls(), 1);
    signal.reset();
}

}  // namespace
}  // namespace ThreadUtils
