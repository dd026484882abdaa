/*
 * Draws shapes into a 64 x 64 target and checks single pixels or the number of touched ones. A
 * shape gets its colours, line width and offset first, and its draw then sends the geometry
 * through the program that is current. The fixture makes the plain-colour program current and
 * clears to transparent black, so a nonzero alpha means that something was drawn. Tests that need
 * another program switch to it before they draw.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/Polyline.h"
#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Graphics/Drawer/TriangleFan.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using kivtest::nearColor;

class ShapesGlTest : public DrawingGlTest {
protected:
    // A skip in the base class only returns from the base's own SetUp, so it has to be asked for
    // here before state is used.
    void SetUp() override {
        DrawingGlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        state->usePlainColorShader();
        state->setBlendMode(1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Opaque black counts as drawn too, because only alpha is looked at.
    int litPixels() const {
        int count = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                count += pixel(x, y)[3] != 0 ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(ShapesGlTest, RectFillsAndOutlinesWithTheOutlineOnTop) {
    Zava::Rect rect(10, 50, 10, 50);
    rect.setFillColor(Color{1, 0, 0, 1});
    rect.setColor(Color{0, 0, 1, 1});
    rect.setLineWidth(3.0);
    rect.draw();
    EXPECT_TRUE(nearColor(pixel(30, 30), {255, 0, 0, 255}));
    // The outline is 3 pixels wide and centred on x = 10, so it covers about 8.5 to 11.5. Column
    // 10 also belongs to the fill, so blue there means that the outline was drawn second.
    EXPECT_TRUE(nearColor(pixel(10, 30), {0, 0, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(5, 5), {0, 0, 0, 0}));
}

TEST_F(ShapesGlTest, HiddenShapeDrawsNothingAndLeavesTheMatrixStackAsItWas) {
    Zava::Rect rect(0, 10, 0, 10);
    rect.setOffset(20, 20);
    rect.hide();
    const Matrix4 before = state->getModelViewMatrix();
    rect.draw();
    EXPECT_EQ(litPixels(), 0);
    EXPECT_EQ(state->getModelViewMatrix(), before);
    rect.show();
    rect.draw();
    // The offset moves the rectangle to 20 to 30 on both axes, and white is the colour it has when
    // none was set.
    EXPECT_TRUE(nearColor(pixel(25, 25), {255, 255, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(5, 5), {0, 0, 0, 0}));
    EXPECT_EQ(state->getModelViewMatrix(), before);
}

TEST_F(ShapesGlTest, RectWithBothPartsOffDrawsNothingButBuildsItsArrays) {
    Zava::Rect rect(0, 10, 0, 10);
    rect.setOutlineAndFill(false, false);
    rect.draw();
    EXPECT_EQ(litPixels(), 0);
    // Five points of two floats each: the first corner is repeated to close the outline.
    EXPECT_EQ(rect.getOutline().size(), 10u);
}

TEST_F(ShapesGlTest, TriangleFanAndLine) {
    Zava::TriangleFan fan;
    fan.setVertices({0, 0, 30, 0, 30, 30, 0, 30});
    fan.setFillColor(Color{0, 1, 0, 1});
    fan.setOutlineAndFill(false, true);
    fan.draw();
    EXPECT_TRUE(nearColor(pixel(15, 15), {0, 255, 0, 255}));
    // The half in y puts the line through the centres of pixel row 10 and not on the border
    // between two rows.
    Zava::Line line(40, 10.5, 60, 10.5);
    line.setColor(Color{1, 0, 0, 1});
    line.draw();
    EXPECT_TRUE(nearColor(pixel(50, 10), {255, 0, 0, 255}));
}

TEST_F(ShapesGlTest, PolylinePlainDashedAndSinglePoint) {
    Zava::Polyline line;
    line.setColor(Color{1, 1, 1, 1});
    line.vertices = {5, 40.5, 60, 40.5};
    line.setAlphaOverride(true, 1.0f);
    line.draw();
    EXPECT_TRUE(nearColor(pixel(30, 40), {255, 255, 255, 255}));

    glClear(GL_COLOR_BUFFER_BIT);
    Zava::Polyline dot;
    dot.setDashed(true, false);
    dot.vertices = {30, 30};
    // This program stays current for both dashed polylines. The first has one point and so no
    // segment to draw.
    state->useDashedLineShader();
    dot.draw();
    EXPECT_EQ(litPixels(), 0);

    Zava::Polyline dashed;
    dashed.setDashed(true, false);
    dashed.setSmooth(true);
    dashed.vertices = {0, 20.5, 64, 20.5};
    dashed.draw();
    // The single point left the target empty, so what is lit in row 20 comes from this line.
    int lit = 0;
    for (int x = 0; x < 64; ++x) {
        lit += pixel(x, 20)[3] != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 64);  // gaps between the dashes
    // Smoothing is context state: left on, it would also affect lines drawn later.
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(ShapesGlTest, SymbolTurnsClockwiseAboutItsCentre) {
    // Left texel red, right texel green.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded. The default minifying filter needs mipmaps, and without them the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

    Zava::Symbol symbol;
    symbol.setCentred(true);
    symbol.setTexture(static_cast<int>(texture), 20, 20, false);
    symbol.setAnchor(32, 32);
    // Replaces the plain-colour program from SetUp; the later draws of this symbol rely on it as
    // well.
    symbol.useShader();
    symbol.draw();
    // With size 20 around 32 the symbol spans 22 to 42, and its two texels meet at x = 32.
    EXPECT_TRUE(nearColor(pixel(26, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(38, 32), {0, 255, 0, 255}));

    glClear(GL_COLOR_BUFFER_BIT);
    symbol.setRotation(90);
    symbol.setColor(Color{0, 0, 1, 1});
    symbol.setTinted(true);
    symbol.draw();
    // The tint multiplies: red and green texels under a blue tint come out black.
    EXPECT_TRUE(nearColor(pixel(32, 38), {0, 0, 0, 255}));
    symbol.setTinted(false);
    glClear(GL_COLOR_BUFFER_BIT);
    symbol.draw();
    // The quarter turn takes the left, red half to the top. The colour is still blue but has no
    // effect with tinting off.
    EXPECT_TRUE(nearColor(pixel(32, 38), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(32, 26), {0, 255, 0, 255}));
    glDeleteTextures(1, &texture);
}

}  // namespace
