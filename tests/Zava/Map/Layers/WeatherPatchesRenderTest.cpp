#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/LayerPatchesInterpolation.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/LayerTileCoverageBottom.h"
#include "Zava/Map/Layers/LayerTileCoverageRadar.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/Zava/Map/support/WeatherViewFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace weatherpatchesrendertest {
namespace {

using kivtest::nearColor;

constexpr int TILE_SIZE = 16;

/// A disc of one level in the middle of the tile, nothing around it.
bool discTile(int column, int row, unsigned char level, TextureDataInfoUni& info) {
    info.width = TILE_SIZE;
    info.height = TILE_SIZE;
    info.box = coverageTileBox(column, row);
    info.pixels = std::shared_ptr<unsigned char[]>(new unsigned char[TILE_SIZE * TILE_SIZE]);
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            const double dx = x - (TILE_SIZE - 1) / 2.0;
            const double dy = y - (TILE_SIZE - 1) / 2.0;
            info.pixels[static_cast<std::size_t>(y * TILE_SIZE + x)] = std::hypot(dx, dy) < 4.5 ? level : 0;
        }
    }
    return true;
}

bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tolerance = 3) {
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]}, tolerance);
}

std::array<int, 4> over(const Color& colour, const std::array<int, 4>& below) {
    std::array<int, 4> result{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        result[channel] = static_cast<int>(std::lround(colour.data()[channel] * 255.0f * colour.a +
                                                       below[channel] * (1.0f - colour.a)));
    }
    result[3] = 255;
    return result;
}

/// Radar and icing over a 2 x 2 tile area: a radar patch on the uncovered tile
/// (7, 6) with its coverage fill, an icing patch with its outline on (6, 5),
/// icing data missing on (7, 5) with its text box; (6, 6) is radar covered.
class WeatherPatchesRenderTest : public kivtest::WeatherViewFixture {
protected:
    void SetUp() override {
        background = {40, 60, 90, 255};
        WeatherViewFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        kivtest::FakeProduct& radar = weather.add(PRODUCT_RADAR);
        kivtest::FakeProduct& icing = weather.add(PRODUCT_ICING);
        for (int column = 6; column <= 7; ++column) {
            for (int row = 4; row <= 7; ++row) {
                radar.present.insert({column, row});
                if (!(column == 7 && row == 5)) {
                    icing.present.insert({column, row});
                }
            }
        }
        ProductFlags::set(PRODUCT_RADAR, true);
        ProductFlags::set(PRODUCT_ICING, true);

        add(std::make_unique<LayerTileCoverageRadar>("Tile coverage fake Radar", &weather)).setVisible(true);
        add(std::make_unique<LayerTileCoverageBottom>("Tile coverage bottom", &weather)).setVisible(true);
        auto& icingPatches = add(std::make_unique<LayerPatchesInterpolation>(
            "Icing_Patches", 4, true, state->getEdgeShader(), state->getInterpolationShader(),
            manager->getMap().getRenderBuffer()));
        icingPatches.setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(
            [](int column, int row, int, TextureDataInfoUni& info) {
                return column == 6 && row == 5 && discTile(column, row, 1, info);
            }));
        auto& radarPatches =
            add(std::make_unique<LayerRadar>("Radar_Patches", state->getRadarShader(), &weather));
        radarPatches.setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(
            [](int column, int row, TextureDataInfoUni& info) {
                return column == 7 && row == 6 && discTile(column, row, 2, info);
            }));
        add(std::make_unique<LayerTileCoverageTop>("Tile coverage top/texts", &weather)).setVisible(true);
        for (Layer* layer : {static_cast<Layer*>(&icingPatches), static_cast<Layer*>(&radarPatches)}) {
            layer->setVisible(true);
            layer->reloadData();
        }
        TileStateTable::markDirty();
        drawFrame();
    }
};

TEST_F(WeatherPatchesRenderTest, RadarIcingAndAMissingTileWithTheirFillsOutlinesAndText) {
    // (7, 6): translucent "no radar coverage" fill around the radar disc of level 2 ("yellow").
    EXPECT_TRUE(nearRgb(at(44.0, 28.0), over(MapColors::radarNoCoverage, background)));
    EXPECT_TRUE(nearRgb(at(50.0, 39.0), {255, 255, 0, 255}));
    // (6, 6) lies in the built-in coverage: no fill.
    EXPECT_TRUE(nearRgb(at(50.0, 9.0), background));
    // (6, 5), uncovered too: the icing disc in its translucent colour over the fill, and its outline in the
    // icing colour on both sides of a line through it.
    const std::array<int, 4> filled = over(MapColors::radarNoCoverage, background);
    EXPECT_TRUE(nearRgb(at(30.0, 2.0), over(MapColors::icingTranslucent, filled)));  // left of the text box
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(33.0, 9.0, x, y);
    int outline = 0;
    for (int px = static_cast<int>(x) - 40; px <= static_cast<int>(x) + 40; ++px) {
        outline += nearRgb(pixel(px, static_cast<int>(y)), over(MapColors::icing, filled), 8) ? 1 : 0;
    }
    EXPECT_GE(outline, 2);  // both sides of the disc
    // (7, 5): black fill with the text box; "Missing data: " in amber ends at the box centre.
    EXPECT_TRUE(nearRgb(at(22.0, 27.0), {0, 0, 0, 255}));
    const TileState& missing = TileStateTable::at(7, 5);
    int amber = 0;
    for (int py = static_cast<int>(missing.screenY) - 20; py <= static_cast<int>(missing.screenY) + 20; ++py) {
        for (int px = static_cast<int>(missing.screenX) - 130; px <= static_cast<int>(missing.screenX); ++px) {
            const auto p = pixel(px, py);
            amber += p[0] > 200 && p[1] > 150 && p[2] < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(amber, 40);
    kivtest::expectRendering(target(), "weather_patches", {4, 0.002});
}

}  // namespace
}  // namespace weatherpatchesrendertest
