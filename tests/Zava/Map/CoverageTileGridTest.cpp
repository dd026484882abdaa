/*
 * Checks which tiles of a fixed world grid, 12 columns by 8 rows, the current view overlaps. An
 * update reads the view's centre, size and scale and stores the list, and a separate call copies
 * it out, so a copy is only as fresh as the last update. The map manager does such an update
 * itself when it moves. Destroying the grid or the manager empties the list.
 */
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class CoverageTileGridTest : public kivtest::MapFixture {
protected:
    // The update has to come first, because copying alone would return the list of an earlier
    // view.
    std::vector<CoverageTile> visibleTiles() {
        updateVisibleCoverageTiles();
        std::vector<CoverageTile> tiles;
        copyVisibleCoverageTiles(tiles);
        return tiles;
    }

    /// A view of 1000 x 500 pixels at exactly this many degrees per pixel.
    static void setView(double latitude, double longitude, double degreesPerPixel) {
        MapViewState& state = MapViewState::instance();
        state.setSize(1000, 500);
        state.setCenter(LatLon(latitude, longitude));
        state.setScale(degreesPerPixel);
        state.dropDegreesPerPixel();
    }
};

// Columns are 30 degrees wide and start at 174, so column 0 crosses the antimeridian and its east
// edge is written as 204. Column 1 continues at 204 - 360 = -156. Rows count from the south: the
// first and the last are 30 degrees high, the six between them 20.
TEST_F(CoverageTileGridTest, BoxesOfTheWorldGrid) {
    struct Case {
        int column;
        int row;
        LatLonBox box;
    };
    for (const Case& c : {Case{0, 0, LatLonBox(-90, 174, -60, 204)}, Case{1, 1, LatLonBox(-60, -156, -40, -126)},
                          Case{6, 4, LatLonBox(0, -6, 20, 24)}, Case{11, 7, LatLonBox(60, 144, 90, 174)},
                          Case{5, 3, LatLonBox(-20, -36, 0, -6)}, Case{7, 6, LatLonBox(40, 24, 60, 54)}}) {
        const LatLonBox box = coverageTileBox(c.column, c.row);
        EXPECT_EQ(box.south, c.box.south) << c.column << "/" << c.row;
        EXPECT_EQ(box.west, c.box.west) << c.column << "/" << c.row;
        EXPECT_EQ(box.north, c.box.north) << c.column << "/" << c.row;
        EXPECT_EQ(box.east, c.box.east) << c.column << "/" << c.row;
    }
}

TEST_F(CoverageTileGridTest, AWideViewListsEveryTileItTouchesColumnByColumn) {
    // Zoom 0 on the 339 mm display: 222 degrees across 1000 pixels, 111 high,
    // so longitudes -111..111 and latitudes -55.6..55.6.
    makeMap(1000, 500);
    manager->setZoom(0);
    std::vector<CoverageTile> expected;
    // Column 2 spans -126..-96 and column 9 spans 84..114, so they hold the view's edges at -111
    // and 111. Likewise row 1 is -60..-40 and row 6 is 40..60.
    for (int column = 2; column <= 9; ++column) {
        for (int row = 1; row <= 6; ++row) {
            expected.emplace_back(column, row);
        }
    }
    EXPECT_EQ(visibleTiles(), expected);
}

TEST_F(CoverageTileGridTest, TheColumnAcrossTheAntimeridianIsOneTile) {
    setView(0.0, 180.0, 0.02);  // longitudes 170..190, latitudes -5..5
    // The list is ordered by column number, not from west to east: column 11 (144..174) lies west
    // of column 0 (174..204) but comes last.
    EXPECT_EQ(visibleTiles(), (std::vector<CoverageTile>{{0, 3}, {0, 4}, {11, 3}, {11, 4}}));
    setView(0.0, -170.0, 0.02);  // longitudes -180..-160: column 0 only
    // -180..-160 is the same as 180..200, which lies wholly inside 174..204.
    EXPECT_EQ(visibleTiles(), (std::vector<CoverageTile>{{0, 3}, {0, 4}}));
}

TEST_F(CoverageTileGridTest, ATileThatOnlyTouchesTheViewEdgeIsNotVisible) {
    // Longitudes 24..274, latitudes -62.5..62.5 at a quarter degree per pixel:
    // column 6 ends at 24 (the west edge), column 0 spans 174..204 inside.
    setView(0.0, 149.0, 0.25);
    std::vector<CoverageTile> tiles = visibleTiles();
    EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [](const CoverageTile& t) { return t.first == 6; }));
    // Column 7 starts at 24, exactly where column 6 ends, and does reach into the view.
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), CoverageTile{7, 4}), tiles.end());
    // Latitudes 0..125: the band ending at 0 touches the south edge only.
    setView(62.5, 149.0, 0.25);
    tiles = visibleTiles();
    EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [](const CoverageTile& t) { return t.second == 3; }));
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), CoverageTile{7, 4}), tiles.end());
}

TEST_F(CoverageTileGridTest, TheListLivesWithTheGrid) {
    setView(0.0, 0.0, 0.02);
    EXPECT_FALSE(visibleTiles().empty());
    destroyCoverageTileGrid();
    // Starts with an entry, so that the check proves the copy replaces what the vector held.
    std::vector<CoverageTile> tiles{{1, 1}};
    copyVisibleCoverageTiles(tiles);
    EXPECT_TRUE(tiles.empty());
}

TEST_F(CoverageTileGridTest, TheMapViewRecomputesTheTilesWhenItMovesAndDropsThemWhenItGoes) {
    makeMap(1000, 500);
    manager->setZoom(12);
    MapViewState::instance().setCenter(LatLon(50.0, 8.0));
    // Setting the centre on the view state does not go through the manager. A pan by nothing makes
    // it recompute the list for the new centre.
    manager->panBy(0.0, 0.0);
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    // Longitude 8 lies in column 6 (-6..24) and latitude 50 in row 6 (40..60). At this zoom the
    // view stays within that one tile.
    EXPECT_EQ(tiles, std::vector<CoverageTile>{CoverageTile(6, 6)});
    manager.reset();
    copyVisibleCoverageTiles(tiles);
    EXPECT_TRUE(tiles.empty());
}

}  // namespace
