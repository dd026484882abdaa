/*
 * Checks when a pass of the loop is due to draw a frame and how much time that frame reports, in
 * seconds. Without a redraw demand the wait must exceed 150 ms; with one, every pass draws. The
 * demand is a shared single instance, so the fixture destroys it before and after each test, and
 * time is moved by hand.
 */
#include "Zava/Map/Base/FramePacing.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "tests/support/FakeMonotonicClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class FramePacingTest : public ::testing::Test {
protected:
    void SetUp() override { RedrawDemand::destroyInstance(); }
    void TearDown() override { RedrawDemand::destroyInstance(); }

    kivtest::FakeMonotonicClock clock;
};

TEST_F(FramePacingTest, WithoutADemandAFrameIsDueOnceMoreThanTheIdlePeriodHasPassed) {
    FramePacing pacing;
    EXPECT_FALSE(pacing.takeDueFrame());
    clock.advance(150ms);
    EXPECT_FALSE(pacing.takeDueFrame()) << "exactly the idle period";
    clock.advance(10ms);
    const auto due = pacing.takeDueFrame();
    ASSERT_TRUE(due);
    // 150 + 10 ms: the refused call in between did not move the mark.
    EXPECT_NEAR(*due, 0.16, 1e-9);
    EXPECT_FALSE(pacing.takeDueFrame()) << "the mark moved";
}

TEST_F(FramePacingTest, ADemandMakesEveryPassAFrameUntilItExpires) {
    FramePacing pacing;
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    clock.advance(10ms);
    const auto due = pacing.takeDueFrame();
    ASSERT_TRUE(due);
    EXPECT_NEAR(*due, 0.01, 1e-9);
    clock.advance(400ms);
    EXPECT_TRUE(pacing.takeDueFrame());
    EXPECT_GT(RedrawDemand::instance().getLevel(), 0) << "not yet older than 500 ms";
    clock.advance(101ms);
    // The request is 10 + 400 + 101 = 511 ms old here. The demand still grants this frame and only
    // then expires.
    EXPECT_TRUE(pacing.takeDueFrame());
    EXPECT_EQ(RedrawDemand::instance().getLevel(), 0) << "expired with that frame";
    clock.advance(10ms);
    EXPECT_FALSE(pacing.takeDueFrame()) << "back to the idle period";
}

}  // namespace
