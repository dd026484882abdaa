#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/Zava/Map/support/MapZoomingDelegate.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace view_following {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 300;
constexpr double NM_AROUND_EQUATOR = 21602.5;

/// The map's whole layer stack as the program builds it, for the layers that follow the view:
/// the grid and the scale bar must be right in the first frame after a start and after a move.
class ViewFollowingLayersRenderTest : public kivtest::MapFixture {
protected:
    ViewFollowingLayersRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    std::unique_ptr<MapManager> makeManager() {
        screen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        auto made = std::make_unique<MapManager>(collaborators);
        made->resize();
        return made;
    }

    /// A program started at the zoom the view already has, as after a restart at the saved zoom:
    /// setting it again changes nothing, so no layer hears of it.
    void startAtZoom(double zoom) {
        manager = makeManager();
        manager->setZoom(zoom);
        manager.reset();
        manager = makeManager();
        manager->setZoom(zoom);
    }

    /// The map's update, then what the frame changes after it, then the drawing, as the controller orders them.
    void frame(double seconds = 0.15, const std::function<void()>& afterUpdate = {}) {
        manager->update(seconds);
        if (afterUpdate) {
            afterUpdate();
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    LayerScale& scaleBar() { return dynamic_cast<LayerScale&>(*manager->findLayer("Scale")); }

    /// Nautical miles per pixel of the drawn map along the bar's row, as a ruler on the screen reads them.
    double mapMilesPerPixel(const LayerScale& bar) const {
        double latitude = 0.0;
        double west = 0.0;
        double east = 0.0;
        MapManager::screenToLatLon(bar.getBarLeft(), bar.getBarY(), latitude, west);
        MapManager::screenToLatLon(bar.getBarLeft() + 100.0, bar.getBarY(), latitude, east);
        return std::abs(east - west) / 100.0 * std::cos(latitude * M_PI / 180.0) * NM_AROUND_EQUATOR / 360.0;
    }

    /// The bar drawn in the frame spans as many pixels as its distance covers on the map, within two.
    void expectBarMatchesMap(const std::string& when) {
        LayerScale& bar = scaleBar();
        ASSERT_FALSE(bar.isHidden()) << when;
        const double pixels = bar.getDistance() / mapMilesPerPixel(bar);
        EXPECT_NEAR(bar.getBarRight() - bar.getBarLeft(), pixels, 2.0)
            << when << ": " << bar.getLabel() << " over " << bar.getBarRight() - bar.getBarLeft() << " px";
        // The bar is where its pixels say: its middle shows the text colour.
        const auto middle = pixel((bar.getBarLeft() + bar.getBarRight()) / 2, bar.getBarY());
        EXPECT_GT(middle[0], 150) << when;
    }
};

TEST_F(ViewFollowingLayersRenderTest, TheFirstFrameAtTheStartZoomDrawsTheGridAtItsSpacing) {
    startAtZoom(6.0);
    manager->setCenter(48.5, 4.0);
    manager->setLayerState(16);  // the grid on
    frame();

    auto& grid = dynamic_cast<LayerLatLonGrid&>(*manager->findLayer("LatLonGrid"));
    std::vector<double> meridians;
    double meridian2_5 = -1.0;
    for (const auto& line : grid.getGridLines()) {
        if (line.x1 == line.x2) {
            meridians.push_back(line.x1);
        }
        if (line.label == "002\xB0" "30'E") {
            meridian2_5 = line.x1;
        }
    }
    // At zoom 6 the lines are 2.5 degrees apart: the view, about 16 degrees wide, holds six meridians.
    EXPECT_GE(meridians.size(), 5u);
    ASSERT_GT(meridian2_5, 0.0) << "no 2.5 degree line";
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(48.5, 2.5, x, y);
    EXPECT_NEAR(meridian2_5, x, 1.0);
    // And it is drawn: the ground under the line, away from its label at the top, is lighter than without the grid.
    const int lineX = static_cast<int>(std::lround(meridian2_5));
    const auto brightness = [this, lineX] {
        int most = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            const auto p = pixel(lineX + dx, HEIGHT / 2);
            most = std::max(most, p[0] + p[1] + p[2]);
        }
        return most;
    };
    const int withGrid = brightness();
    manager->setLayerState(17);  // the grid off
    frame();
    EXPECT_GT(withGrid, brightness() + 30);
}

TEST_F(ViewFollowingLayersRenderTest, TheFirstFrameAtTheStartZoomDrawsTheScaleBarOfThatZoom) {
    startAtZoom(6.0);
    manager->setCenter(48.5, 4.0);
    manager->setScaleLayerPosition(20, 20);
    frame();
    expectBarMatchesMap("first frame");
    // The nominal distance of zoom 6, which fits within two inches here.
    EXPECT_EQ(scaleBar().getDistance(), 2.0 * DrawManager::getMilesPerInchOnEquator(6.0));
}

// A loaded plan moves the map to its extent with the program's animation, stepped a frame every 1/32 s
// after the map's update as the controller steps it; the centre of a step is applied at the next update.
TEST_F(ViewFollowingLayersRenderTest, TheFrameThatEndsAMoveToAPlansExtentShowsTheBarOfThatView) {
    startAtZoom(8.0);
    manager->setCenter(40.0, -3.0);
    manager->setScaleLayerPosition(20, 20);
    frame();
    frame();
    expectBarMatchesMap("before the move");

    LatLonBox plan;
    plan.south = 49.0;
    plan.west = 2.5;
    plan.north = 50.1;
    plan.east = 8.6;
    double zoom = 0.0;
    LatLon centre;
    manager->zoomToBox(plan, zoom, centre);
    kivtest::moveMapToView(
        *manager, clock, std::chrono::microseconds(31250), centre, zoom,
        [this](double seconds, const auto& afterUpdate) { frame(seconds, afterUpdate); },
        [this](const std::string& when) { expectBarMatchesMap(when); });
}

}  // namespace view_following
