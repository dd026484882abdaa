/*
 * Checks two overlay layers, one that marks the middle of the view with corner brackets and one
 * that shows the boxes of a declutter index as a grid. The bracket tests compare the computed bars
 * with worked coordinates and then read pixels back from the drawn target. The grid tests look at
 * the vertices collected from the index and at the drawn lines, including the copy shifted by a
 * full turn. In both layers visibility decides whether anything is drawn, and the brackets take
 * their size from invalidate, not from the viewport given to draw.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerAnimationMark.h"
#include "Zava/Map/Layers/LayerBoxesGrid.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/support/gui/GuiTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

namespace {

/// A target as large as the view of the brackets' example.
class AnimationMarkTest : public kivtest::GuiTest {
protected:
    AnimationMarkTest() : GuiTest(1200, 600) {}
};

// The y axis points up, so top is the larger of the two vertical values.
struct Bar {
    double left, top, right, bottom;
};

// In a view of 1200 x 600 the frame runs from a quarter to three quarters: x 300 to 900, y 150 to
// 450. An arm is a sixth of the side it follows, so 1200 / 6 = 200 takes the top-left one from 300
// to 500, and 600 / 6 = 100 takes it down from 450 to 350.
TEST_F(AnimationMarkTest, BracketsFrameHalfTheViewWithArmsOfASixth) {
    LayerAnimationMark layer("Animation mark");
    layer.invalidate(0, 1200, 600, 0);
    // Bar thickness is 5 divided by the layer's scale ratio, and it grows inwards from the frame's
    // edge.
    const double t = 5.0 / Layer::getScaleRatio();
    // Per corner: the horizontal arm, then the vertical arm.
    const std::array<Bar, 8> expected{{
        {300, 450, 500, 450 - t},
        {300, 450, 300 + t, 350},
        {700, 450, 900, 450 - t},
        {900 - t, 450, 900, 350},
        {300, 150 + t, 500, 150},
        {300, 250, 300 + t, 150},
        {700, 150 + t, 900, 150},
        {900 - t, 250, 900, 150},
    }};
    // The loop follows the layer's bars, so expected needs an entry for every one of them, in the
    // same order.
    const auto& bars = layer.getBars();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(bars[i].getLeft(), expected[i].left);
        EXPECT_DOUBLE_EQ(bars[i].getTop(), expected[i].top);
        EXPECT_DOUBLE_EQ(bars[i].getRight(), expected[i].right);
        EXPECT_DOUBLE_EQ(bars[i].getBottom(), expected[i].bottom);
        EXPECT_EQ(bars[i].getColor(), NamedColors::white);
    }
}

TEST_F(AnimationMarkTest, DrawsWhiteCornersOnlyWhenShownAndFollowsANewSize) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    LayerAnimationMark layer("Animation mark");
    layer.invalidate(0, 1200, 600, 0);
    // The viewport lists bottom before top, while invalidate takes the top as its third argument
    // and the bottom as its fourth.
    const MapViewport viewport{0, 1200, 0, 600};
    layer.draw(LatLonBox(), viewport);  // hidden
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(pixel(301, 448), {0, 0, 0, 255}));

    layer.setVisible(true);
    layer.draw(LatLonBox(), viewport);
    glFinish();
    // The points lie one or two pixels inside each corner: 301 is 300 + 1, 448 is 450 - 2, 898 is
    // 900 - 2 and 151 is 150 + 1.
    for (const auto& corner : {std::array<int, 2>{301, 448}, {898, 448}, {301, 151}, {898, 151}}) {
        SCOPED_TRACE(corner[0] * 1000 + corner[1]);
        EXPECT_TRUE(kivtest::nearColor(pixel(corner[0], corner[1]), {255, 255, 255, 255}));
    }
    EXPECT_TRUE(kivtest::nearColor(pixel(450, 448), {255, 255, 255, 255}));  // along the top-left arm
    EXPECT_TRUE(kivtest::nearColor(pixel(600, 448), {0, 0, 0, 255}));        // between the top arms
    EXPECT_TRUE(kivtest::nearColor(pixel(600, 300), {0, 0, 0, 255}));        // the middle stays clear
    EXPECT_TRUE(kivtest::nearColor(pixel(301, 300), {0, 0, 0, 255}));        // between the left arms

    // Half the size: the frame moves in with the next draw.
    glClear(GL_COLOR_BUFFER_BIT);
    // At 600 x 300 the frame spans x 150 to 450 and y 75 to 225, so (151, 223) is now inside the
    // top-left corner and the old corner stays black. The viewport is left unchanged on purpose of
    // showing that invalidate alone moves the frame.
    layer.invalidate(0, 600, 300, 0);
    layer.draw(LatLonBox(), viewport);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(pixel(151, 223), {255, 255, 255, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(301, 448), {0, 0, 0, 255}));
}

class BoxesGridTest : public kivtest::GuiTest {};

TEST_F(BoxesGridTest, AHiddenGridCollectsNoVerticesAndAShownOneDoes) {
    DeclutterIndex index;
    LayerBoxesGrid grid("Shapefiles bboxes grid", NamedColors::green, index);
    const std::array<double, 4> box{10, 20, 14, 26};
    index.addShapeBoxes(3, {&box});
    std::vector<int> found;
    index.queryShapes(3, {0, 0, 40, 40}, found);
    // The query does find the box, so the empty vertex list comes from the grid being hidden and
    // not from an empty index.
    EXPECT_FALSE(found.empty());
    EXPECT_TRUE(grid.getVertices().empty());

    grid.setVisible(true);
    EXPECT_TRUE(grid.isVisible());
    // Showing the grid fills its vertices at once, without another query.
    EXPECT_FALSE(grid.getVertices().empty());

    grid.setVisible(false);
    const std::size_t before = grid.getVertices().size();
    index.queryShapes(4, {0, 0, 40, 40}, found);  // another level: a shown grid would take its boxes
    EXPECT_EQ(grid.getVertices().size(), before);
}

TEST_F(BoxesGridTest, TheShownGridIsDrawnInItsColourWithTheWorldCopies) {
    DeclutterIndex index;
    LayerBoxesGrid grid("Quad tree nodes", NamedColors::cyan, index);
    ASSERT_FALSE(grid.getVertices().empty());  // the tree's nodes come with the registration
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A view from 90 to 450 east: the lines east of 180 can only come from the +360 copy.
    state->pushProjectionMatrix(Matrix4::ortho(90.0f, 450.0f, -100.0f, 100.0f, -1.0f, 1.0f));
    const LatLonBox view(-100, 90, 100, 450);
    // Counts cyan pixels from the given column to the right edge of the 160 x 120 target. The
    // thresholds leave room for blending: little red, more than half green and blue.
    const auto cyanEastOf = [this](int firstColumn) {
        int count = 0;
        for (int x = firstColumn; x < 160; ++x) {
            for (int y = 0; y < 120; ++y) {
                const auto p = pixel(x, y);
                count += p[0] < 64 && p[1] > 128 && p[2] > 128 ? 1 : 0;
            }
        }
        return count;
    };
    grid.draw(view, MapViewport{0, 160, 0, 120});
    glFinish();
    EXPECT_EQ(cyanEastOf(0), 0);  // nothing while hidden

    grid.setVisible(true);
    grid.draw(view, MapViewport{0, 160, 0, 120});
    glFinish();
    EXPECT_GT(cyanEastOf(0), 0);
    // The projection spreads 360 degrees over 160 columns, 2.25 degrees each, so column 48 is 90 +
    // 48 * 2.25 = 198. Longitude 180 falls on column 40, which leaves eight columns of margin
    // before the count begins.
    EXPECT_GT(cyanEastOf(48), 0);  // x 48 is longitude 198
    // Undoes the push above. The checks in between are EXPECTs, which do not leave the test early,
    // so the pop is reached even when one fails.
    state->popProjectionMatrix();
}

}  // namespace
