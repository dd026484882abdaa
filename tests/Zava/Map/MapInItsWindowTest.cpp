/*
 * Draws the map into a window smaller than the render target and checks that drawing, reported
 * positions and clicks agree on where things are. One airport with a report gives a green symbol
 * that can be found in the pixels, and a long route gives the map something to spill over its
 * edges. Positions from latLonToScreen() count from the corner of the map window, so they need
 * LEFT and BOTTOM added to become target pixels, but go into click() as they are.
 */
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 300;

/// The map window inset from the program window on every side.
constexpr int LEFT = 50;
constexpr int BOTTOM = 30;
// Leaves 50 pixels on the right and, with the height below, 40 above. That differs from the 30
// underneath, so a window measured from the wrong edge would miss its corners and draw into a
// margin.
constexpr int MAP_WIDTH = 380;
constexpr int MAP_HEIGHT = 230;

/// The whole layer stack with one airport that has a report, drawn into a map
/// window that does not fill the target.
class MapInItsWindowTest : public kivtest::MapFixture {
protected:
    MapInItsWindowTest() : MapFixture(WIDTH, HEIGHT) {}

    void makeInsetMap() {
        MetarInfo report;
        report.valid = true;
        report.icao = "LIML";
        report.cloudCover = "Few";
        report.flightCategory = "VMC";
        nav::NavPointInfo airport;
        airport.category = nav::kAirport;
        airport.ident = "LIML";
        airport.position = LatLon(45.45, 9.28);
        // The report is stored together with its airport, and both carry the same identifier.
        mainView.airportsByLevel[1] = {{airport, report}};
        screen.setMapWindow(LEFT, BOTTOM, MAP_WIDTH, MAP_HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.airac = &airac;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(7.0);
        manager->setCenter(46.0, 10.0);
        manager->setProductState(PRODUCT_AIRPORT_WEATHER, true);
        for (const unsigned command : {0u, 2u, 4u, 12u, 16u}) {
            manager->setLayerState(command);
        }
        // A wide route line that leaves the window on two sides.
        TFlightPlanElements plan;
        for (const auto& [latitude, longitude] : {std::pair{40.0, 0.0}, {44.0, 12.0}, {52.0, 20.0}}) {
            FlightPlanWaypoint waypoint;
            // Gives R0, R1 and R2, as the size is read before the waypoint is added.
            waypoint.identifier = "R" + std::to_string(plan.waypoints.size());
            waypoint.geometry.position = LatLon(latitude, longitude);
            waypoint.geometry.positionValid = true;
            plan.waypoints.push_back(waypoint);
        }
        manager->setFlightPlan(plan);
        manager->setFlightPlanVisible(true);
        manager->setAirportWxListProducts(3);
        // Every frame starts from a magenta clear, so the pixels read later come from the last
        // one.
        for (int i = 0; i < 3; ++i) {
            manager->update(0.05);
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            manager->draw();
        }
    }

    // Magenta has no green and white has too much red and blue, so neither the margins nor white
    // text can pass for the symbol.
    static bool vfrGreen(const std::array<std::uint8_t, 4>& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }

    kivtest::FakeNavData airac;
};

TEST_F(MapInItsWindowTest, TheMapDrawsInsideItsWindowWherePositionsSayItIs) {
    makeInsetMap();
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(45.45, 9.28, x, y);
    // The centre of the station symbol's green, around where the map says the airport is.
    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    // Looks at 25 x 25 pixels around the expected place, enough to find a symbol that is slightly
    // off and to measure by how much.
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            const int px = LEFT + static_cast<int>(x) + dx;
            const int py = BOTTOM + static_cast<int>(y) + dy;
            if (vfrGreen(pixel(px, py))) {
                // Half a pixel is added because a pixel's centre lies there: columns 100 to 102
                // have their middle at 101.5. Without it the mean would be off by half of the
                // allowed 1.0.
                sumX += px + 0.5;
                sumY += py + 0.5;
                ++count;
            }
        }
    }
    // Has to end the test: with no green pixel the divisions below would be by zero.
    ASSERT_GT(count, 4) << "no station symbol near " << x << ", " << y;
    EXPECT_NEAR(sumX / count, LEFT + x, 1.0);
    EXPECT_NEAR(sumY / count, BOTTOM + y, 1.0);

    // The margins keep the clear colour; the window itself is drawn over.
    const auto cleared = [this](int px, int py) {
        const auto p = pixel(px, py);
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    };
    int drawnOutside = 0;
    for (int py = 0; py < HEIGHT; ++py) {
        for (int px = 0; px < WIDTH; ++px) {
            // The window covers columns 50 to 429 and rows 30 to 259; the upper bounds are
            // exclusive.
            const bool inside = px >= LEFT && px < LEFT + MAP_WIDTH && py >= BOTTOM && py < BOTTOM + MAP_HEIGHT;
            if (!inside && !cleared(px, py)) {
                ++drawnOutside;
            }
        }
    }
    EXPECT_EQ(drawnOutside, 0);
    // The counterpart of the margin check, which a map drawn too small, or not at all, would pass
    // as well.
    for (const auto& [px, py] : {std::pair{LEFT, BOTTOM},
                                 {LEFT + MAP_WIDTH - 1, BOTTOM},
                                 {LEFT, BOTTOM + MAP_HEIGHT - 1},
                                 {LEFT + MAP_WIDTH - 1, BOTTOM + MAP_HEIGHT - 1}}) {
        EXPECT_FALSE(cleared(px, py)) << "the map window's corner " << px << ", " << py;
    }
}

TEST_F(MapInItsWindowTest, AClickAtTheDrawnAirportPicksIt) {
    makeInsetMap();
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(45.45, 9.28, x, y);
    // No LEFT or BOTTOM here: click() takes the same window coordinates that latLonToScreen()
    // gives.
    manager->click(x, y);
    EXPECT_EQ(manager->getSelectedNavPointName(), "LIML");
}

}  // namespace
