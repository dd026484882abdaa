#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// The land outlines the build drew the world textures from; empty when the build found none.
const std::string WORLD_ATLAS_LAND = KIV_WORLD_ATLAS_LAND;

bool seaLike(const std::array<std::uint8_t, 4>& p) {
    return p[2] > p[0] + 40 && p[2] > p[1];
}

bool landLike(const std::array<std::uint8_t, 4>& p) {
    return p[0] > p[2] && p[1] > p[2];
}

/// The pilot screen at 1280 x 800 with the terrain background as the map's only
/// layer, drawn from the build tree's world textures; the window manager is the
/// map's screen, as in the program.
class MapScreenRenderTest : public kivtest::WindowManagerFixture {
protected:
    MapScreenRenderTest() : WindowManagerFixture(1280, 800) {}

    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.screen = manager.get();
        collaborators.buildLayers = [this](MapManager& map) {
            map.getMap().addLayer(std::make_unique<LayerTerrain>("Terrain", state->getTerrainShader(),
                                                                 state->getNoTerrainShader()));
        };
        return collaborators;
    }

    /// 2026-12-11 11:04:00 UTC: the clock and the sliders read the same in every run.
    kivtest::FakeTime time{1796987040};
};

TEST_F(MapScreenRenderTest, TheMapScreenShowsTheTerrainUnderItsWindows) {
    if (WORLD_ATLAS_LAND.empty()) {
        GTEST_SKIP() << "the build found no world-atlas outlines: no land to draw";
    }
    makeWindowManager(1280, 800);
    mapManager()->setZoom(3.0);
    mapManager()->setCenter(40.0, -20.0);
    drawFrame(*manager);
    manager->getAgreementWindow().hide();
    manager->getStartupWarningDialog().hide();
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(*manager);
    }
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(40.0, -20.0, x, y);
    EXPECT_NEAR(x, 640.0, 1.0) << "the centre in the middle of the map window";
    const int mapBottom = manager->getMapWindow().bottom();
    MapManager::latLonToScreen(40.0, -5.0, x, y);
    EXPECT_TRUE(landLike(pixel(static_cast<int>(x), mapBottom + static_cast<int>(y)))) << "Spain";
    MapManager::latLonToScreen(40.0, -30.0, x, y);
    EXPECT_TRUE(seaLike(pixel(static_cast<int>(x), mapBottom + static_cast<int>(y)))) << "the Atlantic";
    kivtest::expectRendering(target(), "mapscreen", {4, 0.002});
}

}  // namespace
