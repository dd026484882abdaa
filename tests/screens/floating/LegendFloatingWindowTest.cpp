/*
 * Checks how map legends are packed into columns and how the pop-up holding them behaves. The
 * packing is tested first on bare heights; then the window is opened at screen points near either
 * edge, and its side, column order, hit areas, wheel handling and number of layout passes are
 * examined. open() turns a screen point and a list of products into a request, the window lays
 * itself out, and the tests read columns whose items are indexes into the visible legends. The
 * position legend is shown even when no product is chosen.
 */
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/floating/LegendColumns.h"
#include "screens/floating/LegendFloatingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace legendfloatingwindowtest {
namespace {

// Packs legends of the given heights, each 100 wide, and returns the heights column by column. The
// packing answers with indexes into its input, and these are turned back into heights so that the
// expected values can be read directly.
std::vector<std::vector<int>> packedHeights(const std::vector<int>& heights, int limit) {
    std::vector<Gui::LegendSize> sizes;
    for (const int height : heights) {
        sizes.push_back({100, height});
    }
    std::vector<std::vector<int>> columns;
    for (const Gui::LegendColumn& column : Gui::packLegendColumns(sizes, limit)) {
        std::vector<int> items;
        for (const int item : column.items) {
            items.push_back(heights[static_cast<std::size_t>(item)]);
        }
        columns.push_back(items);
    }
    return columns;
}

TEST(LegendColumnsTest, EachColumnTakesLegendsUpToTheHeightOfTheOneBefore) {
    struct Case {
        const char* name;
        std::vector<int> heights;
        int limit;
        std::vector<std::vector<int>> expected;
    };
    // The limit applies to the first column, and after that the height of the column before takes
    // its place. 60 + 50 + 40 = 150 just fits, so 30 and 20 open the second column. With 100, 80,
    // 60 the sum 180 is over 150, then 140 is over 100, so the legends stand alone. A first legend
    // of 200 is taken although it is over the limit. Eight times 40 under 120 gives columns of
    // 120, 120 and 80.
    const Case cases[] = {
        {"one legend", {70}, 150, {{70}}},
        {"exactly at the limit", {60, 50, 40, 30, 20}, 150, {{60, 50, 40}, {30, 20}}},
        {"the limit drops each time", {100, 80, 60}, 150, {{100}, {80}, {60}}},
        {"a first legend above the limit opens no empty column", {200, 50, 40}, 150, {{200}, {50, 40}}},
        {"eight of fixed heights", {40, 40, 40, 40, 40, 40, 40, 40}, 120, {{40, 40, 40}, {40, 40, 40}, {40, 40}}},
        {"none", {}, 150, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(packedHeights(c.heights, c.limit), c.expected);
    }
}

TEST(LegendColumnsTest, TheHighestColumnIsTheFirstOfTheTallest) {
    std::vector<Gui::LegendColumn> columns(3);
    columns[0].height = 50;
    columns[1].height = 80;
    columns[2].height = 80;
    // Columns 1 and 2 are equally tall and the earlier one wins; without columns the answer is 0,
    // so a caller can't tell that case from a first column by the number alone.
    EXPECT_EQ(Gui::highestLegendColumn(columns), 1);
    EXPECT_EQ(Gui::highestLegendColumn({}), 0);
}

/// A screen over a map of the same height at a tenth of a degree per pixel from (0, 0).
class LegendFloatingWindowTest : public kivtest::GuiTest {
protected:
    LegendFloatingWindowTest() : GuiTest(1280, 800) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The base set-up may skip the test. TearDown still runs then, with the window not yet
        // created.
        if (IsSkipped()) {
            return;
        }
        projection.setScreenHeight(800);
        // A global pointer to a member of this fixture, which TearDown sets back to null before
        // the member is gone.
        Zava::setMapProjection(&projection);
        manager = makeManager();
        window = std::make_unique<Gui::LegendFloatingWindow>();
        manager->addChild(window.get());
    }

    void TearDown() override {
        // The window is null when SetUp returned early, and so is the manager it would be removed
        // from.
        if (window) {
            manager->removeChild(window.get());
        }
        window.reset();
        manager.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    /// Opens at the screen point with the products' legends shown.
    void open(int x, int y, const std::vector<LegendEnabledProducts::Entry>& entries) {
        LegendEnabledProducts products;
        for (const auto entry : entries) {
            products.enabled[static_cast<std::size_t>(entry)] = true;
        }
        // The inverse of the projection at 0.1 degree per pixel, latitude first: open(300, 400)
        // asks for latitude 40 and longitude 30, which lands on x 300, y 400 again.
        window->initialize(LatLon(y * 0.1, x * 0.1), Gui::makeLegendRequest(products));
        drawFrame(*manager);
    }

    // Keeps the order in which the window lists its legends. The item numbers in a column count
    // visible legends only, so they index this list and not getLegends().
    std::vector<Gui::LegendSubWindow*> shownLegends() const {
        std::vector<Gui::LegendSubWindow*> visible;
        for (Gui::LegendSubWindow* legend : window->getLegends()) {
            if (legend->isVisible()) {
                visible.push_back(legend);
            }
        }
        return visible;
    }

    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, 0.1};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::LegendFloatingWindow> window;
};

TEST_F(LegendFloatingWindowTest, ItHoldsTheTwelveLegendsHidden) {
    const std::vector<Gui::LegendSubWindow*> legends = window->getLegends();
    ASSERT_EQ(legends.size(), 12u);
    EXPECT_EQ(legends.front()->className(), "GpsLegend");
    EXPECT_EQ(legends.back()->className(), "CbNowcastLegend");
    for (Gui::LegendSubWindow* legend : legends) {
        EXPECT_FALSE(legend->isVisible()) << legend->className();
        // The legends are children of the window from the start; opening it only changes which of
        // them are visible.
        EXPECT_EQ(legend->getParentWindow(), window.get());
    }
}

TEST_F(LegendFloatingWindowTest, OnlyThePositionMakesOneColumn) {
    // With no product the position legend is left as the only one, so the window must be exactly
    // as tall as that legend.
    open(300, 400, {});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getColumnCount(), 1);
    EXPECT_EQ(window->getHighestColumnNumber(), 0);
    EXPECT_EQ(window->height(), window->getLegends().front()->height());
}

TEST_F(LegendFloatingWindowTest, TheTallestColumnSitsNextToThePointerOnEitherSide) {
    using E = LegendEnabledProducts;
    const std::vector<E::Entry> many{E::RADAR, E::ICING, E::WIND, E::SATELLITE, E::CA_TURB, E::LIGHTNING, E::CB_TOPS};
    open(100, 400, many);
    // With a single column, first and last would be the same and the side could not be told from
    // the column number.
    ASSERT_GE(window->getColumnCount(), 2);
    EXPECT_FALSE(window->isOnLeftSide());
    EXPECT_EQ(window->getHighestColumnNumber(), 0);
    EXPECT_EQ(window->getLegends().front()->left(), window->left());

    window->hide();
    // Only 80 pixels remain to the right of x 1200 on the 1280 wide screen, so the window goes to
    // the left of its point and the column order is turned round.
    open(1200, 400, many);
    EXPECT_TRUE(window->isOnLeftSide());
    EXPECT_EQ(window->getHighestColumnNumber(), window->getColumnCount() - 1);
    // The position legend, first built, is in the column next to the pointer (adjacent columns share a pixel).
    const Gui::LegendSubWindow& gps = *window->getLegends().front();
    // Neighbouring columns overlap by one pixel: with three columns the last one ends two pixels
    // short of left() + width().
    EXPECT_EQ(gps.right(), window->left() + window->width() - (window->getColumnCount() - 1));
}

TEST_F(LegendFloatingWindowTest, OnlyTheLegendsTakePresses) {
    using E = LegendEnabledProducts;
    open(100, 400, {E::RADAR, E::ICING, E::WIND, E::SATELLITE, E::CA_TURB, E::LIGHTNING, E::CB_TOPS});
    const Gui::LegendSubWindow& gps = *window->getLegends().front();
    EXPECT_TRUE(window->hitTest(gps.left() + 2, gps.top() - 2));
    const Gui::LegendColumn& last = window->getColumns().back();
    // A last column as tall as the window would leave no empty area below it to press on.
    ASSERT_LT(last.height, window->height());
    const std::vector<Gui::LegendSubWindow*> shown = shownLegends();
    // The window opened to the right of its point, so the last column is the one furthest from the
    // pointer, and its last item is the legend at its bottom.
    const Gui::LegendSubWindow& lowest = *shown[static_cast<std::size_t>(last.items.back())];
    EXPECT_TRUE(window->hitTest(lowest.left() + 2, lowest.bottom() + 2));
    EXPECT_FALSE(window->hitTest(lowest.left() + 2, lowest.bottom() - 2)) << "below the shorter column";
}

TEST_F(LegendFloatingWindowTest, APressBetweenColumnsReachesTheMapAndOneOnALegendStays) {
    using E = LegendEnabledProducts;
    open(100, 400, {E::RADAR, E::ICING, E::WIND, E::SATELLITE, E::CA_TURB, E::LIGHTNING, E::CB_TOPS});
    const Gui::LegendColumn& last = window->getColumns().back();
    const Gui::LegendSubWindow& lowest = *shownLegends()[static_cast<std::size_t>(last.items.back())];
    kivtest::GuiDriver driver(*manager);

    // Inside the window's rectangle but below the last legend of the short column. A press
    // reported as not handled is free to go on to the map.
    EXPECT_FALSE(driver.press(lowest.left() + 4, lowest.bottom() - 4).handled) << "below the shorter column";
    // Released before the next press, so that the three presses don't run into one another.
    driver.release(lowest.left() + 4, lowest.bottom() - 4);
    EXPECT_FALSE(driver.press(window->left() - 3, window->top() - 3).handled) << "beside the window";
    driver.release(window->left() - 3, window->top() - 3);
    EXPECT_TRUE(driver.press(lowest.left() + 4, lowest.bottom() + 4).handled);
    driver.release(lowest.left() + 4, lowest.bottom() + 4);
}

TEST_F(LegendFloatingWindowTest, TheWheelAlwaysGoesOnToTheMap) {
    using E = LegendEnabledProducts;
    open(300, 400, {E::RADAR});
    kivtest::GuiDriver driver(*manager);
    const Gui::LegendSubWindow& gps = *window->getLegends().front();
    // Even with the pointer on a legend, which does take presses, the wheel is reported as not
    // handled.
    driver.move(gps.left() + 4, gps.top() - 4);
    EXPECT_FALSE(driver.wheel(1.0));
    driver.move(window->left() - 20, window->top() - 4);
    EXPECT_FALSE(driver.wheel(-1.0));
}

TEST_F(LegendFloatingWindowTest, TheRequestSetsVisibilityHighlightsAndTheNowcastState) {
    LegendEnabledProducts sampled;
    sampled.enabled[LegendEnabledProducts::ICING] = true;
    // For icing the sampled value is the variant to highlight. The three extra numbers belong to
    // the nowcast and arrive as value A, a flag, where 1 becomes true, and value B.
    sampled.values[LegendEnabledProducts::ICING] = 2;
    sampled.enabled[LegendEnabledProducts::CB_NOWCAST] = true;
    sampled.extra = {3, 1, 350};
    const Gui::LegendRequest request = Gui::makeLegendRequest(sampled);
    EXPECT_TRUE(request.icing);
    EXPECT_FALSE(request.radar);
    EXPECT_EQ(request.icingVariant, 2);
    EXPECT_EQ(request.nowcastValueA, 3);
    EXPECT_TRUE(request.nowcastFlag);
    EXPECT_EQ(request.nowcastValueB, 350);

    window->initialize(LatLon(40.0, 30.0), request);
    drawFrame(*manager);
    std::vector<std::string> shown;
    for (const Gui::LegendSubWindow* legend : shownLegends()) {
        shown.push_back(legend->className());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"GpsLegend", "IcingLegend", "CbNowcastLegend"}));
    const std::vector<Gui::LegendSubWindow*> legends = window->getLegends();
    // The icing variant 2 must end up as the highlight of the second legend in the list.
    EXPECT_EQ(legends[1]->getHighlight(), 2);
    // The cast relies on the nowcast legend being last in the list. Its value B of 350 comes out
    // as the text FL350.
    EXPECT_EQ(static_cast<Gui::CbNowcastLegend*>(legends.back())->upperBoundaryText(), "FL350");
}

/// Counts the layout passes, the re-run of the side computation included.
class CountingLegendWindow : public Gui::LegendFloatingWindow {
public:
    int layout() override {
        ++passes;
        return LegendFloatingWindow::layout();
    }
    int passes = 0;
};

TEST_F(LegendFloatingWindowTest, ASideThatAsksForAnotherLayoutGetsOneMoreAndNoMore) {
    // The fixture's own window is taken out first, so that the counting one is the only legend
    // window on the screen.
    manager->removeChild(window.get());
    auto counting = std::make_unique<CountingLegendWindow>();
    manager->addChild(counting.get());
    LegendEnabledProducts products;
    for (const auto entry : {LegendEnabledProducts::RADAR, LegendEnabledProducts::ICING, LegendEnabledProducts::WIND,
                             LegendEnabledProducts::SATELLITE, LegendEnabledProducts::CA_TURB,
                             LegendEnabledProducts::LIGHTNING, LegendEnabledProducts::CB_TOPS}) {
        products.enabled[entry] = true;
    }
    // Near the right edge the first layout puts the tallest column away from the pointer.
    counting->initialize(LatLon(40.0, 120.0), Gui::makeLegendRequest(products));
    // No frame has been drawn yet, so both passes happen inside initialize(): one finds the side,
    // and one more builds the columns for it. A third would mean that the side keeps asking for
    // another layout.
    EXPECT_EQ(counting->passes, 2);
    EXPECT_TRUE(counting->isOnLeftSide());
    EXPECT_EQ(counting->getHighestColumnNumber(), counting->getColumnCount() - 1);
    counting->passes = 0;
    drawFrame(*manager);
    // Once the side is settled, a frame may lay the window out once at most and must not start the
    // double pass again.
    EXPECT_LE(counting->passes, 1);
    manager->removeChild(counting.get());
}

TEST_F(LegendFloatingWindowTest, EveryCountOfLegendsPacksIntoShrinkingColumnsOnBothScreens) {
    using E = LegendEnabledProducts;
    const std::vector<E::Entry> order{E::RADAR,   E::SATELLITE, E::WIND,    E::ICING,
                                      E::CA_TURB, E::LIGHTNING, E::CB_TOPS, E::CB_NOWCAST};
    for (const auto& [screenWidth, screenHeight] : {std::pair{1280, 800}, std::pair{800, 600}}) {
        manager->screenResized(screenWidth, screenHeight);
        // Latitudes are turned into screen rows with this height, so it has to change together
        // with the manager's size.
        projection.setScreenHeight(screenHeight);
        for (std::size_t count = 1; count <= order.size(); ++count) {
            SCOPED_TRACE(std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + ", " +
                         std::to_string(count) + " legends");
            window->hide();
            // Takes the first count products and opens at a quarter of the width and half the
            // height: (320, 400) on the large screen and (200, 300) on the small one.
            open(screenWidth / 4, screenHeight / 2, {order.begin(), order.begin() + static_cast<long>(count)});
            // In the order built: left of the anchor the window shows them reversed.
            std::vector<Gui::LegendColumn> columns = window->getColumns();
            ASSERT_FALSE(columns.empty());
            // The column touching the pointer is the last one on the left side and the first one
            // on the right side.
            const int nextToPointer = window->isOnLeftSide() ? static_cast<int>(columns.size()) - 1 : 0;
            if (window->isOnLeftSide()) {
                std::reverse(columns.begin(), columns.end());
            }
            for (std::size_t c = 1; c < columns.size(); ++c) {
                // Follows from the packing rule: the height of one column is the limit for the
                // next.
                EXPECT_LE(columns[c].height, columns[c - 1].height);
            }
            std::size_t packed = 0;
            for (const Gui::LegendColumn& column : columns) {
                packed += column.items.size();
            }
            // A sum that is too small would mean a lost legend, one that is too large a legend
            // placed twice.
            EXPECT_EQ(packed, count + 1) << "the position legend and each product's";
            EXPECT_EQ(window->getHighestColumnNumber(), nextToPointer);
            // y grows upwards, so the top may reach the screen height and the bottom must not fall
            // below 0.
            EXPECT_LE(window->top(), screenHeight);
            EXPECT_GE(window->bottom(), 0);
        }
    }
}

TEST_F(LegendFloatingWindowTest, RendersSixProductsInColumns) {
    using E = LegendEnabledProducts;
    // Radar, icing and wind alone fit the first column, which is as tall as the radar, satellite and wind legends.
    open(200, 600, {E::RADAR, E::ICING, E::WIND, E::SATELLITE, E::LIGHTNING, E::CB_TOPS});
    // Makes sure the compared picture shows more than one column.
    EXPECT_GE(window->getColumnCount(), 2);
    kivtest::expectRendering(target(), "legendwindow", {4, 0.002});
}

}  // namespace
}  // namespace legendfloatingwindowtest
