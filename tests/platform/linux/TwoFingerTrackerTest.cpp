/*
 * Checks the finger bookkeeping on its own, without SDL events. Each call may return a gesture,
 * and none is expected until a second finger is down.
 */
#include "platform/linux/TwoFingerTracker.h"

#include <gtest/gtest.h>

#include <optional>

using kivplatform::TwoFingerTracker;

namespace {

TEST(TwoFingerTracker, UnknownAndRepeatedFingersChangeNothing) {
    TwoFingerTracker tracker;
    EXPECT_FALSE(tracker.up(5, 0, 0).has_value()) << "an up without a down";
    EXPECT_FALSE(tracker.move(5, 0, 0).has_value());
    EXPECT_FALSE(tracker.down(1, 1, 1).has_value());
    // Finger 1 moves to 2,2 instead of counting twice, which is why x1 is 2 in the gesture below.
    EXPECT_FALSE(tracker.down(1, 2, 2).has_value()) << "the same finger again is a move";
    EXPECT_EQ(tracker.fingerCount(), 1U);
    const std::optional<TouchGesture> two = tracker.down(2, 10, 20);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->phase, 1);
    EXPECT_EQ(two->x1, 2);
    EXPECT_EQ(two->y2, 20);
    EXPECT_EQ(two->distance, 0) << "left to the handler";
}

// A lost finger-up would otherwise let the list grow without end; after 100 different fingers at
// most 10 may be remembered.
TEST(TwoFingerTracker, FingersThatNeverLiftAreBounded) {
    TwoFingerTracker tracker;
    for (int finger = 0; finger < 100; ++finger) {
        tracker.down(finger, finger, 0);
    }
    EXPECT_LE(tracker.fingerCount(), 10U);
}

}  // namespace
