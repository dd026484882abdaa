/*
 * Pins a grid of 12 columns by 8 rows: which tile a position falls in, how indexes become ids such
 * as "26-6" and back, and which ids a box or a route corridor collects. An id reads as a 2, the
 * row, a dash and the column, so the row comes first in the text although the calls take the
 * column first. The last test covers ids cut out of file names and the splitting of comma lists.
 */
#include "flightplan/geodesy/TileIds.h"

#include "flightplan/geodesy/Geodesy.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zuz::com {
namespace {

// Six characters hold the longest id, such as "27-11", and its terminator. The returned string is
// a copy, so the local buffer may go.
std::string idOf(double lat, double lon) {
    char buffer[6];
    tileIdOfPosition(lat, lon, buffer);
    return buffer;
}

TEST(TileIdsTest, PositionsToTiles) {
    // Columns are 30 degrees wide and start at 174 east: 173.9 is column 11, 174.0 column 0,
    // -156.0 column 1. Rows are 20 degrees high between 60 south and 60 north; the first and last
    // take the rest up to the poles.
    const std::tuple<double, double, int, int> cases[] = {
        {60.0, 0, 9 - 3, 7}, {59.9, 0, 6, 6}, {-90, 0, 6, 0}, {90, 0, 6, 7}, {-60.0, 0, 6, 1}, {-60.1, 0, 6, 0},
        {0, 174.0, 0, 4},    {0, 173.9, 11, 4}, {0, -180, 0, 4}, {0, 180, 0, 4}, {0, 540, 0, 4}, {0, -156.0, 1, 4},
        {0, -156.1, 0, 4},   {47.5, 8.5, 6, 6},
    };
    for (const auto& [lat, lon, column, row] : cases) {
        int c = -1, r = -1;
        tileIndexesOfPosition(lat, lon, c, r);
        EXPECT_EQ(c, column) << lat << "," << lon;
        EXPECT_EQ(r, row) << lat << "," << lon;
    }
    EXPECT_EQ(idOf(47.5, 8.5), "26-6");
    int c = -1, r = -1;
    // NaN and infinity name no place, yet the indexes must still be usable ones.
    tileIndexesOfPosition(std::nan(""), INFINITY, c, r);
    EXPECT_TRUE(isTileInGrid(c, r));
}

TEST(TileIdsTest, IdsAndIndexes) {
    kivtest::CapturingLogWriter log;
    char buffer[6] = "xxxxx";
    EXPECT_EQ(TileIndexesToTileId(11, 7, buffer), 5);
    EXPECT_STREQ(buffer, "27-11");
    // The buffer still holds "27-11" here, so the empty string shows that a refusal overwrites it.
    EXPECT_EQ(TileIndexesToTileId(12, 0, buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(log.contains("TileIndexesToTileId: col or row is out of range.\n"));
    EXPECT_EQ(TileIndexesToTileId(-1, 3, buffer), 0);
    EXPECT_EQ(TileIndexesToTileId(3, 8, buffer), 0);
    EXPECT_EQ(TileIndexesToTileId(3, 3, nullptr), 0);

    int column = -1, row = -1;
    EXPECT_TRUE(TileIdToTileIndexes("23-7abc", column, row));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 7);
    EXPECT_TRUE(TileIdToTileIndexes("2 3- 7", column, row));
    // Reading an id does not check the grid: 99 comes back as the row although the last row is 7.
    EXPECT_TRUE(TileIdToTileIndexes("299-99", column, row));
    EXPECT_EQ(row, 99);
    for (const char* bad : {"13-7", "23", "23-", "23_7", "2x-1", "", "299999999999-1"}) {
        EXPECT_FALSE(TileIdToTileIndexes(bad, column, row)) << bad;
    }
    EXPECT_FALSE(TileIdToTileIndexes(nullptr, column, row));
}

TEST(TileIdsTest, BoxesAcrossTheAntimeridian) {
    std::vector<std::string> ids;
    addBoxTileIds(ids, 5, 170, 5, -170);
    EXPECT_EQ(ids, (std::vector<std::string>{"24-11", "24-0"}));
    // Adding the same box again must not repeat ids already in the list.
    addBoxTileIds(ids, 5, 170, 5, -170);
    EXPECT_EQ(ids.size(), 2u);
    ids.clear();
    addBoxTileIds(ids, 45, -10, 25, 20);  // north below south is swapped
    EXPECT_EQ(ids, (std::vector<std::string>{"25-5", "25-6", "26-5", "26-6"}));
    ids.clear();
    // Latitudes beyond the poles are held to the outer rows, which gives 12 times 8 tiles.
    addBoxTileIds(ids, -95, -180, 95, 173);  // the whole world
    EXPECT_EQ(ids.size(), 96u);
}

TEST(TileIdsTest, RouteCorridors) {
    std::vector<std::string> ids = {"stale"};
    EXPECT_FALSE(routeCorridorTileIds({LatLon(50, 8)}, ids, 10));
    EXPECT_TRUE(ids.empty());

    // Frankfurt to New York stays in row 6 and crosses columns 6 to 3.
    ASSERT_TRUE(routeCorridorTileIds({LatLon(50.03, 8.57), LatLon(40.64, -73.78)}, ids, 10));
    EXPECT_EQ(ids, (std::vector<std::string>{"26-6", "26-5", "26-4", "26-3"}));
    for (const char* id : {"26-6", "26-3"}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    }
    for (const std::string& id : ids) {
        int column = 0, row = 0;
        ASSERT_TRUE(TileIdToTileIndexes(id.c_str(), column, row));
        EXPECT_EQ(row, 6) << id;
    }

    // A short leg across the antimeridian touches columns 11 and 0 only.
    ASSERT_TRUE(routeCorridorTileIds({LatLon(10, 173.5), LatLon(10, -179)}, ids, 10));
    EXPECT_EQ(ids, (std::vector<std::string>{"24-11", "24-0"}));

    // The corridor's half-width reaches a neighbouring row.
    ASSERT_TRUE(routeCorridorTileIds({LatLon(39.9, 10), LatLon(39.9, 10.1)}, ids, 10));
    // Both points lie in row 5, a tenth of a degree below its edge at 40.
    EXPECT_EQ(ids, (std::vector<std::string>{"25-6", "26-6"}));
}

TEST(TileIdsTest, FileNamesAndCommaLists) {
    EXPECT_EQ(tileIdFromFileName("P_23-7_X.wdp"), "23-7");
    EXPECT_EQ(tileIdFromFileName("MetRadar_24-1_20231114221320.wdp"), "24-1");
    EXPECT_EQ(tileIdFromFileName("P.wdp"), "1-1");
    EXPECT_EQ(tileIdFromFileName("P_"), "1-1");
    // Without an underscore or a dot after it, the id is not taken.
    EXPECT_EQ(tileIdFromFileName("P_23-7"), "1-1");
    EXPECT_EQ(tileIdFromFileName("P_23-7.wdp"), "23-7");
    EXPECT_EQ(tileIdFromFileName("P_23-7_a_b.wdp"), "23-7");

    std::vector<std::string> items = {"old"};
    splitCommaList("a,b", items);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    splitCommaList("a,b,", items);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    splitCommaList("a,,b", items);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "", "b"}));
    // The empty item before the comma counts, the one after it does not.
    splitCommaList(",", items);
    EXPECT_EQ(items, (std::vector<std::string>{""}));
    splitCommaList("", items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace zuz::com
