/*
 * Drives the bar along the top of the application's window with clicks and frames of chosen
 * length, then reads back positions, focus, callbacks and pixels. A test calls start() first,
 * because it creates the window manager and the click driver that the other helpers use. Each
 * frame() hands its own length in seconds to the drawing, so the slide of the search box can be
 * stopped part-way, stepped, or laid out again without moving by a frame of zero seconds. The y
 * axis points up, so the bar's top equals the screen height and its lower edge is a smaller
 * number.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "screens/map/MapWindow.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/menus/MenuBar.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace menubartest {
namespace {

class MenuBarTest : public kivtest::WindowManagerFixture {
protected:
    MenuBarTest() : WindowManagerFixture(1280, 800) {}

    // May be called more than once in a test. Each call makes a new window manager and then a new
    // driver bound to it, so a MenuBar reference from an earlier call must not be used afterwards.
    Gui::MenuBar& start(int width, int height) {
        makeWindowManager(width, height);
        frame();
        // Both windows are hidden before the driver exists, so that the clicks and the focus of a
        // test go to the bar and not to them.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        return manager->getMenuBar();
    }

    void TearDown() override {
        // The driver was built on *manager, so it goes before the fixture's own tear-down.
        driver.reset();
        WindowManagerFixture::TearDown();
    }

    void frame(double seconds = 1.0 / 60.0) { drawFrame(*manager, seconds); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// The search box's left edge on screen after the next layout (a hidden box is not drawn, so
    /// its position is read from the bar, which starts at the screen's left edge).
    int boxLeft() {
        // Zero seconds give the box a new layout without moving the slide on, so reading the
        // position does not change what is measured.
        frame(0.0);
        return manager->getAirportSearchWindow().getPosition().x;
    }

    /// The brightness of the icon at a point given in fractions of its edge from its upper-left corner.
    int iconBrightnessAt(const Gui::IconButton& button, double fx, double fy) {
        // The icon is centred in its button and y falls towards the bottom. For a 48 by 48 button
        // with a 32 pixel icon the margin is 8 on each side, so fx 0.25 and fy 0.1 land 16 pixels
        // right of the button's left edge and 11 below its top.
        const int size = button.getIconSize();
        const int left = button.left() + (button.width() - size) / 2;
        const int top = button.top() - (button.height() - size) / 2;
        const auto rgba = pixel(left + static_cast<int>(fx * size), top - static_cast<int>(fy * size));
        return (rgba[0] + rgba[1] + rgba[2]) / 3;
    }

    /// "FullScreenOn.png" has its brackets in the corners, "FullScreenOff.png" around the middle.
    bool offersFullScreen(const Gui::IconButton& button) {
        // Two points in the same column tell the icons apart: near the top at 0.1 and close to the
        // middle at 0.4. One has to be bright and the other dark, so a blank or evenly lit button
        // satisfies neither this method nor offersWindow().
        return iconBrightnessAt(button, 0.25, 0.1) > 128 && iconBrightnessAt(button, 0.25, 0.4) < 128;
    }
    bool offersWindow(const Gui::IconButton& button) {
        return iconBrightnessAt(button, 0.25, 0.1) < 128 && iconBrightnessAt(button, 0.25, 0.4) > 128;
    }

    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(MenuBarTest, TheBarRunsAlongTheTopEdgeWithTheSearchButtonInTheCorner) {
    // Every pass builds a new manager, so the second size again begins without a full-screen
    // callback and with the button hidden.
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{800, 600}}) {
        Gui::MenuBar& bar = start(width, height);
        const int side = Gui::TopMenu::menuHeight();
        EXPECT_EQ(bar.height(), side);
        EXPECT_EQ(bar.top(), height);
        EXPECT_EQ(bar.width(), width);
        EXPECT_EQ(bar.getTopMenu().getGroups().front()->left(), 0);
        EXPECT_EQ(bar.getTopMenu().getGroups().front()->top(), height);
        // Without a full-screen callback the search button takes the corner.
        EXPECT_FALSE(bar.getFullscreenButton().isVisible());
        EXPECT_EQ(bar.getSearchButton().right(), width);
        EXPECT_EQ(bar.getSearchButton().width(), side);
        EXPECT_FALSE(bar.getSearchWindow().isVisible());

        manager->setFullscreenCallback([](bool) {});
        frame();
        EXPECT_TRUE(bar.getFullscreenButton().isVisible());
        EXPECT_EQ(bar.getFullscreenButton().right(), width);
        // The search button gives up the corner and moves left by exactly one button side.
        EXPECT_EQ(bar.getSearchButton().right(), width - side);
        // Box and full-screen button together are as wide as the airport list. With a list of 400
        // and a side of 48 the box is 352 wide.
        EXPECT_EQ(bar.getSearchWindow().width(), manager->getAirportListWindow().width() - side);
    }
}

TEST_F(MenuBarTest, TheSearchBoxSlidesInAndOutWithoutCoveringTheTopMenu) {
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{800, 600}}) {
        Gui::MenuBar& bar = start(width, height);
        manager->setFullscreenCallback([](bool) {});
        frame();
        const Gui::Window& box = bar.getSearchWindow();
        const int corner = bar.getFullscreenButton().left();
        const int menuRight = bar.getTopMenu().getGroups().back()->right();

        clickOn(bar.getSearchButton());
        ASSERT_TRUE(bar.isSearchOpen());
        EXPECT_TRUE(box.isVisible());
        int previous = corner;
        // Twelve frames of 1/60 s make 0.2 s, enough for the slide to finish. The left edge may
        // stand still between two frames but may not move back to the right.
        for (int step = 0; step < 12; ++step) {
            frame(1.0 / 60.0);
            const int left = boxLeft();
            EXPECT_LE(left, previous) << "frame " << step;
            // The one pixel of tolerance matches the group width, which is one pixel more than the
            // distance from one group to the next.
            EXPECT_GE(left, menuRight - 1) << "the top menu stays uncovered";
            previous = left;
        }
        EXPECT_EQ(bar.getSearchProgress(), 1.0f);
        EXPECT_EQ(box.right(), corner) << "settled against the full-screen button";
        EXPECT_TRUE(bar.getSearchWindow().isFocused());

        // Pressing the search button while the box is open changes nothing.
        clickOn(bar.getSearchButton());
        EXPECT_EQ(bar.getSearchProgress(), 1.0f);

        // The focus moves to the map: the box slides out and is hidden once it is gone.
        manager->setFocus(&manager->getMapWindow());
        // The open flag falls as soon as the focus moves, before any frame is drawn, while the box
        // itself stays visible until its slide has ended.
        EXPECT_FALSE(bar.isSearchOpen());
        frame(1.0 / 60.0);
        EXPECT_TRUE(box.isVisible()) << "still sliding out";
        for (int step = 0; step < 12; ++step) {
            frame(1.0 / 60.0);
        }
        frame(0.0);
        EXPECT_FALSE(box.isVisible());
        // Fully out, the left edge is back at the full-screen button's left edge, where the slide
        // in began.
        EXPECT_EQ(boxLeft(), corner);
    }
}

TEST_F(MenuBarTest, ASlideReversesFromWhereItIs) {
    Gui::MenuBar& bar = start(1280, 800);
    bar.setSearchOpen(true);
    // One frame of 0.05 s has to end inside the slide. The two assertions below stop the test if
    // the slide has not begun or is already complete.
    frame(0.05);
    const float halfway = bar.getSearchProgress();
    ASSERT_GT(halfway, 0.0f);
    ASSERT_LT(halfway, 1.0f);
    const int left = boxLeft();

    manager->setFocus(bar.getTopMenu().getGroups().front());
    EXPECT_FALSE(bar.isSearchOpen());
    // Progress counts the slide now running, whichever way it goes. A box that was 0.3 of the way
    // in has 0.7 of the slide out behind it, which is why the number jumps while the position
    // stays.
    EXPECT_FLOAT_EQ(bar.getSearchProgress(), 1.0f - halfway);
    EXPECT_EQ(boxLeft(), left) << "the reverse slide starts where the box is";
}

TEST_F(MenuBarTest, TheFullScreenButtonOffersTheOtherStateAndTellsThePlatform) {
    Gui::MenuBar& bar = start(1280, 800);
    std::vector<bool> told;
    manager->setFullscreenCallback([&told](bool on) { told.push_back(on); });
    // A windowed start as the platform reports it: full screen first, then the frame.
    manager->setFullscreen(true);
    manager->setFullscreen(false);
    frame();
    EXPECT_TRUE(offersFullScreen(bar.getFullscreenButton()));

    // Drops the reports made while the starting state was set up, so that the list holds just what
    // the click causes.
    told.clear();
    clickOn(bar.getFullscreenButton());
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(manager->isFullscreen());
    EXPECT_TRUE(offersWindow(bar.getFullscreenButton()));
    EXPECT_EQ(manager->getFocused(), &bar.getFullscreenButton());

    manager->setFullscreen(true);
    EXPECT_EQ(told, std::vector<bool>{true}) << "the state it has already calls nothing";
}

TEST_F(MenuBarTest, AFullScreenStartShowsTheWindowIconAndTheFirstClickLeavesFullScreen) {
    Gui::MenuBar& bar = start(1280, 800);
    std::vector<bool> told;
    manager->setFullscreenCallback([&told](bool on) { told.push_back(on); });
    manager->setFullscreen(true);
    frame();
    EXPECT_TRUE(offersWindow(bar.getFullscreenButton()));

    told.clear();
    clickOn(bar.getFullscreenButton());
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_FALSE(manager->isFullscreen());
}

TEST_F(MenuBarTest, TheTopMenuIsBuiltAtStart) {
    Gui::MenuBar& bar = start(1280, 800);
    EXPECT_EQ(bar.getTopMenu().getGroups().size(), 5U);
    EXPECT_FALSE(bar.isMenuFocused());
    // Focus on a single group is enough for the bar to count its menu as focused.
    manager->setFocus(bar.getTopMenu().getGroups().back());
    EXPECT_TRUE(bar.isMenuFocused());
}

}  // namespace
}  // namespace menubartest
