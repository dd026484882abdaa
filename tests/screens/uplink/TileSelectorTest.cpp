/*
 * Feeds presses, drags and releases to a selector of 12 by 8 tiles and checks the selection, the
 * change calls and the drawn pictures. Input goes from the driver through the window manager to
 * the selector, and the tests read the result back from the selector. A selection is 96 flags
 * indexed row * 12 + column, with row 0 at the top of a screen whose y grows upwards. A separate
 * model of the painting rules gets the same random drags and is compared after each path. Further
 * tests cut routes at the map's edges and read the route buffer, which is filled by drawing a
 * frame.
 */
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "screens/uplink/RouteStrips.h"
#include "screens/uplink/TileSelector.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace tileselectortest {
namespace {

using Cell = Gui::TileSelector::Cell;

// The selector fills (12, 180)-(228, 18) of a 240 x 200 screen: tiles 18 pixels
// wide, rows 18 pixels tall but the polar ones 27.
constexpr int LEFT = 12;
constexpr int TOP = 180;
constexpr int WIDTH = 216;
// The height has to be the sum of two end rows of 27 pixels and six rows of 18, 27 + 108 + 27 =
// 162, because centreOf and ReferenceSelector both derive their row borders from it.
constexpr int HEIGHT = 162;
constexpr int CELL = 18;

/// The screen point in the middle of a tile.
Gui::Point centreOf(Cell cell) {
    // Rows after the first start half a tile lower, since row 0 takes one and a half. Row 1 starts
    // at 180 - 18 - 9 = 153 and has its middle at 144; row 7 starts at 45 and, being 27 tall, has
    // its middle at 45 - 13 = 32.
    const int top = TOP - cell.row * CELL - (cell.row > 0 ? CELL / 2 : 0);
    const int height = cell.row == 0 || cell.row == 7 ? CELL * 3 / 2 : CELL;
    return {LEFT + cell.column * CELL + CELL / 2, top - height / 2};
}

// Puts one selector into a manager of its own and counts in changes how often the selector's
// change callback runs.
class TileSelectorTest : public kivtest::GuiTest {
protected:
    TileSelectorTest() : GuiTest(240, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        // GuiTest::SetUp may skip the test, and returning from it does not leave this method, so
        // the check keeps the objects below from being made. Their pointers then stay null.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        selector = std::make_unique<Gui::TileSelector>();
        selector->setPosition(LEFT, TOP);
        selector->setSize(WIDTH, HEIGHT);
        selector->setOnChange([this] { ++changes; });
        // The manager gets a raw pointer; the unique_ptr of the fixture keeps the ownership.
        manager->addChild(selector.get());
        drawFrame(*manager);
    }

    void TearDown() override {
        // The selector and the driver are destroyed before the manager they were attached to or
        // built on. After a skipped SetUp each reset finds a null pointer and does nothing.
        selector.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Lists the tiles column by column and from top to bottom within a column, so the expected
    // lists in the tests must have that order: {2, 0} comes before {3, 0}, and {0, 2} before {1,
    // 0}.
    std::vector<Cell> selectedCells() const {
        std::vector<Cell> cells;
        for (int column = 0; column < 12; ++column) {
            for (int row = 0; row < 8; ++row) {
                if (selector->isSelected({column, row})) {
                    cells.push_back({column, row});
                }
            }
        }
        return cells;
    }

    // Replaces the whole selection, clearing tiles that are not named. The drag test that starts
    // from a selection expects no change call for it, as its count covers the three drag steps
    // alone.
    void select(const std::vector<Cell>& cells) {
        std::vector<bool> bits(96, false);
        for (const Cell cell : cells) {
            bits[static_cast<std::size_t>(cell.row * 12 + cell.column)] = true;
        }
        selector->setSelection(bits);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::TileSelector> selector;
    int changes = 0;
};

TEST_F(TileSelectorTest, EveryPointFallsInATileAndPointsOutsideInTheNearestBorderTile) {
    struct Case {
        int x;
        int y;
        Cell cell;
    };
    // With the bottom edge at y = 18, row 7 ends at 45: bottom + 26 = 44 still belongs to it, and
    // bottom + 27 = 45 is row 6. At the other end row 0 reaches down to 153, so TOP - 28 = 152 is
    // row 1. The INT_MIN and INT_MAX points would overflow an int if a position were subtracted
    // from them without widening or clamping first.
    const Case cases[] = {
        {LEFT, TOP, {0, 0}},
        {LEFT + WIDTH, TOP - HEIGHT, {11, 7}},
        // Rows 0 and 7 are one and a half tiles tall.
        {LEFT + 1, TOP - HEIGHT + 1, {0, 7}},
        {LEFT + 1, TOP - HEIGHT + 26, {0, 7}},
        {LEFT + 1, TOP - HEIGHT + 27, {0, 6}},
        {LEFT + 1, TOP - 1, {0, 0}},
        {LEFT + 1, TOP - 26, {0, 0}},
        {LEFT + 1, TOP - 28, {0, 1}},
        {LEFT + 17, TOP - 30, {0, 1}},
        {LEFT + 18, TOP - 30, {1, 1}},
        {LEFT - 5, TOP + 40, {0, 0}},
        {LEFT + WIDTH + 30, -20, {11, 7}},
        {-500, 100, {0, 3}},
        {INT_MIN, INT_MIN, {0, 7}},
        {INT_MAX, INT_MAX, {11, 0}},
        {INT_MIN, INT_MAX, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(selector->cellAt(c.x, c.y), c.cell);
    }
}

TEST_F(TileSelectorTest, TheSelectionCountsRowsFromTheNorthAndTilesFromTheSouth) {
    driver->click(centreOf({0, 0}).x, centreOf({0, 0}).y);
    std::vector<bool> expected(96, false);
    expected[0] = true;
    EXPECT_EQ(selector->getSelection(), expected);

    // The southern-most tile row of the settings is the selector's last row.
    zuz::com::UplinkWxSettings settings;
    // The settings count tile rows from the south and the selector counts from the north, so tile
    // (0, 0) lands in row 7, column 0: bit 7 * 12 + 0 = 84.
    settings.tiles.insert(zuz::com::TileIndexes(0, 0));
    const std::vector<bool> bits = settings.coverageBits();
    ASSERT_TRUE(bits[84]);
    selector->setSelection(bits);
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{0, 7}}));
    EXPECT_EQ(selector->getSelection(), bits);
}

TEST_F(TileSelectorTest, ASelectionOfAnotherLengthIsRefusedAndChangesNothing) {
    select({{3, 3}});
    // The one accepted length is 12 * 8 = 96; the empty list and both neighbours of 96 must throw.
    // The vectors are filled with true, so a partial copy made before the throw would show up
    // beside tile {3, 3}.
    for (const std::size_t size : {0u, 95u, 97u}) {
        SCOPED_TRACE(size);
        try {
            selector->setSelection(std::vector<bool>(size, true));
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "TileSelector was supplied with short tile array.");
        }
        EXPECT_EQ(selectedCells(), (std::vector<Cell>{{3, 3}}));
    }
}

TEST_F(TileSelectorTest, ATapTogglesItsTileAndTellsOnce) {
    const Gui::Point p = centreOf({4, 2});
    driver->click(p.x, p.y);
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{4, 2}}));
    EXPECT_EQ(changes, 1);
    // Three pixels off the middle is still the same 18 pixel tile, so the second tap undoes the
    // first. Afterwards a pressed column of -1 means that no tile is held.
    driver->click(p.x + 3, p.y - 3);
    EXPECT_TRUE(selectedCells().empty());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(selector->getPressedCell().column, -1);
}

// The tile under the press decides what the drag paints: it was selected, so the drag clears. Each
// of the three moves enters a new tile and reports once, giving 3 changes, and the release adds
// none because something was painted. Tile {5, 5} is off the path and stays.
TEST_F(TileSelectorTest, ADragFromASelectedTileClearsEveryTileItCrossesAndTheReleaseDoesNotToggleBack) {
    select({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {5, 5}});
    driver->pressDragRelease({centreOf({0, 2}), centreOf({1, 2}), centreOf({2, 2}), centreOf({3, 2})});
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{5, 5}}));
    EXPECT_EQ(changes, 3);
}

// A drag paints nothing until it reaches another tile, and as long as nothing is painted the
// release still counts as a tap on the pressed tile.
TEST_F(TileSelectorTest, MovingWithinOneTilePaintsNothing) {
    const Gui::Point p = centreOf({6, 4});
    driver->press(p.x, p.y);
    driver->dragAlong({{p.x + 2, p.y}, {p.x + 4, p.y - 3}, {p.x - 5, p.y + 5}});
    EXPECT_TRUE(selectedCells().empty());
    EXPECT_EQ(changes, 0);
    // Still a tap.
    driver->release(p.x, p.y);
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{6, 4}}));
}

// A single move can jump over many tiles. The ones between its two ends must be filled in, here
// columns 1 to 10, and the whole move reports one change.
TEST_F(TileSelectorTest, AFastDragAcrossTheRowPaintsEveryTileOfIt) {
    driver->pressDragRelease({centreOf({0, 3}), centreOf({11, 3})});
    std::vector<Cell> row;
    for (int column = 0; column < 12; ++column) {
        row.push_back({column, 3});
    }
    EXPECT_EQ(selectedCells(), row);
    EXPECT_EQ(changes, 1);
}

TEST_F(TileSelectorTest, ADragLeavingAtTheTopPaintsTheTopRowOnlyWhileThePreviousPointWasInside) {
    driver->press(centreOf({2, 0}).x, centreOf({2, 0}).y);
    // This move starts inside and ends above the selector, so its end is taken as the nearest
    // border tile, {3, 0}, and is painted. The next two moves have both ends outside and paint
    // nothing, although their columns lie over row 0.
    driver->dragTo(centreOf({3, 0}).x, TOP + 10);
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{2, 0}, {3, 0}}));
    driver->dragTo(centreOf({6, 0}).x, TOP + 15);
    driver->dragTo(centreOf({8, 0}).x, TOP + 5);
    driver->release(centreOf({8, 0}).x, TOP + 5);
    EXPECT_EQ(selectedCells(), (std::vector<Cell>{{2, 0}, {3, 0}}));
    EXPECT_EQ(changes, 1);
}

// Painting is armed by a press inside the selector, so a drag that starts outside stays without
// effect even after it has come in.
TEST_F(TileSelectorTest, APressOutsideThenADragInsidePaintsNothing) {
    driver->press(LEFT - 5, TOP + 10);
    driver->dragAlong({centreOf({0, 0}), centreOf({4, 4})});
    driver->release(centreOf({4, 4}).x, centreOf({4, 4}).y);
    EXPECT_TRUE(selectedCells().empty());
    EXPECT_EQ(changes, 0);
}

/// The selection as the tiles' rule makes it, computed apart from the selector.
class ReferenceSelector {
public:
    // Clamps a point to the nearest tile, in long long so that extreme coordinates cannot
    // overflow. Rows are counted from the bottom after taking off half a tile, which makes both
    // end rows 27 tall: y = 44 gives (44 - 18 - 9) / 18 = 0, thus row 7, and y = 45 gives 1, thus
    // row 6.
    static Cell cellOf(long long x, long long y) {
        const long long column = std::clamp<long long>(floorDiv(x - LEFT, CELL), 0, 11);
        const long long band = std::clamp<long long>(floorDiv(y - (TOP - HEIGHT) - CELL / 2, CELL), 0, 7);
        return {static_cast<int>(column), static_cast<int>(7 - band)};
    }
    // The four borders count as inside, so the right edge x = 228 is inside and cellOf clamps its
    // column 12 to 11.
    static bool inside(long long x, long long y) {
        return x >= LEFT && x <= LEFT + WIDTH && y >= TOP - HEIGHT && y <= TOP;
    }

    // Fixes the paint value for the whole drag as the opposite of the pressed tile's state. After
    // a press outside, pressed and paintValue keep old values, which drag and release do not use
    // because both check pressedInside first.
    void press(int x, int y) {
        pressedInside = inside(x, y);
        pressX = lastX = x;
        pressY = lastY = y;
        if (pressedInside) {
            pressed = cellOf(x, y);
            paintValue = !get(pressed);
            painted = false;
        }
    }
    void drag(int x, int y) {
        // A step counts when at least one of its ends is inside, so a drag paints on the step that
        // leaves and on the step that comes back, but not between two outside points.
        if (pressedInside && (inside(lastX, lastY) || inside(x, y))) {
            const Cell a = cellOf(lastX, lastY);
            const Cell b = cellOf(x, y);
            // Equal tiles normally mean there is nothing new to paint. The second condition covers
            // a return from outside: the clamped previous tile can equal the current one, and that
            // tile still has to be painted.
            if (!(a == b) || !inside(lastX, lastY)) {
                set(pressed, paintValue);
                // The longer of the two tile distances sets the number of steps, so no column or
                // row is skipped along that axis. From (0, 0) to (2, 1) n is 2 and the row grows
                // by 0.5 a step; adding 0.5 and truncating gives (0, 0), (1, 1), (2, 1). With n =
                // 0 the divisions are avoided and the loop paints one tile.
                const int n = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
                // Single precision, as the tiles' rule has it.
                const float dc = n == 0 ? 0.0f : static_cast<float>(b.column - a.column) / static_cast<float>(n);
                const float dr = n == 0 ? 0.0f : static_cast<float>(b.row - a.row) / static_cast<float>(n);
                for (int k = 0; k <= n; ++k) {
                    set({static_cast<int>(std::trunc(static_cast<float>(a.column) + static_cast<float>(k) * dc + 0.5f)),
                         static_cast<int>(std::trunc(static_cast<float>(a.row) + static_cast<float>(k) * dr + 0.5f))},
                        paintValue);
                }
                painted = true;
            }
        }
        lastX = x;
        lastY = y;
    }
    // Toggles the pressed tile, not the one under the release, and does so only if no step has
    // painted and the release lies closer to the press than the tolerance.
    void release(int x, int y, int tolerancePixels) {
        const double distance = std::hypot(double(x - pressX), double(y - pressY));
        if (pressedInside && !painted && distance < tolerancePixels) {
            set(pressed, !get(pressed));
        }
        pressedInside = false;
    }
    bool get(Cell cell) const { return cells[static_cast<std::size_t>(cell.row * 12 + cell.column)]; }

private:
    // Rounds down for a positive b, where plain division rounds towards zero: floorDiv(-5, 18) is
    // -1, not 0.
    static long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    void set(Cell cell, bool value) {
        // ASSERT_TRUE returns from this void method when it fails, so a wrong tile is reported and
        // not written past the array.
        ASSERT_TRUE(cell.column >= 0 && cell.column < 12 && cell.row >= 0 && cell.row < 8);
        cells[static_cast<std::size_t>(cell.row * 12 + cell.column)] = value;
    }

    std::array<bool, 96> cells{};
    Cell pressed;
    bool paintValue = false;
    bool painted = false;
    bool pressedInside = false;
    int pressX = 0;
    int pressY = 0;
    int lastX = 0;
    int lastY = 0;
};

TEST_F(TileSelectorTest, RandomDragsPaintWhatTheTileRulesSayAndStayInsideTheTiles) {
    // The fixed seed repeats the same drags on each run with the same standard library. The ranges
    // reach well beyond the selector's 12 to 228 and 18 to 180, so many steps leave or enter it.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> xs(-60, 300);
    std::uniform_int_distribution<int> ys(-60, 260);
    std::uniform_int_distribution<int> lengths(0, 6);
    ReferenceSelector reference;
    const int tolerance = mmToPx(20.0);
    for (int path = 0; path < 10000; ++path) {
        const int x = xs(random);
        const int y = ys(random);
        driver->press(x, y);
        reference.press(x, y);
        const int steps = lengths(random);
        // With no steps the release happens at the press point, which makes the path a tap.
        int lastX = x;
        int lastY = y;
        for (int k = 0; k < steps; ++k) {
            lastX = xs(random);
            lastY = ys(random);
            driver->dragTo(lastX, lastY);
            reference.drag(lastX, lastY);
        }
        driver->release(lastX, lastY);
        reference.release(lastX, lastY, tolerance);
        const std::vector<bool> selection = selector->getSelection();
        ASSERT_EQ(selection.size(), 96u);
        // The selection is not reset between paths, so later paths start from a mix of set and
        // clear tiles. Comparing after each path stops at the first one that differs.
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 12; ++column) {
                ASSERT_EQ(selection[static_cast<std::size_t>(row * 12 + column)], reference.get({column, row}))
                    << "path " << path << ", tile " << column << ", " << row;
            }
        }
    }
}

TEST(TileSelectorRouteStripsTest, ARouteOverTheDateLineIsCutIntoTwoStripsMeetingBothEdgesAtOneHeight) {
    const float width = 360.0f;
    const float height = 180.0f;
    // Points are longitude and latitude; strips are flat x, y lists. x is longitude + 186, so the
    // map's edge lies at 174 E, and y is latitude - 90 at this size. The strips run (356, -80) to
    // (360, -78) and (0, -78) to (16, -70).
    const auto strips = Gui::routeStrips({{170.0f, 10.0f}, {-170.0f, 20.0f}}, width, height);
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_EQ(strips[0].size(), 4u);
    ASSERT_EQ(strips[1].size(), 4u);
    // 170 E lies 356 of 360 from the left edge at 186 W; -170 lies 16 from it.
    EXPECT_FLOAT_EQ(strips[0][0], 356.0f);
    EXPECT_FLOAT_EQ(strips[0][2], width);
    EXPECT_FLOAT_EQ(strips[1][0], 0.0f);
    EXPECT_FLOAT_EQ(strips[1][2], 16.0f);
    EXPECT_FLOAT_EQ(strips[0][3], strips[1][1]);
    // A fifth of the way: 4 of the 20 pixels lie before the edge.
    EXPECT_FLOAT_EQ(strips[0][3], -80.0f + 10.0f * 0.2f);
}

TEST(TileSelectorRouteStripsTest, RoutesThatStayOnTheMapAreNotCut) {
    EXPECT_TRUE(Gui::routeStrips({}, 360.0f, 180.0f).empty());
    const auto single = Gui::routeStrips({{10.0f, 0.0f}}, 360.0f, 180.0f);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], (std::vector<float>{196.0f, -90.0f}));
    // Going west, the route leaves at x = 0 and comes in again at 360. The second strip holds the
    // edge point, 170 E and 100 E, which makes three points or 6 floats.
    const auto westward = Gui::routeStrips({{-170.0f, 0.0f}, {170.0f, 0.0f}, {100.0f, 0.0f}}, 360.0f, 180.0f);
    ASSERT_EQ(westward.size(), 2u);
    EXPECT_FLOAT_EQ(westward[0][2], 0.0f);
    EXPECT_FLOAT_EQ(westward[1][0], 360.0f);
    EXPECT_EQ(westward[1].size(), 6u);
}

/// The rows of one buffer column that hold a drawn route.
std::vector<int> routeRowsAt(const kivtest::GlTarget& target, const Gui::TileSelector& selector, int x) {
    std::vector<int> rows;
    // The route buffer is bound for the pixel reads, and framebuffer 0 is bound again afterwards
    // so that later drawing and reading do not go to the route buffer.
    gl::glBindFramebuffer(GL_FRAMEBUFFER, selector.getRouteBuffer().getFramebuffer());
    for (int y = 0; y < selector.height(); ++y) {
        if (target.pixel(x, y)[3] > 128) {
            rows.push_back(y);
        }
    }
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rows;
}

TEST_F(TileSelectorTest, ARouteOverTheDateLineMeetsBothEdgesOfTheBufferAtOneHeight) {
    selector->setRoutes({{{165.0f, 10.0f}, {-165.0f, 12.0f}}});
    drawFrame(*manager);
    EXPECT_FALSE(selector->areRoutesDirty());
    const std::vector<int> left = routeRowsAt(target(), *selector, 0);
    const std::vector<int> right = routeRowsAt(target(), *selector, WIDTH - 1);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    // The middle between the first and last covered row cancels the thickness of the line. The
    // assertions above are needed because front and back are undefined on an empty vector.
    const double leftMiddle = (left.front() + left.back()) / 2.0;
    const double rightMiddle = (right.front() + right.back()) / 2.0;
    EXPECT_NEAR(leftMiddle, rightMiddle, 1.0);
    // 165 E lies 5.4 pixels before the right edge, 165 W 12.6 after the left one: the
    // route crosses 0.3 of the way from 10 N to 12 N, in the buffer's rows from the bottom.
    const double crossing = (10.6 + 90.0) / 180.0 * HEIGHT;
    EXPECT_NEAR(leftMiddle, crossing, 2.0);
}

TEST_F(TileSelectorTest, AnInvisibleOutlineLeavesOnlyTheThinLine) {
    struct Drawn {
        int rows = 0;
        int dark = 0;
    };
    const auto drawRoute = [this](const Color& outline) {
        selector->setRouteColors(NamedColors::white, outline);
        selector->setRoutes({{{-100.0f, 0.0f}, {0.0f, 0.0f}}});
        drawFrame(*manager);
        Drawn drawn;
        gl::glBindFramebuffer(GL_FRAMEBUFFER, selector->getRouteBuffer().getFramebuffer());
        // Scans the buffer column at x = 108, which is longitude 108 / 0.6 - 186 = -6 and so lies
        // within the route from 100 W to 0. The route itself is white, so a dark texel there can
        // come from the outline alone.
        for (int y = 0; y < HEIGHT; ++y) {
            const auto texel = pixel(WIDTH / 2, y);
            drawn.rows += texel[3] > 128 ? 1 : 0;
            drawn.dark += texel[3] > 40 && texel[0] < 60 ? 1 : 0;
        }
        gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return drawn;
    };
    const Drawn outlined = drawRoute(NamedColors::black);
    const Drawn plain = drawRoute({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_GT(outlined.dark, 0);
    EXPECT_EQ(plain.dark, 0);
    EXPECT_GT(plain.rows, 0);
}

TEST_F(TileSelectorTest, TheWorldPictureIsTheGeneratedOneOfTheSelectorsShape) {
    const SymbolImage& world = SymbolManager::instance().getSymbol("CoverageWorld.png");
    // OpenGL does not hand out 0 as a texture name, so a value above 0 shows that a texture
    // exists.
    EXPECT_GT(world.texture, 0);
    EXPECT_EQ(world.width, 1024);
    EXPECT_EQ(world.height, 672);
}

class TileSelectorRenderTest : public kivtest::GuiTest {
protected:
    TileSelectorRenderTest() : GuiTest(240, 164) {}
};

TEST_F(TileSelectorRenderTest, TenTilesAndARouteOverTheDateLineOverTheWorld) {
    auto manager = makeManager();
    // Declared after the manager and therefore destroyed before it, the same order as in the other
    // fixture's TearDown.
    Gui::TileSelector selector;
    selector.setPosition(2, 162);
    selector.setSize(236, 160);
    manager->addChild(&selector);
    std::vector<bool> bits(96, false);
    // Each bit is row * 12 + column: 13 is column 1 of row 1, 40 is column 4 of row 3, and 95 is
    // the last tile, column 11 of row 7.
    for (const int bit : {0, 1, 13, 26, 39, 40, 52, 53, 65, 95}) {
        bits[static_cast<std::size_t>(bit)] = true;
    }
    selector.setSelection(bits);
    selector.setRoutes({{{140.0f, 35.0f}, {170.0f, 50.0f}, {-160.0f, 58.0f}, {-122.0f, 37.0f}}});
    drawFrame(*manager);
    kivtest::expectRendering(target(), "tileselector-route-dateline", {4, 0.002});
}

TEST_F(TileSelectorRenderTest, AHighDensityDisplayDrawsTheGridThreePixelsWide) {
    kivtest::FakeDisplayDevice dense(2560, 1600, 217, 136, 300.0);
    // The dense device is set before the manager and the selector are made, so sizes they take
    // from the display scale follow it.
    DisplayScale::getInstance().setDisplayDevice(&dense);
    ASSERT_TRUE(DisplayScale::getInstance().isHighDensity());
    auto manager = makeManager();
    Gui::TileSelector selector;
    selector.setPosition(2, 162);
    selector.setSize(236, 160);
    manager->addChild(&selector);
    drawFrame(*manager);
    // DisplayScale is one shared instance and dense is a local object, so the fixture's display is
    // put back once the frame is drawn.
    DisplayScale::getInstance().setDisplayDevice(&display);
    kivtest::expectRendering(target(), "tileselector-hidpi", {4, 0.002});
    // The vertical line at the left edge of column 6 covers three pixel columns.
    const int x = 2 + static_cast<int>(std::lround(236.0 / 12.0 * 6.0));
    int covered = 0;
    for (int dx = -3; dx <= 3; ++dx) {
        if (kivtest::nearColor(pixel(x + dx, 40), {0x30, 0xB5, 0xF4, 255}, 8)) {
            ++covered;
        }
    }
    EXPECT_GE(covered, 3);
}

}  // namespace
}  // namespace tileselectortest
