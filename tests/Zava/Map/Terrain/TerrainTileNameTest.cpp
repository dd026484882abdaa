/*
 * Checks the conversion of terrain area names such as W140N90 into the latitude and longitude of
 * their north-west corner, the refusal of other names, and the built-in area list. The last test
 * feeds that list through the parser, so it depends on both.
 */
#include "Zava/Map/Terrain/TerrainTileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TerrainTileName, AreaNamesGiveTheirNorthWestCorner) {
    struct Case {
        std::string name;
        int latitude;
        int longitude;
    };
    const std::vector<Case> cases = {
        {"E140S10", -10, 140}, {"W140N90", 90, -140}, {"W180S10", -10, -180},
        {"E020N40", 40, 20},   {"W020S10", -10, -20}, {"E100N90", 90, 100},
    };
    for (const Case& c : cases) {
        int latitude = 0;
        int longitude = 0;
        ASSERT_TRUE(parseTerrainTileName(c.name, latitude, longitude)) << c.name;
        EXPECT_EQ(latitude, c.latitude) << c.name;
        EXPECT_EQ(longitude, c.longitude) << c.name;
    }
}

TEST(TerrainTileName, OtherNamesAreRefusedAndLeaveTheOutputs) {
    for (const std::string name : {"", "E140", "E140S1", "E140S100", "X140S10", "E140X10", "E1A0S10", "e140s10",
                                   "E180N90", "W140N30", "W140N90 ", "../W140N90"}) {
        int latitude = 7;
        // Start values that no refusal may touch. E180N90 and W140N30 have the right letters and
        // digit counts, yet must be refused too.
        int longitude = 8;
        EXPECT_FALSE(parseTerrainTileName(name, latitude, longitude)) << name;
        EXPECT_EQ(latitude, 7);
        EXPECT_EQ(longitude, 8);
    }
}

TEST(TerrainTileName, TheAreasCoverTheWorldFrom90To60SouthWithoutOverlap) {
    // Counts hits on a grid of 10-degree cells, 36 columns by 15 rows; 0 would be a gap, 2 an
    // overlap.
    std::vector<int> covered(36 * 15, 0);
    for (const char* name : terrainTileAreaNames()) {
        int latitude = 0;
        int longitude = 0;
        ASSERT_TRUE(parseTerrainTileName(name, latitude, longitude)) << name;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 5; ++row) {
                // W180S10 gives columns 0 to 3 and, from (90 + 10) / 10, rows 10 to 14, the last
                // ones.
                const int x = (longitude + 180) / 10 + column;
                const int y = (90 - latitude) / 10 + row;
                ASSERT_LT(x, 36);
                ASSERT_LT(y, 15);
                ++covered[static_cast<std::size_t>(y * 36 + x)];
            }
        }
    }
    for (const int count : covered) {
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
