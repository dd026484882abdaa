/*
 * Tests reading the time, printing into fixed buffers and measuring elapsed time. FakeTime and
 * FakeMonotonicClock replace the clocks for the length of a scope, which makes the values expected
 * inside it exact.
 */
#include "framework/time/CurrentTime.h"

#include "framework/time/FormatToBuffer.h"
#include "framework/time/PrecisionTimer.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(CurrentTimeTest, SystemClockWithoutSource) {
    // Holds only if no earlier test left a source in place.
    ASSERT_EQ(timeSource(), nullptr);
    const std::int64_t before = systemSeconds();
    const std::int64_t now = currentTime();
    // The reading is bracketed by two others, so a change of second in between does no harm.
    EXPECT_GE(now, before);
    EXPECT_LE(now, systemSeconds());
}

TEST(CurrentTimeTest, ReplacedSourceServesEveryReaderAndIsRestored) {
    {
        kivtest::FakeTime fake(1709209800);
        EXPECT_EQ(currentTime(), 1709209800);
        EXPECT_EQ(currentUtcTimeCompact(), "20240229T123000");
        fake.advance(90);
        EXPECT_EQ(currentTime(), 1709209890);
        fake.set(0);
        EXPECT_EQ(currentUtcTimeCompact(), "19700101T000000");
    }
    EXPECT_EQ(timeSource(), nullptr);
    EXPECT_GT(currentTime(), 1709209800);
}

TEST(FormatToBufferTest, CutsAtTheBufferAndAlwaysTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    formatToBuffer(buffer, sizeof buffer, "%s-%d", "abc", 12345);
    // Eight bytes hold seven characters and the terminator, so abc-12345 loses its last two
    // digits.
    EXPECT_STREQ(buffer, "abc-123");

    formatToBuffer(buffer, sizeof buffer, "%d", 42);
    EXPECT_STREQ(buffer, "42");

    // Filled again so that an untouched byte can be told from a written one: size 0 writes
    // nothing, size 1 only the terminator.
    std::memset(buffer, 'x', sizeof buffer);
    formatToBuffer(buffer, 0, "%d", 42);
    EXPECT_EQ(buffer[0], 'x');
    formatToBuffer(buffer, 1, "%d", 42);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    formatToBuffer(nullptr, 8, "%d", 42);
}

TEST(PrecisionTimerTest, ElapsedGrowsFromTheMarkAndNeverGoesNegative) {
    kivtest::FakeMonotonicClock clock;
    PrecisionTimer timer;
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
    clock.advance(std::chrono::milliseconds(5));
    const double first = timer.elapsedSeconds();
    EXPECT_DOUBLE_EQ(first, 0.005);
    EXPECT_EQ(timer.elapsedSeconds(), first);  // reading does not move the mark
    clock.advance(std::chrono::nanoseconds(999));
    // 5 ms and 999 ns are still 5000 whole microseconds.
    EXPECT_EQ(timer.elapsedSeconds(), first) << "whole microseconds";

    const std::int64_t mark = timer.restart();
    EXPECT_EQ(mark, clock.now().count());
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
    clock.set(clock.now() - std::chrono::seconds(1));
    EXPECT_EQ(timer.elapsedSeconds(), 0.0) << "a clock behind the mark gives no negative time";
    // Goes from one second behind the mark to one second past it.
    clock.advance(std::chrono::seconds(2));
    EXPECT_GT(timer.restart(), mark);
}

}  // namespace
