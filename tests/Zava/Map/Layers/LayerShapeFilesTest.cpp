/*
 * Checks how shapefile borders are loaded, chosen by level, cut into line segments and drawn on
 * the map. Each test writes small polygon files into a temporary directory, or leaves it empty,
 * and builds a layer on that directory. It then draws a view and compares the layer's segment
 * list, its rebuild counter or the pixels on screen with expected values. Files and display size
 * must be in place before the layer is built, because the levels are loaded by the time it is
 * handed back.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/shapegen/ShapefileLevels.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using icongen::Ring;

/// A vertical border line of two vertices at a longitude.
Ring border(double longitude) {
    // Vertices are longitude first, then latitude, so this runs from 5 south to 5 north. LatLonBox
    // below takes latitude first, which makes the two easy to mix up.
    return Ring{{longitude, -5}, {longitude, 5}};
}

// The temporary directory, the declutter index and the fake display belong to the fixture, so they
// outlive the layers that the tests hold as locals.
class LayerShapeFilesTest : public kivtest::GuiTest {
protected:
    LayerShapeFilesTest() : GuiTest(160, 100) {}

    /// Every level's file with the given lines.
    void writeLevels(const std::vector<Ring>& lines) {
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with the levels written so far.
        for (int level = 0; level < LayerShapeFiles::LEVELS; ++level) {
            ASSERT_TRUE(shapegen::writePolygonShapefile(dir.str(), LayerShapeFiles::fileName(level), lines));
        }
    }

    // The layer is made visible here because a hidden one builds no segments when drawn.
    std::unique_ptr<LayerShapeFiles> makeLayer(double zoom = 0.0) {
        auto layer = std::make_unique<LayerShapeFiles>("Shapefiles", zoom, index, dir.str());
        layer->setVisible(true);
        return layer;
    }

    /// A display whose physical width makes `miles` across at zoom 12 (10 NM per inch).
    void useDisplayOfMilesAtClosestZoom(double miles) {
        // The width is given in whole millimetres: 2500 NM at 10 NM per inch is 250 inches, or
        // 6350 mm. Truncation can lose up to one millimetre, about 0.4 NM, which the tolerance of
        // 1 in the caller allows for.
        device = std::make_unique<kivtest::FakeDisplayDevice>(1000, 600, static_cast<int>(miles / 10.0 * 25.4), 152,
                                                              96.0);
        // The delegate gets a bare pointer, so the fixture has to keep the device alive. The
        // device is installed before the refresh so that the refresh works with the new size.
        delegate.setDisplayDevice(device.get());
        DrawManager::refreshDisplaySize();
    }

    kivtest::TempDir dir;
    DeclutterIndex index;
    std::unique_ptr<kivtest::FakeDisplayDevice> device;
};

TEST_F(LayerShapeFilesTest, TheLevelFollowsTheMilesAcrossWithThresholdsTakingTheCoarserLevel) {
    // Each threshold is tested from both sides: 6000 still gives level 0 and 5999 gives level 1.
    // Levels rise as the view narrows, and both ends are open, with 20000 staying at 0 and 1 at 7.
    const struct {
        double miles;
        int level;
    } cases[] = {{20000, 0}, {6000, 0}, {5999, 1}, {3000, 1}, {2999, 2}, {2000, 2}, {1999, 3}, {1500, 3},
                 {1499, 4},  {750, 4},  {749, 5},  {300, 5},  {299, 6},  {150, 6},  {149, 7},  {1, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerShapeFiles::levelForMiles(c.miles), c.level) << c.miles << " NM";
    }
    // Levels count from 0 but file names count from 01, so level 7 is the file ending in 08.
    EXPECT_EQ(LayerShapeFiles::fileName(0), "Shapefile_01");
    EXPECT_EQ(LayerShapeFiles::fileName(7), "Shapefile_08");
}

TEST_F(LayerShapeFilesTest, OnlyTheLevelsTheDisplayReachesAreLoaded) {
    writeLevels({border(10)});
    // This has to come before makeLayer, since the display's reach at the closest zoom decides
    // which files the layer loads.
    useDisplayOfMilesAtClosestZoom(2500);
    ASSERT_NEAR(DrawManager::getMilesPerScreenWidth(12), 2500, 1);
    const auto layer = makeLayer();
    // 2500 NM lies between 2000 and 3000, which is level 2. The view never gets narrower than that
    // on this display, so levels 3 to 7 stay unloaded and report no outlines, although their files
    // exist.
    for (int level = 0; level < LayerShapeFiles::LEVELS; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(layer->isLevelLoaded(level), level <= 2);
        EXPECT_EQ(layer->getOutlines(level).size(), level <= 2 ? 1u : 0u);
    }
}

TEST_F(LayerShapeFilesTest, AMissingFileLeavesItsLevelWithoutBorders) {
    // No files are written here, so the layer starts on an empty directory and must still draw
    // without borders.
    const auto layer = makeLayer();
    EXPECT_TRUE(layer->getOutlines(0).empty());
    layer->draw(LatLonBox(-10, -10, 10, 10), MapViewport{0, 160, 0, 100});
    EXPECT_TRUE(layer->getSegments().empty());
}

TEST_F(LayerShapeFilesTest, TheSegmentsAreRebuiltOncePerMoveOrZoomChange) {
    writeLevels({Ring{{0, 0}, {1, 1}, {2, 0}}});
    const auto layer = makeLayer(0.0);
    const LatLonBox view(-10, -10, 10, 10);
    const MapViewport viewport{0, 160, 0, 100};
    layer->draw(view, viewport);
    EXPECT_EQ(layer->getRebuildCount(), 1);  // the first frame builds
    // Three vertices give two separate segments, so the shared vertex 1, 1 appears twice and the
    // list holds eight floats. The line is not closed back to its first vertex.
    EXPECT_EQ(layer->getSegments(), (std::vector<float>{0, 0, 1, 1, 1, 1, 2, 0}));
    layer->draw(view, viewport);
    EXPECT_EQ(layer->getRebuildCount(), 1);

    const int level = layer->getLevel();
    // The level stays the same, yet the zoom change still costs one rebuild. Two draws follow so
    // that the count of 2 shows the second one reused the segments.
    layer->setZoom(0.2);  // a zoom change within the same level
    EXPECT_EQ(layer->getLevel(), level);
    layer->draw(view, viewport);
    layer->draw(view, viewport);
    EXPECT_EQ(layer->getRebuildCount(), 2);

    // A move calls for new segments, but the hidden draw leaves the count at 2. The work is done
    // on the first draw after the layer is shown again, which brings it to 3.
    layer->onMoveStart();
    layer->setVisible(false);
    layer->draw(view, viewport);  // hidden: nothing is built
    EXPECT_EQ(layer->getRebuildCount(), 2);
    layer->setVisible(true);
    layer->draw(view, viewport);
    EXPECT_EQ(layer->getRebuildCount(), 3);
}

TEST_F(LayerShapeFilesTest, AViewAcrossTheAntimeridianFindsTheBordersOnBothSides) {
    writeLevels({border(175), border(0), border(-175)});
    const auto layer = makeLayer();
    // The box runs from 170 to 190 east, and 190 east is 170 west. Borders 0 (175) and 2 (-175,
    // the same as 185) fall inside, while the one at longitude 0 does not. Two segments of four
    // floats make the eight below.
    layer->draw(LatLonBox(-10, 170, 10, 190), MapViewport{0, 160, 0, 100});
    EXPECT_EQ(layer->getVisibleShapes(layer->getLevel()), (std::vector<int>{0, 2}));
    EXPECT_EQ(layer->getSegments().size(), 8u);
}

TEST_F(LayerShapeFilesTest, AViewCentredEastDrawsTheBordersAgainBeyond180) {
    writeLevels({border(-175), border(174)});
    kivtest::RecordingMapScreen screen(160, 100);
    Map map(&screen, {});
    // The map takes over the layer, so the test keeps only a reference. The cast restores the
    // concrete type needed to read the segments.
    auto& layer = static_cast<LayerShapeFiles&>(map.addLayer(makeLayer()));
    MapViewState::instance().setCenter(LatLon(0.0, 170.0));
    map.setProjectionCenter(LatLon(0.0, 170.0));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    map.draw(160, 100, 40.0, 0.05);  // 4 pixels per degree, 150 to 190 east
    // Waits until the drawing commands have finished before pixels are read back.
    glFinish();
    ASSERT_FALSE(layer.getSegments().empty());
    // The border's colour within a pixel of the column of a longitude.
    const auto borderNear = [this](double longitude) {
        // Column 80 is the middle of the 160 pixel screen, at 170 east. Longitude 174 gives column
        // 96 and 185 gives 140. One column to either side is accepted because rasterization may
        // round the line either way.
        const int x = static_cast<int>(80 + (longitude - 170.0) * 4);
        for (int dx = -1; dx <= 1; ++dx) {
            if (kivtest::nearColor(pixel(x + dx, 50), {0x6E, 0x6E, 0x6E, 255})) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(borderNear(174));
    EXPECT_TRUE(borderNear(185));  // 175 west, drawn again shifted east
    // Longitude 180 is column 120, far from both lines, so this shows that the colour test does
    // not match just anywhere.
    EXPECT_FALSE(borderNear(180));
}

}  // namespace
