/*
 * Tests the panel that shows the vertical profile along a route, first by itself and then with a
 * real profile behind it. The first fixture gives the panel no profile manager and checks its
 * fixed height, its click tolerance and the tab that closes it, using simulated pointer input and
 * the delegate's call record. The second part builds a route, sets the map's scale and compares
 * the drawn panel with a stored picture. Screen y grows upwards, so dragging down means a smaller
 * y.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "flightplan/geodesy/Geodesy.h"
#include "screens/map/VerticalProfileWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class VerticalProfileWindowTest : public kivtest::GuiTest {
protected:
    VerticalProfileWindowTest() : GuiTest(400, 300) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        panel = std::make_unique<Gui::VerticalProfileWindow>(nullptr);
        panel->setSize(400, 100);
        panel->setOpenPosition(0, 200);
        panel->setClosedPosition(0, 49);
        panel->openImmediately();
        manager->addChild(panel.get());
        delegate.clear();
    }
    void TearDown() override {
        panel.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::VerticalProfileWindow> panel;
};

TEST_F(VerticalProfileWindowTest, ThePanelStaysFortyMillimetresHigh) {
    // One height below and one above the fixed 40 mm; both setters must ignore what they are asked
    // for.
    for (const double mm : {10.0, 90.0}) {
        panel->setSize(400, mmToPx(mm));
        EXPECT_EQ(panel->height(), mmToPx(40.0));
        panel->setHeight(mmToPx(mm));
        EXPECT_EQ(panel->height(), mmToPx(40.0));
    }
}

TEST_F(VerticalProfileWindowTest, APressCountsAsAClickWhileItTravelsAtMostFiveMillimetres) {
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    struct Case {
        double wobbleMm;
        bool click;
    };
    for (const Case& c : {Case{4.0, true}, Case{6.0, false}}) {
        SCOPED_TRACE(c.wobbleMm);
        const int x = 100;
        const int y = panel->top() - 20;
        // The pointer goes half the distance out and comes back to where it started. Its net
        // offset is zero, so the result depends on the path travelled: 2 + 2 = 4 mm stays a click,
        // 3 + 3 = 6 mm does not.
        const int step = mmToPx(c.wobbleMm / 2.0);
        driver.press(x, y);
        driver.dragTo(x + step, y);
        driver.dragTo(x, y);
        // Asked while the button is still down, before the release ends the press.
        EXPECT_EQ(panel->isPressWithinClickTolerance(), c.click);
        driver.release(x, y);
    }
}

TEST_F(VerticalProfileWindowTest, DraggingTheTabDownSwitchesTheProfileOffAndTheClosedPanelDrawsNoTab) {
    drawFrame(*manager);
    Gui::DragButton& tab = panel->getHideButton();
    ASSERT_TRUE(tab.isVisible());
    kivtest::GuiDriver driver(*manager);
    const int x = tab.left() + tab.width() / 2;
    const int y = tab.top() - tab.height() / 2;
    // The drag ends 8 mm below the press. What is checked is the call it makes to the delegate;
    // the test then closes the panel itself before looking at the tab again.
    driver.pressDragRelease({{x, y}, {x, y - mmToPx(3.0)}, {x, y - mmToPx(8.0)}});
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"CheckButtonPressed(1, true)"}));

    panel->closeImmediately();
    drawFrame(*manager);
    EXPECT_FALSE(tab.isVisible());
}

TEST_F(VerticalProfileWindowTest, TheTabSitsCentredOnTheUpperEdgeRaisedByItsOffset) {
    panel->setTabOffset(7);
    panel->layout();
    const Gui::DragButton& tab = panel->getHideButton();
    EXPECT_EQ(tab.width(), mmToPx(8.18) + mmToPx(2.0));
    EXPECT_EQ(tab.height(), mmToPx(8.18) / 2 + mmToPx(1.0));
    // The position names the tab's top edge, so a y of its own height plus 7 leaves its lower edge
    // 7 px above the panel's upper edge.
    EXPECT_EQ(tab.getPosition(), (Gui::Point{400 / 2 - tab.width() / 2, tab.height() + 7}));
    panel->setTabEnabled(false);
    EXPECT_FALSE(panel->isTabEnabled());
}

}  // namespace

namespace {

constexpr int kPanelWidth = 400;
constexpr int kTargetHeight = 180;
constexpr double kNmPerDegreeAtEquator = 21602.5 / 360.0;

class VerticalProfileWindowRenderTest : public kivtest::GuiTest {
protected:
    VerticalProfileWindowRenderTest() : GuiTest(kPanelWidth, kTargetHeight) {}
};

// The panel open over the profile of a 600-mile route without weather: the route, its levels and the tab.
TEST_F(VerticalProfileWindowRenderTest, OpenPanelOverARoute) {
    auto manager = makeManager();
    // Declared before the panel, which is given its address, so that it is destroyed after the
    // panel.
    VerticalProfileManager profile(nullptr);
    Gui::VerticalProfileWindow panel(&profile);
    const int height = mmToPx(40.0);
    panel.setSize(kPanelWidth, height);
    panel.setOpenPosition(0, height);
    panel.setClosedPosition(0, 0);
    panel.openImmediately();
    manager->addChild(&panel);
    delegate.setScreenMetrics(0.0, 0.0, kPanelWidth, height);
    profile.initLayout();
    MapViewState::instance().setCenter(LatLon(0.0, 0.0));
    // Gives degrees per pixel such that one profile step spans 150 nautical miles. With a step of
    // 50 px this is about 0.05 degrees per pixel, and 50 px then cover 2.5 degrees, or 150 miles.
    MapViewState::instance().setScale(150.0 / (profile.getStepPx() * kNmPerDegreeAtEquator));
    profile.setZoom(0.0);

    const LatLon start(45.0, 15.0);
    TFlightPlanElements plan;
    // Pairs of distance and altitude. The distances are measured from the start point, not from
    // the previous waypoint, so the legs are 150, 300 and 150 miles long.
    const std::vector<std::pair<double, double>> legs = {{0.0, 50}, {150.0, 350}, {450.0, 350}, {600.0, 50}};
    const char* names[] = {"LSZH", "ABC", "DEF", "EGLL"};
    for (std::size_t i = 0; i < legs.size(); ++i) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = names[i];
        destinationPointNm(start, 90.0, legs[i].first, waypoint.geometry.position);
        waypoint.geometry.positionValid = true;
        waypoint.geometry.altitude = legs[i].second;
        plan.waypoints.push_back(waypoint);
    }
    profile.setFlightPlan(plan);
    profile.setRouteColorScheme(false);
    profile.setFlightLevel(35);
    drawFrame(*manager, 1.0 / 30.0);
    drawFrame(*manager, 1.0 / 30.0);
    EXPECT_TRUE(panel.getHideButton().isVisible());
    kivtest::expectRendering(target(), "vpanel-open", {8, 0.01});
    // The manager was created first and outlives the panel on the stack, so the panel is taken out
    // before it is destroyed.
    manager->removeChild(&panel);
}

}  // namespace
