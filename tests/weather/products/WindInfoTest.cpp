/*
 * Checks that setArea() brings the west bound into 0 to 360 and moves the east bound to follow it,
 * and that a new WindInfo is empty.
 */
#include "weather/products/WindInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(WindInfoTest, TheSnappedAreaRunsEastwardFromWestWithinOneTurnAndABit) {
    struct Case {
        double west;
        double east;
        double storedWest;
        double storedEast;
    };
    // West -725 gains three turns and becomes 355; east keeps its distance of 25 and becomes 380,
    // beyond 360. For 170 to -170 the east bound gains one turn, 190, so it stays east of west.
    for (const Case c : {Case{-10, 10, 350, 370}, Case{10, 40, 10, 40}, Case{170, -170, 170, 190},
                         Case{-725, -700, 355, 380}, Case{360, 380, 0, 20}, Case{-190, -170, 170, 190}}) {
        WindInfo info;
        info.setArea(-5, c.west, 5, c.east);
        EXPECT_DOUBLE_EQ(info.west, c.storedWest) << c.west << ".." << c.east;
        EXPECT_DOUBLE_EQ(info.east, c.storedEast) << c.west << ".." << c.east;
        EXPECT_EQ(info.south, -5.0);
        EXPECT_EQ(info.north, 5.0);
    }
}

TEST(WindInfoTest, ANewQueryIsEmpty) {
    const WindInfo info;
    EXPECT_EQ(info.south, 0.0);
    EXPECT_EQ(info.east, 0.0);
    EXPECT_TRUE(info.speeds.empty());
    EXPECT_TRUE(info.directions.empty());
    EXPECT_EQ(info.rows, 0);
    EXPECT_EQ(info.columns, 0);
}

}  // namespace
