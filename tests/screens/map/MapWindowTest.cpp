/*
 * Sends presses, drags and wheel turns to the map window and compares, in order, what reaches the
 * map's layers with what reaches the controller. The layers' side is written to events by a
 * logging layer, the controller's side is kept by the fixture's delegate. Driver coordinates count
 * from the screen's corner and logged ones from the map window's, 52 px higher, so y 400 is logged
 * as 348. Both logs are cleared at the end of SetUp, which leaves a test with its own entries.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Map/Map.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "Zava/Map/Layers/Layer.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EventLog = std::vector<std::string>;

/// A layer that writes the map coordinates of the pointer input and clicks offered to it.
class CoordinateLayer : public Layer {
public:
    explicit CoordinateLayer(EventLog& log) : Layer("L"), mLog(log) {}

    bool onPointerDown(double x, double y) override { return at("down", x, y); }
    bool onPointerUp(double x, double y) override { return at("up", x, y); }
    bool hitTest(double x, double y) override { return at("click", x, y); }
    // Logged where a click would otherwise stand while a floating window is visible, as the
    // swallowed-click test shows.
    void hook() override { mLog.push_back("blocked"); }

private:
    bool at(const std::string& what, double x, double y) {
        std::ostringstream line;
        line << what << "(" << x << ", " << y << ")";
        mLog.push_back(line.str());
        // False tells the map that the layer did not take the input, so the logging does not
        // change what happens next.
        return false;
    }

    EventLog& mLog;
};

/// The pilot screen at 1280 x 800: the map window spans x 0..1280 and y 52..755, above the time bar.
class MapWindowTest : public kivtest::WindowManagerFixture {
protected:
    MapWindowTest() : WindowManagerFixture(1280, 800) {}

    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        // The recording screen is told the rectangle that the layout is expected to give the map
        // window, 1280 by 703 px from y 52; the assertions in SetUp stop the test if bottom or
        // left differ.
        screen.setMapWindow(0, MAP_BOTTOM, 1280, 755 - MAP_BOTTOM);
        collaborators.screen = &screen;
        collaborators.buildLayers = [this](MapManager& map) {
            map.getMap().addLayer(std::make_unique<CoordinateLayer>(events));
        };
        return collaborators;
    }

    void SetUp() override {
        WindowManagerFixture::SetUp();
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        drawFrame(*manager);
        ASSERT_EQ(manager->getMapWindow().bottom(), MAP_BOTTOM);
        ASSERT_EQ(manager->getMapWindow().left(), 0);
        events.clear();
        delegate.clear();
    }

    static constexpr int MAP_BOTTOM = 52;
    kivtest::RecordingMapScreen screen;
    EventLog events;
};

TEST_F(MapWindowTest, APressAndReleaseInPlaceClicksBeforeTheRelease) {
    kivtest::GuiDriver driver(*manager);
    driver.press(500, 400);
    driver.release(501, 401);
    // The release is one pixel off and still makes a click. The click's place is that of the
    // release, (501, 349), not of the press.
    EXPECT_EQ(events, (EventLog{"down(500, 348)", "click(501, 349)", "up(501, 349)"}));
}

TEST_F(MapWindowTest, ADragBeyondTheClickToleranceMovesTheMapThroughTheController) {
    kivtest::GuiDriver driver(*manager);
    // One pixel beyond 5 mm; the log then holds no click, and the controller gets the drag's end
    // point.
    const int far = mmToPx(5.0) + 1;
    driver.pressDragRelease({{500, 400}, {500 + far, 400}});
    EXPECT_EQ(events, (EventLog{"down(500, 348)", "up(" + std::to_string(500 + far) + ", 348)"}));
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"DragMapTo(" + std::to_string(500 + far) + ", 348)"}));
}

TEST_F(MapWindowTest, TheWheelZoomsAtTheLastPointerPositionAndMovesTheZoomSlider) {
    kivtest::GuiDriver driver(*manager);
    driver.move(300, 200);
    delegate.setZoomLevel(5.0);
    struct Case {
        double steps;
        std::string call;
    };
    // Only the sign counts: 3 steps give one zoom call, and 0 is treated like a positive turn. The
    // place is that of the last move, with y 200 less 52.
    for (const Case& wheel : {Case{-1.0, "ZoomInAt(300, 148)"}, Case{3.0, "ZoomOutAt(300, 148)"},
                              Case{0.0, "ZoomOutAt(300, 148)"}}) {
        SCOPED_TRACE(wheel.steps);
        delegate.clear();
        EXPECT_TRUE(manager->getMapWindow().mouseWheel(wheel.steps));
        // The slider is set with notification, so the level read back is set once more.
        EXPECT_EQ(delegate.calls(), (std::vector<std::string>{wheel.call, "getZoomLevel()", "SetZoom(5, false, false)"}));
        EXPECT_EQ(manager->getZoomSelector().value(), 5.0);
    }
}

TEST_F(MapWindowTest, AVisibleFloatingWindowSwallowsTheClick) {
    manager->getFloatingWindowsContainer().getMetarFloatingWindow().setVisible(true);
    ASSERT_TRUE(manager->isAnyFloatingWindowVisible());
    Gui::PointerEvent press(1, 500, 400, false, 0);
    manager->getMapWindow().mouseDown(press);
    Gui::PointerEvent release(1, 500, 400, false, 0);
    manager->getMapWindow().mouseUp(release);
    EXPECT_EQ(events, (EventLog{"down(500, 348)", "blocked", "up(500, 348)"}));
    EXPECT_TRUE(release.handled);
}

TEST_F(MapWindowTest, WithoutAMapManagerPressesAreHandledAndDragsStillReachTheController) {
    Gui::MapWindow& window = manager->getMapWindow();
    // Without a map manager the layers get nothing, hence the empty events, while the drag still
    // goes to the controller. The frame drawn at the end checks that painting also copes with the
    // null pointer.
    window.setMapManager(nullptr);
    Gui::PointerEvent press(1, 500, 400, false, 0);
    window.mouseDown(press);
    Gui::PointerEvent drag(1, 520, 400, false, 0);
    window.mouseDrag(drag);
    Gui::PointerEvent release(1, 520, 400, false, 0);
    window.mouseUp(release);
    EXPECT_TRUE(press.handled);
    EXPECT_TRUE(drag.handled);
    EXPECT_TRUE(release.handled);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"DragMapTo(520, 348)"}));
    drawFrame(*manager);
}

// The layout hands the size change on; the map reads it back from its screen.
TEST_F(MapWindowTest, TheMapViewTakesTheMapWindowSize) {
    EXPECT_EQ(MapManager::getScreenWidth(), 1280);
    EXPECT_EQ(MapManager::getScreenHeight(), 755 - MAP_BOTTOM);
}

}  // namespace
