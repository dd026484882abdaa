/*
 * Checks that a click on an airport symbol drawn on the map picks that airport and opens its
 * weather window, which then follows the map and closes on a click elsewhere. The fixture supplies
 * one airport with its report through fake data services, and centres the map nearby. The tests
 * compute the airport's place from the map projection and add the map window's offset to get the
 * pixel to click.
 */
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/Zava/Map/support/FakeMapServices.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// The pilot screen at 1280 x 800 with the whole layer stack; the window manager
/// is the map's screen, and one airport with a report lies in the map window.
class MapWindowAirportClickTest : public kivtest::WindowManagerFixture {
protected:
    MapWindowAirportClickTest() : WindowManagerFixture(1280, 800) {}

    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.screen = manager.get();
        collaborators.airac = &airac;
        collaborators.mainView = &airports;
        collaborators.airportLists = &airportLists;
        return collaborators;
    }

    // The airport and its report are stored before the window manager is created. The products are
    // switched on after the view is set, and three frames are drawn so that the symbol is on the
    // screen when a test begins.
    void SetUp() override {
        WindowManagerFixture::SetUp();
        MetarInfo report;
        report.valid = true;
        report.icao = "LIML";
        report.cloudCover = "Few";
        report.flightCategory = "VMC";
        nav::NavPointInfo airport;
        airport.category = nav::kAirport;
        airport.ident = "LIML";
        airport.position = LatLon(45.45, 9.28);
        airports.airportsByLevel[1] = {{airport, report}};
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        mapManager()->setZoom(7.0);
        mapManager()->setCenter(46.0, 10.0);
        mapManager()->setProductState(PRODUCT_AIRPORT_WEATHER, true);
        mapManager()->setAirportWxListProducts(3);
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame(*manager);
        }
    }

    // The map works with the addresses of these fakes, so they belong to the fixture and live as
    // long as the test.
    kivtest::FakeNavData airac;
    kivtest::FakeMainView airports;
    kivtest::RecordingAirportLists airportLists;
};

TEST_F(MapWindowAirportClickTest, AClickOnTheDrawnAirportPicksIt) {
    const Gui::MapWindow& window = manager->getMapWindow();
    // With a bottom edge of 0 a forgotten window offset would go unnoticed, so the test insists on
    // a real one.
    ASSERT_GT(window.bottom(), 0) << "the map window sits above the time bar";
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(45.45, 9.28, x, y);
    // The projection counts from the map window's lower left corner, while clicks and pixels count
    // from the screen's.
    const int screenX = window.left() + static_cast<int>(std::lround(x));
    const int screenY = window.bottom() + static_cast<int>(std::lround(y));
    const auto drawn = pixel(screenX, screenY);
    // Confirms that the symbol is drawn at the very pixel to be clicked, so a drawing fault is not
    // mistaken for a picking fault.
    EXPECT_TRUE(drawn[1] > 200 && drawn[0] < 60 && drawn[2] < 60) << "the station symbol's green at the pixel";

    kivtest::GuiDriver driver(*manager);
    driver.click(screenX, screenY);
    EXPECT_EQ(map->getSelectedNavPointName(), "LIML");
}

}  // namespace

namespace {

TEST_F(MapWindowAirportClickTest, TheAirportWindowOpensAtTheAirportFollowsTheMapAndClosesOnAClickElsewhere) {
    const Gui::MapWindow& window = manager->getMapWindow();
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(45.45, 9.28, x, y);
    kivtest::GuiDriver driver(*manager);
    driver.click(window.left() + static_cast<int>(std::lround(x)), window.bottom() + static_cast<int>(std::lround(y)));
    drawFrame(*manager);
    Gui::MetarFloatingWindow& metar = manager->getMetarFloatingWindow();
    ASSERT_TRUE(metar.isVisible());
    const Gui::Point anchor = metar.getAnchorScreen();
    // The anchor is compared without the window offset, because it is kept in the map window's own
    // coordinates.
    EXPECT_NEAR(anchor.x, x, 1.0);
    EXPECT_NEAR(anchor.y, y, 1.0);

    mapManager()->setCenter(46.0, 10.5);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(*manager);
    }
    MapManager::latLonToScreen(45.45, 9.28, x, y);
    EXPECT_NEAR(metar.getAnchorScreen().x, x, 1.0) << "the window follows the map";
    // The centre moved by half a degree of longitude, so the anchor must have moved too; a window
    // that stayed put would fail here.
    EXPECT_NE(metar.getAnchorScreen().x, anchor.x);

    // A point 20 pixels inside the map window's lower right corner, away from the airport near the
    // centre.
    driver.click(window.left() + window.width() - 20, window.bottom() + 20);
    drawFrame(*manager);
    EXPECT_FALSE(metar.isVisible());
}

}  // namespace
