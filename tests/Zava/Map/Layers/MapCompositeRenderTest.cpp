/*
 * Draws a small map of terrain, borders, radar and a flight plan route and checks the picture,
 * first at single points and then as a whole. The fixture builds the manager and its map; the test
 * adds the layers one after another, hands over the plan and runs three frames. The helper `at`
 * turns a geographic position into the pixel to read. The shapefile and route layers share one
 * DeclutterIndex, which each frame updates before it draws.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace mapcompositerendertest {
namespace {

using kivtest::nearColor;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int TILE_SIZE = 16;

/// A disc of radar level 2 in the middle of the tile.
bool radarDisc(int column, int row, TextureDataInfoUni& info) {
    info.width = TILE_SIZE;
    info.height = TILE_SIZE;
    info.box = coverageTileBox(column, row);
    // The array form of shared_ptr releases the pixels with delete[], as memory from new[]
    // requires.
    info.pixels = std::shared_ptr<unsigned char[]>(new unsigned char[TILE_SIZE * TILE_SIZE]);
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            // The centre of a 16-pixel tile is 7.5 on both axes. Pixel (4, 7) is about 3.54 away
            // and gets level 2, pixel (3, 7) is about 4.53 away and just misses, so the disc
            // covers columns 4 to 11.
            const double d = std::hypot(x - (TILE_SIZE - 1) / 2.0, y - (TILE_SIZE - 1) / 2.0);
            info.pixels[static_cast<std::size_t>(y * TILE_SIZE + x)] = d < 4.5 ? 2 : 0;
        }
    }
    return true;
}

// Compares red, green and blue only: the actual alpha is copied into the expected colour, so that
// channel cannot differ.
bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tolerance) {
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]}, tolerance);
}

// Scales the channels from 0..1 to 0..255 and rounds to the nearest value, so 0.5 becomes 128 and
// not 127.
std::array<int, 4> rgb(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f)), 255};
}

/// The map over the eastern Mediterranean: the generated world texture, the
/// generated borders, a radar patch on one coverage tile and a four-leg route.
class MapCompositeRenderTest : public kivtest::MapFixture {
protected:
    MapCompositeRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    // The map owns layers that were given `weather` and `index`. C++ destroys these members before
    // those of the base class, so the manager is reset here, while both still exist.
    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    // Reads the pixel under a position as the view stands at the call. The cast drops the
    // fraction, so a screen x of 159.8 reads column 159.
    std::array<std::uint8_t, 4> at(double latitude, double longitude) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        return pixel(static_cast<int>(x), static_cast<int>(y));
    }

    static FlightPlanWaypoint waypoint(const std::string& ident, double latitude, double longitude) {
        FlightPlanWaypoint w;
        w.identifier = ident;
        w.geometry.position = LatLon(latitude, longitude);
        w.geometry.positionValid = true;
        return w;
    }

    kivtest::FakeWxDataManager weather;
    DeclutterIndex index;
};

TEST_F(MapCompositeRenderTest, TerrainBordersRadarAndARoute) {
    makeMap(WIDTH, HEIGHT);
    // The view is set before any layer is added, so the terrain and shapefile layers below are
    // given the zoom 4.0 themselves, one by setZoom and the other in its constructor.
    manager->setZoom(4.0);
    MapViewState::instance().setCenter(LatLon(42.0, 20.0));
    manager->update(0.05);
    glViewport(0, 0, WIDTH, HEIGHT);

    Map& map = manager->getMap();
    auto& terrain =
        map.addLayer(std::make_unique<LayerTerrain>("Terrain", state->getTerrainShader(), state->getNoTerrainShader()));
    terrain.setVisible(true);
    terrain.setZoom(4.0);
    map.addLayer(std::make_unique<LayerShapeFiles>("Shapefiles", 4.0, index)).setVisible(true);
    kivtest::FakeProduct& radar = weather.add(PRODUCT_RADAR);
    // Tile (6, 6) has to be named twice: the product lists it as present, and the texture callback
    // below supplies pixels for it alone. For any other tile the callback returns false before
    // radarDisc runs.
    radar.present.insert({6, 6});
    ProductFlags::set(PRODUCT_RADAR, true);
    auto& radarPatches = static_cast<LayerRadar&>(
        map.addLayer(std::make_unique<LayerRadar>("Radar_Patches", state->getRadarShader(), &weather)));
    radarPatches.setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(
        [](int column, int row, TextureDataInfoUni& info) { return column == 6 && row == 6 && radarDisc(column, row, info); }));
    radarPatches.setVisible(true);
    radarPatches.reloadData();
    auto& route = static_cast<LayerFlightPlan&>(map.addLayer(manager->createFlightPlanLayer(index)));
    route.setVisible(true);

    TFlightPlanElements plan;
    plan.waypoints = {waypoint("LIRF", 41.8, 12.25), waypoint("PEKAS", 45.5, 16.5), waypoint("BAXIM", 40.5, 21.0),
                      waypoint("RIPAV", 45.0, 25.0), waypoint("LTBA", 40.98, 28.82)};
    manager->setFlightPlan(plan);

    for (int frame = 0; frame < 3; ++frame) {
        // The index is updated for the visible box before the route hears of the move and is
        // drawn, so that the labels are placed for the current view.
        index.update(MapManager::getVisibleBox());
        route.onMapMoved();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->update(0.05);
        manager->draw();
    }
    // Waits until OpenGL has carried out the queued commands before pixels are read.
    glFinish();

    // The route line halfway along the second leg, away from every symbol.
    EXPECT_TRUE(nearRgb(at(42.05, 19.5), rgb(MapColors::flightPlan), 60));
    // A waypoint symbol is drawn where the route line would otherwise show.
    EXPECT_FALSE(nearRgb(at(40.0, 22.0), rgb(MapColors::flightPlan), 30));
    EXPECT_EQ(route.getAirportSymbolItems(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(route.getLabelledItems().empty());
    // The radar disc of level 2 in yellow, in the middle of its tile.
    const LatLonBox tile = coverageTileBox(6, 6);
    // The tile's centre has pixels of level 2 on all sides, so smoothing at the rim of the disc
    // does not reach the sample.
    EXPECT_TRUE(nearRgb(at(tile.centerLatitude(), tile.centerLongitude()), {255, 255, 0, 255}, 8));
    // Land in Anatolia, away from the route.
    const auto land = at(38.5, 33.0);
    // Only the order of the channels is asked here; the shade itself is left to the comparison of
    // the whole picture.
    EXPECT_TRUE(land[0] > land[2] && land[1] > land[2]);

    // Covers what the single points do not sample, such as the borders.
    kivtest::expectRendering(target(), "map_composite", {8, 0.01});
}

}  // namespace
}  // namespace mapcompositerendertest
