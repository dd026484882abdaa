/*
 * Tests the replaceable time source behind the monotonic clock functions and the timer built on
 * them. A fake clock takes over as the source while it lives, so the free functions and
 * PrecisionTimer read its time, and its end of life puts the previous source back.
 */
#include "framework/time/MonotonicClock.h"
#include "framework/time/PrecisionTimer.h"
#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(MonotonicClockTest, SteadyClockUnlessReplaced) {
    ASSERT_EQ(monotonicSource(), nullptr);
    const std::int64_t first = monotonicNanoseconds();
    EXPECT_GE(monotonicNanoseconds(), first);
    EXPECT_EQ(monotonicMilliseconds() / 1000, monotonicNanoseconds() / 1'000'000'000);
}

TEST(MonotonicClockTest, FakeClockStandsStillUntilMovedAndRestoresThePreviousSource) {
    {
        kivtest::FakeMonotonicClock clock(5s);
        EXPECT_EQ(monotonicNanoseconds(), 5'000'000'000);
        EXPECT_EQ(monotonicNanoseconds(), 5'000'000'000);
        clock.advance(1500us);
        EXPECT_EQ(monotonicNanoseconds(), 5'001'500'000);
        // 5001.5 ms is cut, not rounded. The half is kept underneath: 250 ms more makes 5251.5,
        // read as 5251.
        EXPECT_EQ(monotonicMilliseconds(), 5001);
        clock.advanceSeconds(0.25);
        EXPECT_EQ(clock.nowMilliseconds(), 5251);
        clock.set(7ms);
        EXPECT_EQ(monotonicMilliseconds(), 7);
    }
    EXPECT_EQ(monotonicSource(), nullptr);
}

TEST(MonotonicClockTest, PrecisionTimerReadsTheSeamInWholeMicroseconds) {
    kivtest::FakeMonotonicClock clock;
    // The timer must come after the fake clock, so that its start is taken from the fake.
    PrecisionTimer timer;
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
    clock.advance(1234567ns);
    // 1234567 ns is cut to 1234 whole microseconds.
    EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), 0.001234);
    EXPECT_EQ(timer.restart(), clock.now().count());
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
    clock.advance(2s);
    EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), 2.0);
    // A clock that went back reads as no time at all.
    clock.advance(-3s);
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
}

}  // namespace
