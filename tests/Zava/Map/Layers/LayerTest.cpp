/*
 * Checks the defaults, setters and input handlers of the layer base class, and the pixel
 * projection it sets up for drawing. The projection test relies on the matrix stacks of the shared
 * graphics state: the call pushes onto both, and the caller has to pop both.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Layers/Layer.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

namespace {

class LayerTest : public kivtest::GuiTest {};

/// A layer that draws in pixels.
class PixelLayer : public Layer {
public:
    using Layer::Layer;
    using Layer::setScreenProjection;
};

TEST_F(LayerTest, TheBaseKeepsItsStateAndTakesNoInput) {
    PixelLayer layer("Pireps");
    EXPECT_EQ(layer.getName(), "Pireps");
    EXPECT_FALSE(layer.isVisible());
    EXPECT_EQ(layer.getZoom(), 0.0);
    EXPECT_EQ(layer.getIntSetting(), 0);
    layer.setVisible(true);
    layer.setZoom(7.5);
    layer.setIntSetting(360);
    EXPECT_TRUE(layer.isVisible());
    EXPECT_EQ(layer.getZoom(), 7.5);
    EXPECT_EQ(layer.getIntSetting(), 360);
    EXPECT_FALSE(layer.onPointerDown(1, 2));
    EXPECT_FALSE(layer.onPointerUp(1, 2));
    EXPECT_FALSE(layer.onPointerDrag(1, 2));
    EXPECT_FALSE(layer.hitTest(1, 2));
    EXPECT_DOUBLE_EQ(Layer::getScaleRatio(), DisplayScale::getInstance().getScaleRatio());
}

TEST_F(LayerTest, TheScreenProjectionMapsTheViewportToTheScreen) {
    PixelLayer layer("Scale");
    // A copy, not a reference, so that it still holds the old matrix after the push.
    const Matrix4 before = state->getProjectionMatrix();
    PixelLayer::setScreenProjection(MapViewport{0, 200, 0, 100});
    const Matrix4& projection = state->getProjectionMatrix();
    // A width of 200 pixels maps to the range -1 to 1: x = 0 gives -1 and x = 200 gives 200 *
    // 2/200 - 1 = 1. The height of 100 works the same way.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 100.0f);
    EXPECT_FLOAT_EQ(projection[10], -1.0f);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], -1.0f);
    EXPECT_EQ(state->getModelViewMatrix(), Matrix4());
    // Both stacks are popped because the call pushed one matrix on each; leaving either out would
    // keep the pixel projection active for later drawing.
    state->popProjectionMatrix();
    state->popModelViewMatrix();
    EXPECT_EQ(state->getProjectionMatrix(), before);
}

}  // namespace
