#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

/// 320 x 200 at zoom 5 around (10 N, 5 E) on black: the grid every 5 degrees and the scale bar.
class GridScaleRenderTest : public kivtest::MapFixture {
protected:
    GridScaleRenderTest() : MapFixture(320, 200) {}
};

TEST_F(GridScaleRenderTest, GridLinesLabelsAndScaleBar) {
    makeMap(320, 200);
    manager->setZoom(5.0);
    manager->setCenter(10.0, 5.0);
    manager->update(0.05);
    manager->update(0.05);
    Map& map = manager->getMap();
    auto& grid = static_cast<LayerLatLonGrid&>(map.addLayer(std::make_unique<LayerLatLonGrid>()));
    auto& scale = static_cast<LayerScale&>(map.addLayer(std::make_unique<LayerScale>()));
    scale.setPosition(20, 20);
    grid.setVisible(true);
    scale.setVisible(true);
    map.setZoom(5.0);
    map.invalidate();

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawMapFrame();
    scale.invalidate(0, 320, 200, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawMapFrame();

    ASSERT_FALSE(scale.isHidden());
    // The equator runs 10 degrees below the centre, the prime meridian 5 degrees left of it.
    const auto lines = grid.getGridLines();
    double equatorY = -1.0;
    double meridianX = -1.0;
    for (const auto& line : lines) {
        if (line.label == "00\xB0") {
            equatorY = line.y1;
        }
        if (line.label == "000\xB0") {
            meridianX = line.x1;
        }
    }
    ASSERT_GT(equatorY, 0.0);
    ASSERT_GT(meridianX, 0.0);
    // Very strong grey on the equator away from any label; faint lines are darker.
    const auto onEquator = pixel(300, static_cast<int>(equatorY));
    EXPECT_GT(onEquator[0], 120);
    EXPECT_EQ(onEquator[0], onEquator[2]);
    // The scale bar: light on its row, a dark halo just above it (between the ticks).
    const int barMiddle = (scale.getBarLeft() + scale.getBarRight()) / 2;
    EXPECT_GT(pixel(barMiddle, scale.getBarY())[0], 150);
    kivtest::expectRendering(target(), "map_grid_scale", {4, 0.003});
}

}  // namespace
