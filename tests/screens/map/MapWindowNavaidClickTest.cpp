/*
 * Taps and drags a map drawn over generated navigation data and checks that a navaid's pop-up
 * opens, follows the map and closes. SetUp looks the navaid up, builds the window manager, hides
 * the two startup windows and sets the view; the tests then turn the navaid's latitude and
 * longitude into a tap. Two pixel systems meet here: the driver counts from the screen's corner,
 * the map and the pop-up's anchor from the map window's corner. The tests draw frames after an
 * input before they read its result.
 */
#include "Zava/Map/MapManager.h"
#include "navdata/airac/NavPointInfo.h"
#include "screens/floating/AiracFloatingWindow.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/Zava/Map/support/FakeMapServices.h"
#include "tests/Zava/Map/support/GeneratedNavData.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mapwindownavaidclicktest {
namespace {

/// The pilot screen at 1280 x 800 with the whole layer stack over the generator's
/// navigation database; only the navaids are shown, around one of the sample's navaids.
class MapWindowNavaidClickTest : public kivtest::WindowManagerFixture {
protected:
    MapWindowNavaidClickTest() : WindowManagerFixture(1280, 800) {}

    // manager is read when this is called, so the map gets the window manager as its screen only
    // if that exists by then. The other pointers lead to members of this fixture, which have to
    // stay alive while the map uses them.
    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.screen = manager.get();
        collaborators.airac = &generated;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        return collaborators;
    }

    void SetUp() override {
        WindowManagerFixture::SetUp();
        // A fatal failure here keeps the test body from running, so no test taps at the position
        // of an unfilled navaid.
        ASSERT_TRUE(generated.findNavPoint("FFM", navaid, {nav::kNavaid}));
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        mapManager()->setZoom(8.0);
        mapManager()->setCenter(49.5, 8.0);
        mapManager()->setLayerState(2);
        drawFrames();
    }

    void drawFrames() {
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame(*manager);
        }
    }

    /// The navaid's place in screen pixels, as the driver takes them.
    Gui::Point navaidOnScreen() const {
        double x = 0.0;
        double y = 0.0;
        // The conversion counts from the map window's lower left corner, so the window's offset is
        // added. With left 0 and bottom 52, a result of (100.4, 200.6) becomes (100, 253).
        MapManager::latLonToScreen(navaid.position.latitude, navaid.position.longitude, x, y);
        const Gui::MapWindow& window = manager->getMapWindow();
        return {window.left() + static_cast<int>(std::lround(x)), window.bottom() + static_cast<int>(std::lround(y))};
    }

    kivtest::GeneratedNavData generated;
    kivtest::FakeMainView mainView;
    kivtest::RecordingAirportLists airportLists;
    nav::NavPointInfo navaid;
};

TEST_F(MapWindowNavaidClickTest, ATapOnAGeneratedNavaidOpensItsPopUpAtThePoint) {
    Gui::AiracFloatingWindow& popUp = manager->getAiracFloatingWindow();
    ASSERT_FALSE(popUp.isVisible());
    const Gui::Point at = navaidOnScreen();
    kivtest::GuiDriver driver(*manager);
    driver.click(at.x, at.y);
    drawFrames();

    EXPECT_EQ(map->getSelectedNavPointName(), "FFM");
    ASSERT_TRUE(popUp.isVisible());
    EXPECT_EQ(popUp.getTitle(), "FFM - NAVAID");
    EXPECT_DOUBLE_EQ(popUp.getContent().getLatLon().latitude, navaid.position.latitude);
    EXPECT_DOUBLE_EQ(popUp.getContent().getLatLon().longitude, navaid.position.longitude);
    const Gui::MapWindow& window = manager->getMapWindow();
    // The anchor is relative to the map window, so the offset added for the tap comes off again;
    // one pixel of tolerance covers the rounding to whole pixels.
    EXPECT_NEAR(popUp.getAnchorScreen().x, at.x - window.left(), 1.0);
    EXPECT_NEAR(popUp.getAnchorScreen().y, at.y - window.bottom(), 1.0);
}

// A pointer drag on the map moves the focus to the map, which closes the pop-up;
// the map moves under an open pop-up when the controller drags it (as the search's
// centring or a drag of the map's own controls do).
TEST_F(MapWindowNavaidClickTest, TheOpenPopUpMovesWithTheMap) {
    const Gui::Point at = navaidOnScreen();
    kivtest::GuiDriver driver(*manager);
    driver.click(at.x, at.y);
    drawFrames();
    Gui::AiracFloatingWindow& popUp = manager->getAiracFloatingWindow();
    ASSERT_TRUE(popUp.isVisible());
    const Gui::Point before = popUp.getAnchorScreen();

    const Gui::MapWindow& window = manager->getMapWindow();
    const double fromX = at.x - window.left();
    const double fromY = at.y - window.bottom();
    map->pointerDown(fromX, fromY);
    map->dragTo(fromX - 120.0, fromY + 40.0);
    map->pointerUp(fromX - 120.0, fromY + 40.0);
    drawFrames();

    ASSERT_TRUE(popUp.isVisible());
    // The position is converted anew because the view has changed. Both x values are rounded, so
    // their difference can be a pixel off the 120 dragged.
    const Gui::Point moved = navaidOnScreen();
    EXPECT_NEAR(moved.x, at.x - 120, 2.0) << "the map moved with the drag";
    EXPECT_NEAR(popUp.getAnchorScreen().x, moved.x - window.left(), 1.0);
    EXPECT_NEAR(popUp.getAnchorScreen().y, moved.y - window.bottom(), 1.0);
    EXPECT_NE(popUp.getAnchorScreen().x, before.x);
}

TEST_F(MapWindowNavaidClickTest, APressElsewhereOnTheMapClosesThePopUp) {
    const Gui::Point at = navaidOnScreen();
    kivtest::GuiDriver driver(*manager);
    driver.click(at.x, at.y);
    drawFrames();
    ASSERT_TRUE(manager->getAiracFloatingWindow().isVisible());

    // y counts upwards, so this lands 300 px to the right of the navaid and 200 px below it.
    driver.click(at.x + 300, at.y - 200);
    drawFrames();
    EXPECT_FALSE(manager->getAiracFloatingWindow().isVisible());
}

}  // namespace
}  // namespace mapwindownavaidclicktest
