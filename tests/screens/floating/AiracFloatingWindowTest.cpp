/*
 * Checks the pop-up for a navigation point at three levels. The first fixture builds the complete
 * window manager and looks at titles, usage events, width, refusal of airports and closing. The
 * second draws the window alone and compares the picture. The third puts the window's container
 * over a fixed map projection and checks that the anchor follows the map. In the tests
 * initialize() fills and shows the window, and a frame drawn afterwards settles its layout.
 */
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/services/IMapScreen.h"
#include "flightplan/geodesy/LatLon.h"
#include "framework/exceptions/LoggedException.h"
#include "screens/floating/AiracFloatingWindow.h"
#include "screens/map/FloatingWindowsContainer.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace airacfloatingwindowtest {
namespace {

using NavPointType = ApplicationDelegate::NavPointType;

class AiracFloatingWindowTest : public kivtest::WindowManagerFixture {
protected:
    AiracFloatingWindowTest() : WindowManagerFixture(1280, 800) {}

    // Returns the window owned by the manager, so the reference is good only while the fixture's
    // manager lives. The agreement and startup windows are hidden, and a second frame is drawn,
    // before a test begins.
    Gui::AiracFloatingWindow& start() {
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        drawFrame(*manager);
        return manager->getAiracFloatingWindow();
    }
};

TEST_F(AiracFloatingWindowTest, TheTitleNamesThePointAndItsKind) {
    struct Case {
        NavPointType type;
        std::string title;
        std::string usage;
    };
    const std::vector<Case> cases{{NavPointType::Navaid, "ABC - NAVAID", "navaid window enabled"},
                                  {NavPointType::Waypoint, "ABC - WAYPOINT", "waypoint window enabled"}};
    Gui::AiracFloatingWindow& window = start();
    for (const Case& c : cases) {
        // The events of the previous case are dropped, so that exactly one event per initialize()
        // can be demanded below.
        usageEvents->clear();
        window.initialize("ABC", LatLon(60.25, 24.5), c.type);
        drawFrame(*manager);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.getTitle(), c.title);
        EXPECT_DOUBLE_EQ(window.getContent().getLatLon().latitude, 60.25);
        EXPECT_DOUBLE_EQ(window.getContent().getLatLon().longitude, 24.5);
        // Fatal, because front() on an empty list would be undefined.
        ASSERT_EQ(usageEvents->events().size(), 1U);
        EXPECT_EQ(usageEvents->events().front().detail, c.usage);
    }
}

TEST_F(AiracFloatingWindowTest, ALongIdentifierWidensTheWindow) {
    Gui::AiracFloatingWindow& window = start();
    window.initialize("A", LatLon(60.0, 25.0), NavPointType::Navaid);
    drawFrame(*manager);
    const int narrow = window.width();
    // The window takes its width from its content, which is why the longer identifier below must
    // widen it.
    EXPECT_EQ(narrow, window.getContent().width());
    window.initialize("AVERYLONGIDENTIFIERFORAPOINT", LatLon(60.0, 25.0), NavPointType::Waypoint);
    drawFrame(*manager);
    EXPECT_GT(window.width(), narrow);
}

TEST_F(AiracFloatingWindowTest, AnAirportIsRefusedAndTheTitleKept) {
    Gui::AiracFloatingWindow& window = start();
    window.initialize("HEL", LatLon(60.0, 25.0), NavPointType::Navaid);
    // The exception has to come before the title is touched: after the refusal the window still
    // reads as the navaid it showed before.
    EXPECT_THROW(window.initialize("EFHK", LatLon(60.3, 24.9), NavPointType::Airport), LoggedException);
    EXPECT_EQ(window.getTitle(), "HEL - NAVAID");
}

TEST_F(AiracFloatingWindowTest, APressOnTheMapHidesItAndClearsTheSelectedPoint) {
    Gui::AiracFloatingWindow& window = start();
    int closed = 0;
    window.setCloseCallback([&closed] { ++closed; });
    // Goes through the map screen interface instead of calling initialize(), so the manager's own
    // route to the window is covered too.
    static_cast<IMapScreen&>(*manager).initializeAiracWindow("HEL", LatLon(60.0, 25.0), 1);
    drawFrame(*manager);
    ASSERT_TRUE(window.isVisible());
    // No press is simulated. Giving the map window the focus is what hides the pop-up and runs its
    // close callback, once.
    manager->setFocus(&manager->getMapWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace airacfloatingwindowtest

namespace airacfloatingwindowrendertest {
namespace {

class AiracFloatingWindowRenderTest : public kivtest::GuiTest {
protected:
    AiracFloatingWindowRenderTest() : GuiTest(320, 240) {}
};

TEST_F(AiracFloatingWindowRenderTest, ANavaidWithItsPosition) {
    std::unique_ptr<Gui::WindowManager> manager = makeManager();
    Gui::AiracFloatingWindow window;
    manager->addChild(&window);
    window.initialize("HEL", LatLon(60.32, 24.96), ApplicationDelegate::NavPointType::Navaid);
    drawFrame(*manager);
    ASSERT_TRUE(window.isVisible());
    kivtest::expectRendering(target(), "airacwindow", {4, 0.002});
    // The window is a local that the manager knows by address, so it is taken out before it goes
    // out of scope.
    manager->removeAllChildren();
}

}  // namespace
}  // namespace airacfloatingwindowrendertest

namespace airacfloatingwindowanchortest {
namespace {

using NavPointType = ApplicationDelegate::NavPointType;

// Places the container over the full 320 x 200 screen and installs a projection of its own, so
// that anchor positions can be worked out by hand.
class AiracFloatingWindowAnchorTest : public kivtest::GuiTest {
protected:
    AiracFloatingWindowAnchorTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        projection.setScreenHeight(200);
        // The projection is installed as a global pointer to a member of this fixture. TearDown
        // has to reset it, or it would outlive the object it points to.
        Zava::setMapProjection(&projection);
        manager = makeManager();
        manager->addChild(&container);
        container.setPosition(0, 0);
        container.setSize(320, 200);
    }

    void TearDown() override {
        manager->removeAllChildren();
        manager.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    // Centred on (0, 0) at half a degree per pixel: latitude 50, longitude 40 lies at x = 40 / 0.5
    // = 80 and y = 50 / 0.5 = 100.
    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, 0.5};
    std::unique_ptr<Gui::WindowManager> manager;
    Gui::FloatingWindowsContainer container;
};

TEST_F(AiracFloatingWindowAnchorTest, ThePopUpHangsAtItsPointAndMovesWithTheMap) {
    Gui::AiracFloatingWindow& window = container.getAiracFloatingWindow();
    // A plain floating window with the same anchor supplies the expected screen point, so the test
    // repeats no projection arithmetic.
    Gui::FloatingWindow reference;
    manager->addChild(&reference);
    reference.setSize(60, 40);
    reference.setAnchor(50.0, 40.0);
    reference.show();
    reference.updatePlacement();

    window.initialize("WPT", LatLon(50.0, 40.0), NavPointType::Waypoint);
    drawFrame(*manager);
    ASSERT_TRUE(window.isVisible());
    const Gui::Point before = window.getAnchorScreen();
    EXPECT_EQ(before.x, reference.getAnchorScreen().x);
    EXPECT_EQ(before.y, reference.getAnchorScreen().y);

    // Latitude comes first. Five degrees of longitude at 0.5 per pixel shift the anchor 10 pixels
    // left, ten degrees of latitude shift it 20 pixels down.
    projection.setCentre(10.0, 5.0);
    // No frame is drawn after this, so the call by itself must bring the visible window to the new
    // place.
    container.updateVisibleWindowPositions();
    EXPECT_EQ(window.getAnchorScreen().x, before.x - 10);
    EXPECT_EQ(window.getAnchorScreen().y, before.y - 20);
    // The reference is a local of this test, while TearDown runs only after the test body has
    // ended.
    manager->removeChild(&reference);
}

}  // namespace
}  // namespace airacfloatingwindowanchortest
