/*
 * Exercises the flight level selector inside a window manager: its product label, its no-data
 * warning, the clamping of a level, dragging, clicking on rows and the rendered picture. A test
 * switches products on, selects a level or sends presses through the driver, and then draws
 * frames, because the warning text, the clamped level and the movement of the wheel are read after
 * drawing. What the controller was told comes from the delegate's recorded calls, and counted
 * changes come from the recorded usage events. The record is cleared before a gesture, so the
 * calls compared afterwards belong to that gesture alone.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/FlightLevelSelector.h"
#include "tests/screens/map/FlightLevelSelectorSetup.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace flightlevelselectortest {
namespace {

// Holds one selector at level 360 with its rows filled but no product chosen. The tests set their
// own products, since those decide whether the selector is visible.
class FlightLevelSelectorTest : public kivtest::GuiTest {
protected:
    FlightLevelSelectorTest() : GuiTest(400, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        selector = kivtest::addFlightLevelSelector(*manager);
        selector->selectLevel(360);
    }
    // The manager was given plain pointers to the selector and its warning window, so it must let
    // go of them before the selector that owns them is destroyed.
    void TearDown() override {
        manager->removeAllChildren();
        selector.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void frame() { drawFrame(*manager); }
    // Keeps the recorded order. The rfind with position 0 matches only at the start of a call, so
    // a call that merely mentions the name further on is left out.
    std::vector<std::string> levelCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : delegate.calls()) {
            if (call.rfind("SetFlightLevel", 0) == 0) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    int levelEvents() const {
        int count = 0;
        for (const auto& event : usageEvents->events()) {
            count += event.id == 17 ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::FlightLevelSelector> selector;
};

// The label order differs from the flag order: winds come fourth as a flag but second in the text,
// and icing comes last. Cb hazards alone keep the selector visible with an empty label, while Cb
// nowcasting alone leaves it hidden. No frame is drawn here, so setProducts must take effect at
// once, on the warning window too.
TEST_F(FlightLevelSelectorTest, TheDescriptionListsTheLevelProductsInItsOwnOrder) {
    struct Case {
        std::array<bool, 6> products;  // satellite, icing, turbulence, winds, Cb hazards, Cb nowcasting
        const char* description;
        bool visible;
    };
    const Case cases[] = {
        {{true, true, true, true, true, true}, "Satellite\nWinds FCST\nCAT FCST\nIcing FCST", true},
        {{false, true, false, true, false, false}, "Winds FCST\nIcing FCST", true},
        {{false, false, false, false, true, false}, "", true},
        {{false, false, false, false, false, true}, "", false},
        {{false, false, false, false, false, false}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const auto& p = c.products;
        selector->setProducts(p[0], p[1], p[2], p[3], p[4], p[5]);
        EXPECT_EQ(selector->getLabel(), c.description);
        EXPECT_EQ(selector->isVisible(), c.visible);
        EXPECT_EQ(selector->getNotificationWindow().isVisible(), c.visible);
        EXPECT_EQ(selector->getProducts(), p);
    }
}

// The limits belong to the range: icing at 290 gives no warning, 300 does. With both forecasts on
// at 300 only icing is named, because 300 lies within 240 to 480 for turbulence. At 60 both are
// below their range and icing is named first.
TEST_F(FlightLevelSelectorTest, TheWarningNamesTheForecastsWithoutDataAtTheLevel) {
    struct Case {
        bool icing;
        bool turbulence;
        int level;
        const char* warning;
    };
    const Case cases[] = {
        {true, false, 300, "Icing FCST: no data above FL290\n"},
        {true, true, 300, "Icing FCST: no data above FL290\n"},
        {false, true, 230, "CAT FCST: no data below FL240\n"},
        {true, true, 60, "Icing FCST: no data below FL70\nCAT FCST: no data below FL240\n"},
        {false, true, 490, "CAT FCST: no data above FL480\n"},
        {true, true, 290, ""},
        {false, false, 60, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.icing ? " icing" : "") + (c.turbulence ? " turbulence" : ""));
        // Winds stay on in each case, so the selector is shown even with icing and turbulence both
        // off. They add no line to the warning, as the last case shows.
        selector->setProducts(false, c.icing, c.turbulence, true, false, false);
        selector->selectLevel(c.level);
        frame();
        EXPECT_EQ(selector->getNotificationWindow().getText(), c.warning);
    }
}

// The warning starts one margin to the right of the selector, and half a text line is taken off
// the band's centre to place it vertically. Its width and height are 0, so even a point one pixel
// below its own position misses it and a press there is not caught.
TEST_F(FlightLevelSelectorTest, TheWarningSitsBesideTheSelectionBandAndTakesNoPress) {
    selector->setProducts(false, true, false, false, false, false);
    selector->selectLevel(300);
    frame();
    frame();
    const Gui::Window& note = selector->getNotificationWindow();
    EXPECT_EQ(note.getPosition().x, selector->right() + selector->getMargin());
    EXPECT_EQ(note.getPosition().y,
              selector->top() + selector->getCentreY() - selector->getTextStyle().getLineHeight() / 2);
    EXPECT_EQ(note.width(), 0);
    EXPECT_EQ(note.height(), 0);
    EXPECT_FALSE(note.hitTest(note.getPosition().x, note.getPosition().y - 1));
}

// The rows run from 60 to 500, so 549 becomes 500 and 55 becomes 60, while 380 is a row and stays.
// The left edge must remain at the anchor's 10 whichever level was asked for.
TEST_F(FlightLevelSelectorTest, ALevelOutsideTheRowsIsClampedAtTheNextUpdate) {
    selector->setProducts(false, false, false, true, false, false);
    const std::initializer_list<std::pair<int, int>> cases{{900, 500}, {-50, 60}, {549, 500}, {55, 60}, {380, 380}};
    for (const auto& [asked, shown] : cases) {
        SCOPED_TRACE(asked);
        selector->selectLevel(asked);
        frame();
        EXPECT_EQ(selector->getSelectedLevel(), shown);
        EXPECT_EQ(selector->left(), 10);
    }
}

TEST_F(FlightLevelSelectorTest, DraggingToANewRowSetsTheLevelAndCountsOneUsageEventAtRest) {
    selector->setProducts(false, false, false, true, false, false);
    frame();
    // The first row determination reaches the controller but is no user change.
    EXPECT_EQ(levelCalls(), std::vector<std::string>{"SetFlightLevel(360, true, false)"});
    frame();
    EXPECT_EQ(levelEvents(), 0);
    // Drops the call for level 360, so that the comparison after the drag sees just the rows
    // passed by dragging.
    delegate.clear();

    kivtest::GuiDriver driver(*manager);
    const int x = (selector->left() + selector->right()) / 2;
    int y = selector->top() + selector->getCentreY();
    driver.press(x, y);
    EXPECT_TRUE(selector->isListOpen());
    frame();
    // Two rows down the list, a frame after each half row, then still before letting go.
    const int pitch = selector->getPitch();
    // Four half rows make two rows, or 20 levels. The halving is in whole pixels, so an odd pitch
    // falls slightly short: with a pitch of 41 the drag covers 80 pixels instead of 82, and the
    // wheel must still come to rest on the second row.
    for (int step = 0; step < 4; ++step) {
        y -= pitch / 2;
        driver.dragTo(x, y);
        frame();
    }
    driver.dragTo(x, y);
    driver.release(x, y);
    // Runs until the wheel is still and the change has been counted. The limit of 120 frames turns
    // a wheel that never settles into a failed expectation instead of an endless loop.
    for (int i = 0; i < 120 && (selector->isMoving() || levelEvents() == 0); ++i) {
        frame();
    }
    EXPECT_FALSE(selector->isMoving());
    const int level = selector->getSelectedLevel();
    EXPECT_EQ(std::abs(level - 360), 20);
    // The drag may raise or lower the level, and the row in between must be reported first: 370
    // then 380, or 350 then 340.
    const int passed = level > 360 ? 370 : 350;
    EXPECT_EQ(levelCalls(), (std::vector<std::string>{"SetFlightLevel(" + std::to_string(passed) + ", true, false)",
                                                      "SetFlightLevel(" + std::to_string(level) + ", true, false)"}));
    EXPECT_EQ(levelEvents(), 1);
    // Further frames at rest must not count the same change again.
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_EQ(levelEvents(), 1);

    // A change by the program is counted too, once it rests.
    selector->selectLevel(300);
    frame();
    frame();
    EXPECT_EQ(levelEvents(), 2);
}

// A click beyond either end of the list finds no row and leaves the level alone: one row above 500
// stays at 500, two rows below 60 stay at 60.
TEST_F(FlightLevelSelectorTest, AClickOnARowOfTheOpenListSetsTheLevelShownOnIt) {
    struct Case {
        int level;
        int rowsUp;  // from the selection band
        int chosen;
    };
    const Case cases[] = {{360, 2, 380}, {360, 1, 370},  {360, 0, 360}, {360, -1, 350}, {360, -2, 340},
                          {380, 1, 390}, {400, -1, 390}, {500, 1, 500}, {60, -2, 60}};
    selector->setAnchor(10, 230);
    selector->setProducts(false, false, false, true, false, false);
    kivtest::GuiDriver driver(*manager);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.rowsUp));
        selector->selectLevel(c.level);
        frame();
        const int x = (selector->left() + selector->right()) / 2;
        // The first click, on the selection band, opens the list without changing the level. The
        // 30 frames let the opening finish before a row is clicked.
        driver.click(x, selector->top() + selector->getCentreY());
        for (int i = 0; i < 30; ++i) {
            frame();
        }
        // The row positions used below hold for an open list at the starting level, so the test
        // stops here if either is wrong.
        ASSERT_EQ(selector->getState(), Gui::ListSelectorWindow::OPEN);
        ASSERT_EQ(selector->getSelectedLevel(), c.level);
        delegate.clear();
        driver.click(x, selector->top() + selector->getCentreY() + c.rowsUp * selector->getPitch());
        for (int i = 0; i < 120 && selector->isMoving(); ++i) {
            frame();
        }
        frame();
        EXPECT_EQ(selector->getSelectedLevel(), c.chosen);
        // Each row the wheel passes on its way is told, the tapped one last.
        std::vector<std::string> expected;
        // Builds the calls row by row: from 360 to 380 it expects 370 and 380. When the chosen
        // level equals the starting one the list stays empty, so such a click must not report
        // anything.
        for (int level = c.level; level != c.chosen;) {
            level += c.chosen > level ? 10 : -10;
            expected.push_back("SetFlightLevel(" + std::to_string(level) + ", true, false)");
        }
        EXPECT_EQ(levelCalls(), expected);
        // Taking the focus away and drawing on lets the list close, so that the next case's first
        // click opens it again.
        manager->setFocus(nullptr);
        for (int i = 0; i < 30; ++i) {
            frame();
        }
    }
}

/// The list held open at FL300 with icing on: the warning beside the selection band.
TEST_F(FlightLevelSelectorTest, RendersTheListAtFL300WithTheIcingWarning) {
    selector->setAnchor(10, 230);
    selector->setProducts(false, true, false, false, false, false);
    selector->selectLevel(300);
    frame();
    kivtest::GuiDriver driver(*manager);
    driver.press((selector->left() + selector->right()) / 2, selector->top() + selector->getCentreY());
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    // State, level and warning are checked before the picture, so a wrong setup fails by name and
    // not as a mere difference in pixels.
    ASSERT_EQ(selector->getState(), Gui::ListSelectorWindow::OPEN);
    ASSERT_EQ(selector->getSelectedLevel(), 300);
    ASSERT_EQ(selector->getNotificationWindow().getText(), "Icing FCST: no data above FL290\n");
    kivtest::expectRendering(target(), "flight-level-selector", {4, 0.002});
}

}  // namespace
}  // namespace flightlevelselectortest
