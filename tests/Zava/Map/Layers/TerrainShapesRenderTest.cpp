#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/Terrain/TerrainTextureSet.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Utils/MapTexturesManager.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "tools/icongen/ImageWriters.h"
#include "tools/icongen/LandMask.h"
#include "tools/icongen/TerrainArt.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The land outlines the build drew the world textures from; empty when the build found none.
const std::string WORLD_ATLAS_LAND = KIV_WORLD_ATLAS_LAND;

constexpr double CENTRE_LATITUDE = 50.0;
constexpr double CENTRE_LONGITUDE = 10.0;
constexpr double ZOOM = 3.0;

/// 320 x 200 over Europe: the generated world textures, two generated 10-degree
/// tiles (0..20 east, 40..50 north) and the generated borders.
class TerrainShapesRenderTest : public kivtest::GuiTest {
protected:
    TerrainShapesRenderTest() : GuiTest(320, 200) {}

    /// Writes tile i of the area as TerrainArt draws it, 256 pixels square.
    void writeTile(const icongen::LandMask& mask, const std::string& area, int west, int north, int i) {
        constexpr int SIZE = 256;
        const double tileWest = west + (i % 4) * 10.0;
        const double tileNorth = north - (i / 4) * 10.0;
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(SIZE) * SIZE * 3);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                icongen::terrainColour(mask, tileWest + (x + 0.5) * 10.0 / SIZE, tileNorth - (y + 0.5) * 10.0 / SIZE,
                                       &rgb[(static_cast<std::size_t>(y) * SIZE + x) * 3]);
            }
        }
        const std::string name = area + "e_tile_d-" + std::to_string(i) + "@256.bmp";
        ASSERT_TRUE(icongen::writeBmp(dir.str() + TerrainTextureSet::COARSE_FOLDER + name, SIZE, SIZE, rgb));
    }

    /// The pixel showing a position.
    std::array<std::uint8_t, 4> at(double latitude, double longitude) const {
        const double pixelsPerDegree = 320.0 / degreesAcross;
        return pixel(static_cast<int>(160 + (longitude - CENTRE_LONGITUDE) * pixelsPerDegree),
                     static_cast<int>(100 + (latitude - CENTRE_LATITUDE) * pixelsPerDegree));
    }

    kivtest::TempDir dir;
    double degreesAcross = 0.0;
};

bool landLike(const std::array<std::uint8_t, 4>& p) {
    return p[0] > p[2] && p[1] > p[2];
}

bool seaLike(const std::array<std::uint8_t, 4>& p) {
    return p[2] > p[0] + 40 && p[2] > p[1];
}

TEST_F(TerrainShapesRenderTest, EuropeWithTilesAndBorders) {
    if (WORLD_ATLAS_LAND.empty()) {
        GTEST_SKIP() << "the build found no world-atlas outlines: no land to draw";
    }
    const std::string world = std::string(TerrainTextureSet::WORLD_FOLDER);
    std::filesystem::create_directories(dir / world);
    for (const char* half : {"PA_ALL_2048_tile_d-0.png", "PA_ALL_2048_tile_d-1.png"}) {
        std::filesystem::copy_file(kivtest::binaryDir() + "/" + TerrainTextureSet::FOLDER + world + half,
                                   dir / (world + half));
    }
    const icongen::LandMask mask(4096, 2048, icongen::readTopoJsonLand(WORLD_ATLAS_LAND));
    writeTile(mask, "W020N90", -20, 90, 18);  // 0..10 east, 50..40 north
    writeTile(mask, "W020N90", -20, 90, 19);  // 10..20 east

    DrawManager::refreshDisplaySize();  // the fixture's 13.3-inch display
    kivtest::RecordingMapScreen screen(320, 200);
    Map map(&screen, {});
    DeclutterIndex index;
    auto& terrain = static_cast<LayerTerrain&>(map.addLayer(std::make_unique<LayerTerrain>(
        "Terrain", std::make_unique<TerrainTextureSet>(state->getTerrainShader(), state->getNoTerrainShader(),
                                                       dir.str(), std::make_unique<MapTexturesManager>(),
                                                       std::make_unique<MapTexturesManager>()))));
    auto& shapes = map.addLayer(std::make_unique<LayerShapeFiles>("Shapefiles", ZOOM, index));
    shapes.setVisible(true);
    terrain.setZoom(ZOOM);
    MapViewState::instance().setCenter(LatLon(CENTRE_LATITUDE, CENTRE_LONGITUDE));
    map.setProjectionCenter(LatLon(CENTRE_LATITUDE, CENTRE_LONGITUDE));
    degreesAcross = DrawManager::getMilesPerScreenWidth(ZOOM) / 60.0;
    ASSERT_GE(degreesAcross * 60.0, 3000.0);  // coarse tiles
    ASSERT_LT(degreesAcross * 60.0, 6000.0);

    // The tiles are read from disk over a few frames.
    MapTexturesManager& coarse = terrain.getTextures().getCoarseCache();
    for (int frame = 0; frame < 20 && coarse.videoCount() < 2; ++frame) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        map.update(0.05);
        map.draw(320, 200, degreesAcross, 0.05);
    }
    ASSERT_EQ(coarse.videoCount(), 2u);
    glFinish();

    EXPECT_TRUE(landLike(at(48.0, 2.0))) << "Paris, in a tile";
    EXPECT_TRUE(landLike(at(52.0, 19.0))) << "Poland, world texture";
    // The Polish-Belarusian border crosses 52 north near 23.5 east.
    bool border = false;
    for (double longitude = 22.0; longitude <= 25.0; longitude += 0.1) {
        border = border || kivtest::nearColor(at(52.0, longitude), {0x6E, 0x6E, 0x6E, 255}, 4);
    }
    EXPECT_TRUE(border) << "a border pixel east of Poland";
    EXPECT_FALSE(kivtest::nearColor(at(52.0, 19.0), {0x6E, 0x6E, 0x6E, 255}, 4));
    EXPECT_TRUE(seaLike(at(44.0, -5.0))) << "Bay of Biscay";
    EXPECT_TRUE(seaLike(at(34.0, 18.0))) << "Ionian Sea";
    kivtest::expectRendering(target(), "terrain_shapes", {4, 0.002});
}

}  // namespace
