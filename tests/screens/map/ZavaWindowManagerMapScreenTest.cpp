/*
 * Drives the window manager through the IMapScreen interface and checks the effect on the concrete
 * windows behind it. Each test builds a manager, makes its requests through screen() and reads the
 * result from the manager's own getters or back through the interface. Covered are the map
 * rectangle, the four kinds of floating window, the time bar's sliders, console commands and map
 * moves.
 */
#include "Zava/Map/services/AirportInfo.h"
#include "Zava/Map/services/IMapScreen.h"
#include "framework/console/DebugConsole.h"
#include "screens/debug/DebugWindow.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/MetarFloatingWindowImplementation.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "weather/text/TextProductInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Floating = IMapScreen::FloatingWindow;

class ZavaWindowManagerMapScreenTest : public kivtest::WindowManagerFixture {
protected:
    // Dereferences the fixture's manager, so makeWindowManager has to run first in each test.
    IMapScreen& screen() { return *manager; }
};

TEST_F(ZavaWindowManagerMapScreenTest, TheMapRectangleIsTheMapWindows) {
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800);
    // Drawing a frame gets the windows laid out. The width check that follows keeps the
    // comparisons from passing merely because both sides are zero.
    drawFrame(windows);
    const Gui::MapWindow& map = windows.getMapWindow();
    ASSERT_GT(map.width(), 0);
    EXPECT_EQ(screen().getMapLeft(), map.left());
    EXPECT_EQ(screen().getMapBottom(), map.bottom());
    EXPECT_EQ(screen().getMapWidth(), map.width());
    EXPECT_EQ(screen().getMapHeight(), map.height());
}

TEST_F(ZavaWindowManagerMapScreenTest, EachFloatingWindowIsFilledShownAndHiddenByItsKind) {
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800);
    const LatLon anchor(60.3, 24.9);
    AirportInfo airport;
    airport.code = "EFHK";
    screen().initializeMetarWindow(anchor, airport);
    EXPECT_TRUE(windows.getMetarFloatingWindow().isVisible());
    EXPECT_EQ(windows.getMetarFloatingWindow().getImplementation().metarPage.getAirportCode(), "EFHK");
    EXPECT_TRUE(screen().isFloatingWindowVisible(Floating::METAR));
    // Showing one kind leaves the others alone, so the text window is still hidden here.
    EXPECT_FALSE(screen().isFloatingWindowVisible(Floating::TEXT));

    // The 1 is the kind of the item, which the title spells out as NAVAID after the code.
    screen().initializeAiracWindow("HEL", anchor, 1);
    EXPECT_TRUE(screen().isFloatingWindowVisible(Floating::AIRAC));
    EXPECT_EQ(windows.getAiracFloatingWindow().getTitle(), "HEL - NAVAID");

    LegendEnabledProducts products;
    products.enabled[LegendEnabledProducts::RADAR] = true;
    screen().initializeLegendWindow(anchor, products);
    EXPECT_TRUE(screen().isFloatingWindowVisible(Floating::LEGEND));
    EXPECT_TRUE(windows.getLegendFloatingWindow().getRequest().radar);

    // The text window keeps this address as its index store and starts from the value found there.
    // With two products, index 1 selects the second, and the variable has to live as long as the
    // window uses it.
    unsigned index = 1;
    screen().initializeTextWindow({}, anchor, 3, &index);
    EXPECT_FALSE(screen().isFloatingWindowVisible(Floating::TEXT)) << "an empty list shows nothing";
    screen().initializeTextWindow({TextProductInfo{}, TextProductInfo{}}, anchor, 3, &index);
    EXPECT_TRUE(screen().isFloatingWindowVisible(Floating::TEXT));
    EXPECT_EQ(windows.getTextFloatingWindow().getIndexStore(), &index);
    EXPECT_EQ(windows.getTextFloatingWindow().getAnchorDistance(), 3);
    EXPECT_EQ(windows.getTextFloatingWindow().getIndex(), 1);

    for (const Floating kind : {Floating::TEXT, Floating::METAR, Floating::AIRAC, Floating::LEGEND}) {
        screen().hideFloatingWindow(kind);
        EXPECT_FALSE(screen().isFloatingWindowVisible(kind));
    }
    // The manager's overall answer must agree once the four kinds have been hidden one by one.
    EXPECT_FALSE(windows.isAnyFloatingWindowVisible());
}

TEST_F(ZavaWindowManagerMapScreenTest, TheSliderRequestsReachTheTimeBar) {
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800);
    screen().setObservationsMode(2);
    screen().setForecastsMode(1);
    EXPECT_EQ(windows.getObservationsSliderWindow().getMode(), 2);
    EXPECT_EQ(windows.getForecastsSliderWindow().getMode(), 1);

    // Marks a single interval; its neighbour 2 must stay invalid.
    screen().setForecastIntervalValid(3, true);
    EXPECT_TRUE(windows.getForecastsSliderWindow().isIntervalValid(3));
    EXPECT_FALSE(windows.getForecastsSliderWindow().isIntervalValid(2));
    EXPECT_EQ(screen().getForecastIntervalCount(), 8);
    // Intervals are three hours apart, 10800 seconds, so the eight of them span a day.
    EXPECT_EQ(screen().getForecastIntervalTime(1) - screen().getForecastIntervalTime(0), 3 * 3600);

    screen().setObservationsNowcastMode(true);
    EXPECT_TRUE(windows.getObservationsSliderWindow().isExtended());
    // The return value tells whether a playback was stopped. Setting the modes above starts none,
    // so the answer is false.
    EXPECT_FALSE(screen().stopObservationsPlayback(true)) << "nothing plays";
}

TEST_F(ZavaWindowManagerMapScreenTest, ConsoleCommandsAndMapMovesReachTheirWindows) {
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800);
    std::vector<std::string> ran;
    screen().addConsoleCommand(
        "TOGGLE-LAYER", [&ran](const std::string& argument) { ran.push_back(argument); }, "Toggle.");
    // Command names match regardless of case, and the argument reaches the handler in capitals:
    // "grid" arrives as "GRID". The handler captures ran by reference, so it may run only within
    // this test.
    EXPECT_TRUE(windows.getDebugWindow().getConsole().execute("toggle-layer grid"));
    EXPECT_EQ(ran, std::vector<std::string>{"GRID"});

    screen().onMapMoved();
    EXPECT_FALSE(windows.isAnyFloatingWindowVisible()) << "a map move shows no window";
}

}  // namespace
