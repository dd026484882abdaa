/*
 * Pins down the arithmetic that turns map scale and route length into grid steps.
 */
#include "Zava/Map/Profile/ProfileScale.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileScaleTest, DistancePerStepIsRoundedToAReadableNumber) {
    struct Case {
        double raw;
        int rounded;
    };
    // Small values stop at 8, so 9.4 gives 8; larger ones go down to a multiple of five, and
    // anything below 1 becomes 1.
    for (const Case c : {Case{1.4, 1}, Case{0.2, 1}, Case{2.4, 2}, Case{7.6, 8}, Case{9.4, 8}, Case{12.7, 10},
                         Case{17.6, 15}, Case{99.0, 95}, Case{104.0, 100}, Case{1234.0, 1230}, Case{-3.0, 1}}) {
        EXPECT_EQ(ProfileScale::roundDistancePerStep(c.raw), c.rounded) << c.raw;
    }
}

TEST(ProfileScaleTest, StepCountIsTheSmallestEvenNumberBeyondTheRoute) {
    struct Case {
        double total;
        double step;
        int count;
    };
    // An exact fit still grows: 120 / 20 is 6, yet 8 is returned. A step of 0 gives the minimum of
    // 2.
    for (const Case c : {Case{123.0, 20.0, 8}, Case{120.0, 20.0, 8}, Case{100.0, 20.0, 6}, Case{0.0, 20.0, 2},
                         Case{19.0, 20.0, 2}, Case{5.0, 0.0, 2}}) {
        EXPECT_EQ(ProfileScale::evenStepCount(c.total, c.step), c.count) << c.total << " / " << c.step;
    }
}

TEST(ProfileScaleTest, TheMapScaleSetsMilesPerStepByTheLatitude) {
    // 100 pixels of 0.01 degrees: 60 NM on the equator, 30 NM at 60 degrees.
    EXPECT_EQ(ProfileScale::distancePerStepForMap(100, 0.0, 0.01), 60);
    // The cosine of 60 degrees halves the miles.
    EXPECT_EQ(ProfileScale::distancePerStepForMap(100, 60.0, 0.01), 30);
}

}  // namespace
