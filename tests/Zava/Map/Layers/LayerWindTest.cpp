/*
 * Checks how LayerWind turns a wind grid into barbs and when it asks for a new grid. The layer
 * gets its data through the callback from provider(), which copies the fixture's `grid` into the
 * layer's WindInfo and logs the request. A test fills the grid, builds a layer around the
 * provider, shows it and draws it, then reads getBarbs() or the logged requests. The layer has to
 * be visible when drawn, otherwise the provider is not called.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/Layers/LayerWind.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LayerWindTest : public kivtest::DeclutterView {
protected:
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
    }


    /// The test's grid; the provider answers `answer` and records what it was asked.
    LayerWind::GetWindGrid provider() {
        return [this](double, int level, double degreesPerPixel, WindInfo& out) {
            levels.push_back(level);
            EXPECT_GT(degreesPerPixel, 0.0);
            // The box comes in through `out`, already filled by the layer, while the grid goes
            // back through it. It is kept as south, west, north, east, which the placement test
            // indexes by number.
            askedBox = {out.south, out.west, out.north, out.east};
            // A refusal leaves the grid part of `out` untouched, but the level is logged by then,
            // so a refused request still counts in `levels`.
            if (!answer) {
                return false;
            }
            out.rows = grid.rows;
            out.columns = grid.columns;
            out.speeds = grid.speeds;
            out.directions = grid.directions;
            return true;
        };
    }

    void draw(LayerWind& layer) { layer.draw(view(), MapViewport{0, 1000, 0, 1000}); }

    /// Two by two points over the view, the first with the speed and direction given.
    void gridWithFirst(double speed, double direction = 90.0) {
        // Only the first point can yield a barb: the other three have speed 0, below the 5.0 at
        // which barbs start.
        grid.rows = 2;
        grid.columns = 2;
        grid.speeds = {speed, 0.0, 0.0, 0.0};
        grid.directions = {direction, 0.0, 0.0, 0.0};
    }

    WindInfo grid;
    bool answer = true;
    std::vector<int> levels;
    std::vector<double> askedBox;
};

TEST_F(LayerWindTest, BarbsStartAtFiveKnotsAndTakeTheImageAndColourBandOfTheirSpeed) {
    const auto& table = Zava::WindBarb::barbTable();
    // The rows sit on both sides of each limit: 49.9 expects image 9, and 50.0 image 10 with the
    // next colour. Up to 100.0 the image is the speed divided by 5, rounded down (99.9 gives 19);
    // 150.0 expects 29, so that division does not hold there.
    const struct {
        double speed;
        int image;  // 1-based number in the barb table; 0: no barb
        const Color* colour;
    } rows[] = {
        {4.9, 0, nullptr},
        {5.0, 1, &MapColors::wind0_50},
        {49.9, 9, &MapColors::wind0_50},
        {50.0, 10, &MapColors::wind50_100},
        {99.9, 19, &MapColors::wind50_100},
        {100.0, 20, &MapColors::wind100plus},
        {150.0, 29, &MapColors::wind100plus},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        gridWithFirst(row.speed, 45.0);
        // A new layer for each row, so no barb of the row before can be left in getBarbs().
        LayerWind layer("Wind_Symbols", provider());
        layer.setVisible(true);
        draw(layer);
        if (row.image == 0) {
            EXPECT_TRUE(layer.getBarbs().empty());
            continue;
        }
        ASSERT_EQ(layer.getBarbs().size(), 1u);
        ASSERT_GE(table.size(), static_cast<std::size_t>(row.image));
        const Zava::WindBarb& barb = layer.getBarbs()[0];
        EXPECT_EQ(barb.getTexture(), table[static_cast<std::size_t>(row.image - 1)].texture);
        EXPECT_EQ(barb.getColor(), *row.colour);
        EXPECT_DOUBLE_EQ(barb.getRotation(), 45.0);
    }
}

TEST_F(LayerWindTest, GridPointsArePlacedFromTheNorthWestCornerByOneStepForBothAxes) {
    grid.rows = 2;
    grid.columns = 3;
    // Values lie row by row, so row r and column c have index r * 3 + c: direction 2 at index 3
    // belongs to row 1, column 0. The three points of speed 0 give no barb.
    grid.speeds = {0, 10, 0, 20, 0, 30};
    grid.directions = {0, 1, 0, 2, 0, 3};
    LayerWind layer("Wind_Symbols", provider());
    layer.setVisible(true);
    draw(layer);
    ASSERT_EQ(askedBox.size(), 4u);
    EXPECT_DOUBLE_EQ(askedBox[0], view().south);
    EXPECT_DOUBLE_EQ(askedBox[2], view().north);
    // Column by column, each from the north row down.
    ASSERT_EQ(layer.getBarbs().size(), 3u);
    // With two rows, one step spans the whole latitude range of the view. The same step in degrees
    // serves for longitude, so column 2 lies two steps east of the west edge. Each expected row
    // holds column, row and direction.
    const double step = view().north - view().south;
    const double expected[][3] = {{0, 1, 2}, {1, 0, 1}, {2, 1, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(view().north - expected[i][1] * step, view().west + expected[i][0] * step, x, y);
        EXPECT_NEAR(layer.getBarbs()[i].getAnchorX(), x, 1e-6);
        EXPECT_NEAR(layer.getBarbs()[i].getAnchorY(), y, 1e-6);
        EXPECT_DOUBLE_EQ(layer.getBarbs()[i].getRotation(), expected[i][2]);
    }
}

TEST_F(LayerWindTest, ALevelChangeRebuildsOnceAtTheNextDrawWithTheLevelInThousandsOfFeet) {
    gridWithFirst(20);
    LayerWind layer("Wind_Symbols", provider());
    // A setting of 340 reaches the provider as level 34, a division by ten.
    layer.setIntSetting(340);
    layer.setVisible(true);
    draw(layer);
    draw(layer);
    EXPECT_EQ(levels, std::vector<int>{34});
    layer.setIntSetting(350);
    EXPECT_TRUE(layer.isDirty());
    EXPECT_EQ(levels.size(), 1u);
    draw(layer);
    draw(layer);
    EXPECT_EQ(levels, (std::vector<int>{34, 35}));
}

TEST_F(LayerWindTest, AHiddenLayerDoesNotRebuildAndAMissingGridKeepsTheBarbs) {
    gridWithFirst(20);
    LayerWind layer("Wind_Symbols", provider());
    draw(layer);
    EXPECT_TRUE(levels.empty());
    layer.setVisible(true);
    draw(layer);
    ASSERT_EQ(layer.getBarbs().size(), 1u);
    // The reload makes the layer ask again, as the second entry in `levels` shows, but the refusal
    // leaves the barb of the first answer in place.
    answer = false;
    layer.reloadData();
    draw(layer);
    EXPECT_EQ(levels.size(), 2u);
    EXPECT_EQ(layer.getBarbs().size(), 1u);
}

TEST_F(LayerWindTest, AGridWithoutTwoRowsAndColumnsOrWithTooFewValuesDrawsNothing) {
    const struct {
        int rows;
        int columns;
        std::size_t values;
    } rows[] = {{1, 3, 3}, {3, 1, 3}, {0, 0, 0}, {2, 2, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rows << " x " << row.columns << ", " << row.values);
        grid.rows = row.rows;
        grid.columns = row.columns;
        // Speed 20 would give barbs in a usable grid, so an empty result comes from the shape or
        // the count. The last row has a valid 2 x 2 shape but 3 values for its 4 points.
        grid.speeds.assign(row.values, 20.0);
        grid.directions.assign(row.values, 0.0);
        LayerWind layer("Wind_Symbols", provider());
        layer.setVisible(true);
        draw(layer);
        EXPECT_TRUE(layer.getBarbs().empty());
    }
    EXPECT_TRUE(log.contains("wind grid of 1 x 3 points is not drawn"));
    EXPECT_TRUE(log.contains("fewer values than its 4 points"));
}

}  // namespace
