/*
 * Checks where the window manager puts its member windows for a given screen size, pixel density
 * and application mode. Each layout test pins a fake display and the mode, builds a manager on top
 * of them, runs a layout pass and compares window rectangles with a table or with relations
 * between neighbouring windows. Further tests change one thing, such as an opened panel or hidden
 * lists, and run relayout again, because the other windows move in that pass. The rest covers
 * screens that are too small or minimised, dialog button sizes, the minimum size and the centre
 * line for dialogs.
 */
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/display/DisplayScale.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using kivtest::WindowManagerFixture;

// With y growing upwards and naming the top edge, the bottom edge is y - height: the map at (0,
// 755, 1280 x 703) ends at 52, the top of the time bar.
struct Rect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Rect&) const = default;
};

// Has to stay in the namespace of Rect, where GoogleTest finds it by argument-dependent lookup. A
// failed comparison then prints as (0, 755, 1280 x 703) and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

Rect rectOf(const Gui::Window& window) {
    return {window.getPosition().x, window.getPosition().y, window.width(), window.height()};
}

// Pixels and millimetres together fix the density that the expected sizes depend on: 1280 px
// across 338 mm is about 96.2 dpi, 2560 px across 300 mm about 216.7 dpi.
struct Display {
    int widthPx;
    int heightPx;
    int widthMm;
    int heightMm;
};

// The names in windows must be keys of members(), since an unknown one makes at() throw. A row may
// leave windows out, and those go unchecked, as the centre button does in the dispatcher row.
struct LayoutCase {
    const char* name;
    Display display;
    bool dispatcher;
    std::vector<std::pair<std::string, Rect>> windows;
};

class ZavaWindowManagerLayoutTest : public WindowManagerFixture {
protected:
    /// The display pinned, the mode set and one layout pass run.
    Gui::ZavaWindowManager& layOut(const Display& geometry, bool dispatcher) {
        // The display, the scale and the mode are set before the manager is built, so that its
        // construction and first layout already see them. The last argument is the density in
        // pixels per inch, with 25.4 mm to the inch.
        display = kivtest::FakeDisplayDevice(geometry.widthPx, geometry.heightPx, geometry.widthMm, geometry.heightMm,
                                             geometry.widthPx * 25.4 / geometry.widthMm);
        DisplayScale::getInstance().setDisplayDevice(&display);
        setApplicationModeText(dispatcher ? "dispatcher" : "pilot");
        Gui::ZavaWindowManager& windows = makeWindowManager(geometry.widthPx, geometry.heightPx);
        // The issue-time panel shows, and is placed by its size, once it has a line.
        windows.getDataRecencyWindow().refreshProduct(4);
        windows.relayout();
        return windows;
    }

    // The pointers lead into the manager's own windows and must not be used after manager.reset().
    // The keys are the names used in the table and in failure messages.
    static std::map<std::string, Gui::Window*> members(Gui::ZavaWindowManager& m) {
        return {{"map", &m.getMapWindow()},
                {"menuBar", &m.getMenuBar()},
                {"timeBar", &m.getTimeBar()},
                {"productMenu", &m.getProductMenu()},
                {"profile", &m.getVerticalProfileWindow()},
                {"airportList", &m.getAirportListWindow()},
                {"zoom", &m.getZoomSelector()},
                {"centre", &m.getMapCenterButton()},
                {"levels", &m.getFlightLevelSelector()},
                {"connection", &m.getConnectionWindow()},
                {"dispatched", &m.getDispatchedWindow()},
                {"recency", &m.getDataRecencyWindow()},
                {"status", &m.getStatusWindow()},
                {"floating", &m.getFloatingWindowsContainer()},
                {"lists", &m.getFlightListsContainer()},
                {"weather", &m.getDispatcherWeatherWindow()},
                {"profiles", &m.getDispatcherProfilesDialog()}};
    }
};

// Positions are upper-left corners with y up, as the toolkit keeps them. The
// slide-in panels rest closed: the airport list just off the right edge, the
// vertical profile behind the time bar. The hidden status window has its
// preferred width but no height until it lays itself out, and its x is taken
// from the width it had before (none yet).
const std::vector<LayoutCase> LAYOUT_CASES = {
    {"1280 x 800 at 338 x 211 mm",
     {1280, 800, 338, 211},
     false,
     {
         {"map", {0, 755, 1280, 703}},
         {"menuBar", {0, 800, 1280, 45}},
         {"timeBar", {0, 52, 1280, 52}},
         {"productMenu", {0, 85, 1280, 34}},
         {"profile", {0, 52, 1280, 151}},
         {"airportList", {1280, 755, 211, 703}},
         {"zoom", {5, 586, 39, 147}},
         {"centre", {9, 750, 31, 31}},
         {"levels", {5, 216, 109, 87}},
         {"connection", {1156, 750, 119, 32}},
         {"recency", {1126, 186, 149, 59}},
         {"status", {640, 754, 150, 0}},
         {"floating", {0, 52, 1280, 703}},
     }},
    {"1920 x 1080 at 527 x 296 mm",
     {1920, 1080, 527, 296},
     false,
     {
         {"map", {0, 1036, 1920, 987}},
         {"menuBar", {0, 1080, 1920, 44}},
         {"timeBar", {0, 49, 1920, 49}},
         {"productMenu", {0, 81, 1920, 33}},
         {"profile", {0, 49, 1920, 146}},
         {"airportList", {1920, 1036, 203, 987}},
         {"zoom", {5, 716, 38, 141}},
         {"centre", {9, 1031, 30, 30}},
         {"levels", {5, 205, 102, 82}},
         {"connection", {1796, 1031, 119, 32}},
         {"recency", {1776, 176, 139, 55}},
         {"status", {960, 1035, 145, 0}},
         {"floating", {0, 49, 1920, 987}},
     }},
    {"800 x 1280 portrait",
     {800, 1280, 211, 338},
     false,
     {
         {"map", {0, 1235, 800, 1183}},
         {"menuBar", {0, 1280, 800, 45}},
         {"timeBar", {0, 52, 800, 52}},
         {"productMenu", {0, 85, 800, 34}},
         {"profile", {0, 52, 800, 152}},
         {"airportList", {800, 1235, 212, 1183}},
         {"zoom", {5, 826, 39, 147}},
         {"centre", {9, 1230, 31, 31}},
         {"levels", {5, 216, 109, 87}},
         {"connection", {676, 1230, 119, 32}},
         {"recency", {646, 186, 149, 59}},
         {"status", {400, 1234, 150, 0}},
         {"floating", {0, 52, 800, 1183}},
     }},
    {"1024 x 600 small, compact zoom",
     {1024, 600, 154, 90},
     false,
     {
         {"map", {0, 520, 1024, 434}},
         {"menuBar", {0, 600, 1024, 80}},
         {"timeBar", {0, 86, 1024, 86}},
         {"productMenu", {0, 145, 1024, 60}},
         {"profile", {0, 86, 1024, 266}},
         {"airportList", {1024, 520, 371, 434}},
         {"zoom", {9, 448, 67, 124}},
         {"centre", {15, 511, 54, 54}},
         {"levels", {9, 368, 184, 147}},
         {"connection", {802, 511, 213, 57}},
         {"recency", {737, 317, 251, 99}},
         {"status", {512, 519, 264, 0}},
         {"floating", {0, 86, 1024, 434}},
     }},
    {"2560 x 1600 high density",
     {2560, 1600, 300, 188},
     false,
     {
         {"map", {0, 1498, 2560, 1385}},
         {"menuBar", {0, 1600, 2560, 102}},
         {"timeBar", {0, 113, 2560, 113}},
         {"productMenu", {0, 189, 2560, 77}},
         {"profile", {0, 113, 2560, 341}},
         {"airportList", {2560, 1498, 476, 1385}},
         {"zoom", {12, 1214, 86, 331}},
         {"centre", {20, 1486, 70, 70}},
         {"levels", {12, 480, 241, 192}},
         {"connection", {2280, 1486, 268, 72}},
         {"recency", {2218, 412, 330, 130}},
         {"status", {1280, 1497, 339, 0}},
         {"floating", {0, 113, 2560, 1385}},
     }},
    {"1280 x 800 dispatcher",
     {1280, 800, 338, 211},
     true,
     {
         {"map", {303, 755, 977, 703}},
         {"menuBar", {0, 800, 1280, 45}},
         {"timeBar", {0, 52, 1280, 52}},
         {"profile", {0, 52, 1280, 151}},
         {"zoom", {308, 204, 39, 147}},
         {"levels", {308, 661, 109, 87}},
         {"connection", {1156, 750, 119, 32}},
         {"floating", {303, 52, 713, 703}},
         {"lists", {0, 755, 303, 703}},
         {"weather", {1016, 750, 259, 379}},
         {"profiles", {302, 755, 719, 703}},
     }},
};

// The table can be checked by hand. In the first row a 12 mm menu bar is 12 / 25.4 * 96.2 = 45 px,
// so the map's top is 800 - 45 = 755, and above the 52 px time bar it keeps 755 - 52 = 703 px. The
// product menu's top is 85 = 52 + 34 - 1, as it overlaps the time bar by one pixel. In the
// dispatcher row the 80 mm lists take 303 px, which is where the map begins.
TEST_F(ZavaWindowManagerLayoutTest, EveryMemberWindowIsPlacedForTheScreen) {
    for (const LayoutCase& layoutCase : LAYOUT_CASES) {
        SCOPED_TRACE(layoutCase.name);
        Gui::ZavaWindowManager& windows = layOut(layoutCase.display, layoutCase.dispatcher);
        const auto byName = members(windows);
        // Windows that place themselves do so at their next layout.
        windows.getDataRecencyWindow().layoutIfDirty();
        windows.getFlightLevelSelector().layoutIfDirty();
        for (const auto& [name, expected] : layoutCase.windows) {
            EXPECT_EQ(rectOf(*byName.at(name)), expected) << name;
        }
        EXPECT_TRUE(windows.isLaidOut());
        // layOut changes the display and the mode before makeWindowManager drops the previous
        // manager, so the old one is removed here and does not live through that change.
        manager.reset();
    }
}

TEST_F(ZavaWindowManagerLayoutTest, TheLayoutFollowsTheDisplayScale) {
    const Gui::ZavaWindowManager& windows = layOut({2560, 1600, 300, 188}, false);
    ASSERT_GT(display.getPixelsPerInch(), 200.0);
    // 7 reference pixels at 128 dpi become 12 screen pixels at 217 dpi.
    EXPECT_EQ(static_cast<Gui::Window&>(manager->getFlightLevelSelector()).getPosition().x, 12);
    EXPECT_EQ(manager->getMenuBar().height(), 102);  // 12 mm
    EXPECT_TRUE(windows.isLaidOut());
}

TEST_F(ZavaWindowManagerLayoutTest, OpeningTheVerticalProfileLiftsTheMapAndTheSelectors) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    const Rect closedMap = rectOf(windows.getMapWindow());
    const Rect closedMenu = rectOf(windows.getProductMenu());
    const Rect closedLevels = rectOf(windows.getFlightLevelSelector());
    Gui::VerticalProfileWindow& profile = windows.getVerticalProfileWindow();
    // Opens the panel without a slide, so its final position can be read at once. The windows
    // around it move in the relayout that follows.
    profile.openImmediately();
    windows.relayout();
    // The open panel overlaps the time bar by one pixel, hence the - 1. With a panel of 151 px and
    // a time bar of 52 px the lift is 150: the panel's top comes to 202, the map shrinks from 703
    // to 553 with its top still at 755, and its bottom meets the panel at 202.
    const int lift = profile.height() - 1;
    EXPECT_EQ(profile.getPositionY(), profile.height() + windows.getTimeBar().height() - 1);
    EXPECT_EQ(rectOf(windows.getMapWindow()),
              (Rect{closedMap.x, closedMap.y, closedMap.width, closedMap.height - lift}));
    EXPECT_EQ(windows.getProductMenu().getPositionY(), closedMenu.y + lift);
    EXPECT_EQ(windows.getFlightLevelSelector().getPositionY(), closedLevels.y + lift);
    EXPECT_EQ(windows.getFloatingWindowsContainer().getPositionY(), windows.getTimeBar().height() + lift);
    EXPECT_EQ(windows.getFloatingWindowsContainer().getPositionY(), windows.getMapWindow().getBottom());
}

TEST_F(ZavaWindowManagerLayoutTest, AnOpenAirportListPushesTheBadgesAndInsetsLeft) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    // Without flight lists the selector stands one margin from the left edge, so its x serves as
    // the margin, 5 px at this density.
    const int margin = static_cast<Gui::Window&>(windows.getFlightLevelSelector()).getPosition().x;
    EXPECT_EQ(windows.getProductMenu().getRightMargin(), 0);
    Gui::AirportListWindow& list = windows.getAirportListWindow();
    list.openImmediately();
    windows.relayout();
    // With a list 211 px wide its left edge is at 1069. The connection badge then ends at 1064,
    // the product menu gets a right margin of 216, and the floating-window layer is 1069 px wide.
    const int listX = 1280 - list.width();
    EXPECT_EQ(list.getPosition().x, listX);
    EXPECT_EQ(windows.getProductMenu().getRightMargin(), list.width() + margin);
    const Gui::ConnectionWindow& connection = windows.getConnectionWindow();
    EXPECT_EQ(connection.getPosition().x + connection.width(), listX - margin);
    EXPECT_EQ(windows.getFloatingWindowsContainer().width(), 1280 - list.width());
}

TEST_F(ZavaWindowManagerLayoutTest, TheLayoutModePutsTheConnectionUnderTheBanner) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    // Outside the layout mode both windows share the same top edge. In it the connection window's
    // top lies on the bottom edge of the dispatched window, which is its y minus its height.
    EXPECT_EQ(windows.getConnectionWindow().getPositionY(), windows.getDispatchedWindow().getPositionY());
    windows.setLayoutMode(true);
    windows.relayout();
    EXPECT_EQ(windows.getConnectionWindow().getPositionY(),
              windows.getDispatchedWindow().getPositionY() - windows.getDispatchedWindow().height());
}

TEST_F(ZavaWindowManagerLayoutTest, HiddenFlightListsGiveTheMapTheWholeWidth) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, true);
    // Gives back the 303 px that the lists take in the dispatcher row: the map's x goes from 303
    // to 0 and its width from 977 to 1280. The selector's x drops by the same amount, from 308 to
    // 5.
    windows.setFlightListsVisible(false);
    windows.relayout();
    const int margin = windows.getProductMenu().getLeftMargin();
    EXPECT_EQ(margin, 0);
    EXPECT_EQ(windows.getMapWindow().getPosition().x, 0);
    EXPECT_EQ(windows.getMapWindow().width(), 1280);
    Gui::Window& levels = windows.getFlightLevelSelector();
    // The selector places itself in its own layout, so its x is not up to date until that has run.
    levels.layoutIfDirty();
    EXPECT_EQ(levels.getPosition().x, 5);
    EXPECT_FALSE(windows.getMapCenterButton().isVisible());
}

TEST_F(ZavaWindowManagerLayoutTest, KeepingThePanelsLeavesASlidingPanelWhereItIs) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    Gui::VerticalProfileWindow& profile = windows.getVerticalProfileWindow();
    profile.setPosition(0, 120);  // as a drag leaves it
    // The request holds through the one relayout after it. A plain relayout here would put the
    // closed panel back at the time bar's height and lose the dragged position.
    windows.relayoutKeepingPanels();
    windows.relayout();
    EXPECT_EQ(profile.getPositionY(), 120);
    // The map's bottom follows the panel's top even in the middle of a drag, so its height is 755
    // - 120 = 635.
    EXPECT_EQ(windows.getMapWindow().height(), 755 - 120);
    // The next pass snaps the resting panel back.
    windows.relayout();
    EXPECT_EQ(profile.getPositionY(), windows.getTimeBar().height());
}

// Smaller than the program allows: whatever is laid out stays on the screen
// with no negative length. By design the closed airport list rests off the right
// edge, the closed vertical profile behind the time bar and below the edge, the
// floating-window layer hangs from the map's lower-left corner, and the
// dispatcher's lists keep their fixed width.
TEST_F(ZavaWindowManagerLayoutTest, ATooSmallScreenIsClampedNotBroken) {
    // The millimetres keep these screens near 96 to 102 dpi, so the windows want about their usual
    // pixel sizes while the room shrinks. On the 100 px screen, for example, the 80 mm lists would
    // need 308 px.
    for (const Display& tiny : {Display{320, 200, 85, 53}, Display{100, 80, 26, 21}, Display{40, 600, 10, 159}}) {
        for (const bool dispatcher : {false, true}) {
            SCOPED_TRACE(std::to_string(tiny.widthPx) + " x " + std::to_string(tiny.heightPx) +
                         (dispatcher ? " dispatcher" : " pilot"));
            Gui::ZavaWindowManager& windows = layOut(tiny, dispatcher);
            for (const auto& [name, window] : members(windows)) {
                const Rect rect = rectOf(*window);
                // The length checks come before the exemption below, so they hold for the exempt
                // windows too.
                EXPECT_GE(rect.width, 0) << name;
                EXPECT_GE(rect.height, 0) << name;
                // The dispatcher's panel is 80 mm wide whatever room there is.
                if (name == "airportList" || name == "profile" || name == "floating" || name == "lists") {
                    continue;
                }
                EXPECT_GE(rect.x, 0) << name;
                EXPECT_LE(rect.x + rect.width, tiny.widthPx) << name;
                // This is the bottom edge, since y names the top one.
                EXPECT_GE(rect.y - rect.height, 0) << name;
                EXPECT_LE(rect.y, tiny.heightPx) << name;
            }
            manager.reset();
        }
    }
}

TEST_F(ZavaWindowManagerLayoutTest, AMinimisedScreenIsNotLaidOut) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    const Rect map = rectOf(windows.getMapWindow());
    // A size of 0 x 0 stands for a minimised window. The layout pass leaves the rectangles as they
    // were, so the map keeps its last real place.
    windows.screenResized(0, 0);
    windows.relayout();
    EXPECT_EQ(rectOf(windows.getMapWindow()), map);

    manager.reset();
    // Here there is no earlier layout to fall back on: a manager that has known no size but 0 x 0
    // does not enable updates, even after a relayout.
    Gui::ZavaWindowManager& fresh = makeWindowManager(0, 0);
    fresh.relayout();
    EXPECT_FALSE(fresh.isUpdateEnabled());
}

TEST_F(ZavaWindowManagerLayoutTest, DialogButtonsTakeTheCommonSize) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    // The braced list needs a single element type, so the clear-route dialog is cast to the
    // pointer type of the other two.
    for (Gui::ButtonDialog* dialog : {&windows.getUplinkConfirmDialog(), &windows.getSignOutDialog(),
                                      static_cast<Gui::ButtonDialog*>(&windows.getClearRouteDialog())}) {
        dialog->layoutIfDirty();
        // Without this check a dialog that has no buttons would pass, as the loop below would
        // compare nothing.
        ASSERT_FALSE(dialog->getButtons().empty());
        for (const auto& button : dialog->getButtons()) {
            EXPECT_EQ(button->width(), 109);  // 28.86 mm
            EXPECT_EQ(button->height(), 31);  // 8.18 mm
        }
    }
}

TEST_F(ZavaWindowManagerLayoutTest, TheMinimumSizeFollowsTheMode) {
    Gui::ZavaWindowManager& pilot = layOut({1280, 800, 338, 211}, false);
    const Gui::Size minimum = pilot.getMinimumSize();
    // In pilot mode the settings dialog sets the limit: the screen must hold it with 15 px to
    // spare in each direction.
    const Gui::Size settings = pilot.getSettingsDialog().size();
    EXPECT_EQ(minimum, (Gui::Size{settings.width + 15, settings.height + 15}));
    manager.reset();
    for (const Display& screen : {Display{1280, 800, 338, 211}, Display{2560, 1600, 300, 188}}) {
        // The dispatcher minimum is a fixed pixel size that does not scale: it is the same at
        // about 96 dpi and at about 217 dpi.
        EXPECT_EQ(layOut(screen, true).getMinimumSize(), (Gui::Size{1000, 730}));
        manager.reset();
    }
}

TEST_F(ZavaWindowManagerLayoutTest, DialogsCentreBetweenTheKeyboardAndTheMenuBar) {
    Gui::ZavaWindowManager& windows = layOut({1280, 800, 338, 211}, false);
    const int keyboard = windows.getKeyboard()->getPageHeight(2);
    const int menu = windows.getMenuBar().height();
    // The result is the middle of the free band, measured from the bottom of the screen. The menu
    // bar's lower edge is at 800 - 45 = 755, so a keyboard page 255 px high would give 755 - 500 /
    // 2 = 505. The page height counts although this test does not open the keyboard.
    EXPECT_EQ(windows.getModalCenterY(), 800 - menu - (800 - menu - keyboard) / 2);
}

}  // namespace
