/*
 * Draws a bare Map with coloured boxes as layers and reads pixels back, to check the size of its
 * render target, the drawing order and the projection. The fixture clears to transparent black
 * before each test, so an alpha of 0 means that no layer painted there. Positions are turned into
 * pixels by the fixture's own arithmetic and not by the map's, which makes the two independent of
 * each other.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using kivtest::RecordingLayer;

/// A 160 x 100 target: at 20 degrees across, 8 pixels per degree on both axes.
class MapGlTest : public kivtest::MapFixture {
protected:
    MapGlTest() : MapFixture(160, 100) {}

    void SetUp() override {
        MapFixture::SetUp();
        // A skip in the base SetUp() only returns from that function, so without this check the GL
        // calls below would still run.
        if (IsSkipped()) {
            return;
        }
        glViewport(0, 0, 160, 100);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The map owns the new layer; the reference returned must not be used after the map is gone.
    RecordingLayer& add(Map& map, const std::string& name, const LatLonBox& box, const Color& color) {
        auto& layer = static_cast<RecordingLayer&>(map.addLayer(std::make_unique<RecordingLayer>(name, events)));
        layer.fillBox = box;
        layer.fillColor = color;
        return layer;
    }

    /// The pixel showing a position of a view centred on (0, 0).
    std::array<std::uint8_t, 4> at(double latitude, double longitude) const {
        // (80, 50) is the middle of the target. Position (2.5, 7) gives x = 80 + 56 = 136 and y =
        // 50 + 20 = 70, so y grows with latitude.
        return pixel(static_cast<int>(80 + longitude * 8), static_cast<int>(50 + latitude * 8));
    }
};

TEST_F(MapGlTest, TheRenderTargetIsMadeAtTheViewSizeAndMadeAgainOnAResize) {
    screen.setMapWindow(0, 0, 160, 100);
    Map map(&screen, {});
    map.draw(64, 32, 20.0, 0.05);
    std::shared_ptr<RenderBuffer> target = map.getRenderBuffer();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getTextureWidth(), 64);
    EXPECT_EQ(target->getTextureHeight(), 32);
    target->begin(64, 32);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The far corner of a 64 x 32 target: it takes the clear colour only if the target really has
    // its full size.
    EXPECT_TRUE(kivtest::nearColor(pixel(63, 31), {0, 0, 255, 255}));
    target->end();

    map.draw(64, 32, 20.0, 0.05);  // same size: the target stays as it is
    EXPECT_EQ(map.getRenderBuffer()->getTextureWidth(), 64);

    map.draw(100, 40, 20.0, 0.05);
    // The pointer taken before the resize stays good: the object is kept and only its size
    // changes.
    EXPECT_EQ(map.getRenderBuffer(), target);  // one shared target, initialised again
    EXPECT_EQ(target->getTextureWidth(), 100);
    EXPECT_EQ(target->getTextureHeight(), 40);
    target->begin(100, 40);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(kivtest::nearColor(pixel(99, 39), {255, 0, 0, 255}));
    target->end();
}

TEST_F(MapGlTest, ATargetAskedForBeforeAnyFrameIsMadeAtTheStoredSize) {
    Map map(&screen, {});
    // No draw() has run here, so the size can only come from this call.
    map.MapViewInitialize(48, 24);
    EXPECT_EQ(map.getRenderBuffer()->getTextureWidth(), 48);
}

TEST_F(MapGlTest, LayersDrawInListOrderInTheMapProjection) {
    screen.setMapWindow(0, 0, 160, 100);
    Map map(&screen, {});
    add(map, "first", LatLonBox(-5, -5, 5, 5), Color{1, 0, 0, 1});
    add(map, "second", LatLonBox(0, 0, 4, 8), Color{0, 1, 0, 1});
    map.draw(160, 100, 20.0, 0.05);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(at(-2.5, -2.5), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(at(2.5, 2.5), {0, 255, 0, 255}));  // the second covers the first
    EXPECT_TRUE(kivtest::nearColor(at(2.5, 7), {0, 255, 0, 255}));
    EXPECT_EQ(at(-2.5, 7)[3], 0);
    // Equal degrees per pixel on both axes: the 10-degree square is 80 pixels high, not squeezed.
    EXPECT_TRUE(kivtest::nearColor(at(-4.8, -2.5), {255, 0, 0, 255}));
    // The box ends at latitude -5, which is y = 10. This pixel is at y = 6, just outside, while
    // the one checked before it is at y = 11.
    EXPECT_EQ(at(-5.5, -2.5)[3], 0);
    EXPECT_EQ(at(-2.5, -5.5)[3], 0);
}

TEST_F(MapGlTest, TheProjectionFollowsTheCentre) {
    screen.setMapWindow(0, 0, 160, 100);
    Map map(&screen, {});
    add(map, "box", LatLonBox(40, 0, 44, 4), Color{1, 1, 1, 1});
    // The box spans 40 to 44 north and 0 to 4 east, so this centre is its middle. From here on
    // at() takes offsets from the centre: 1.8 is still inside the half width of 2, and 2.3 is not.
    MapViewState::instance().setCenter(LatLon(42.0, 2.0));
    map.setProjectionCenter(LatLon(42.0, 2.0));
    map.draw(160, 100, 20.0, 0.05);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(at(0, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(kivtest::nearColor(at(1.8, 1.8), {255, 255, 255, 255}));
    EXPECT_EQ(at(2.3, 0)[3], 0);
    EXPECT_EQ(at(0, -2.3)[3], 0);
}

}  // namespace
