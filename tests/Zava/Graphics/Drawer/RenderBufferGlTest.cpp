/*
 * Draws into off-screen buffers and checks the size used, the restored GL state and the texture
 * that comes out. Drawing goes between begin() and end(); afterwards getTexture() lends the
 * texture, or takeTexture() hands it over, along with the texture coordinates u and v where the
 * used part ends. Buffers nest, so an inner end() has to come before the outer one.
 */
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "framework/exceptions/LoggedException.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using kivtest::nearColor;

class RenderBufferGlTest : public DrawingGlTest {};

struct HalvingCase {
    int width;
    int height;
    int usedWidth;
    int usedHeight;
};

TEST_F(RenderBufferGlTest, LargeAreasAreDrawnAtAFractionOfTheirSize) {
    RenderBuffer buffer;
    buffer.init(512, 512);
    // Both sides are halved together until they fit 512 x 512. 1000 x 300 needs one halving, 1200
    // x 100 needs two (600 is still too wide), and 400 x 512 fits exactly and stays as it is.
    for (const HalvingCase& c : {HalvingCase{1000, 300, 500, 150}, HalvingCase{1200, 100, 300, 25},
                                 HalvingCase{400, 512, 400, 512}}) {
        buffer.begin(c.width, c.height);
        buffer.end();
        EXPECT_EQ(buffer.getUsedWidth(), c.usedWidth) << c.width;
        EXPECT_EQ(buffer.getUsedHeight(), c.usedHeight) << c.height;
        float u = 0;
        float v = 0;
        EXPECT_NE(buffer.getTexture(u, v), 0u);
        EXPECT_FLOAT_EQ(u, static_cast<float>(c.usedWidth) / 512.0f);
        EXPECT_FLOAT_EQ(v, static_cast<float>(c.usedHeight) / 512.0f);
    }
}

TEST_F(RenderBufferGlTest, EndRestoresTheEnclosingTargetAndViewport) {
    RenderBuffer outer;
    RenderBuffer inner;
    outer.init(32, 32);
    inner.init(16, 16);
    outer.begin(32, 32);
    inner.begin(16, 16);
    inner.end();
    // -1 is no framebuffer name, so a query that wrote nothing would fail the next check.
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(static_cast<unsigned>(binding), outer.getFramebuffer());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    outer.end();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 64);
}

TEST_F(RenderBufferGlTest, DrawsOffScreenAndItsTextureSamplesBack) {
    RenderBuffer buffer;
    buffer.init(32, 32);
    buffer.begin(32, 32);
    // One unit is one pixel of the 32 x 32 buffer while this matrix is on the stack. It is popped
    // before the screen is drawn to, where box() spans 64 units.
    state->pushProjectionMatrix(Matrix4::ortho(0, 32, 0, 32, -1, 1));
    state->usePlainColorShader();
    const float red[4] = {1, 0, 0, 1};
    const auto left = box(0, 0, 16, 32);
    state->getPlainColorShader()->drawQuad(left.data(), red);
    state->popProjectionMatrix();
    buffer.end();
    EXPECT_TRUE(nearColor(pixel(8, 8), {0, 0, 0, 0}));  // nothing reached the screen

    float u = 0;
    float v = 0;
    const unsigned int texture = buffer.getTexture(u, v);
    state->usePlainTextureShader();
    const auto screen = box(0, 0, 64, 64);
    // Stopping at u and v stretches just the used part over the screen. The red left half then
    // covers x 0 to 32, so x 16 is red and x 48 is empty.
    const float texCoords[8] = {0, 0, u, 0, u, v, 0, v};
    state->getPlainTextureShader()->drawTexturedQuad(screen.data(), texCoords, texture, true);
    EXPECT_TRUE(nearColor(pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(48, 32), {0, 0, 0, 0}));
}

TEST_F(RenderBufferGlTest, TakenTextureOutlivesTheBuffer) {
    unsigned int taken = 0;
    {
        RenderBuffer buffer;
        buffer.init(8, 8);
        float u = 0;
        float v = 0;
        taken = buffer.takeTexture(u, v);
        EXPECT_NE(taken, 0u);
        // The first take gave the texture away, so a second finds none. From there on the caller
        // owns it and must delete it, as the end of this test does.
        EXPECT_EQ(buffer.takeTexture(u, v), 0u);
    }
    EXPECT_TRUE(glIsTexture(taken));
    glDeleteTextures(1, &taken);
}

TEST(RenderBufferNoContextTest, InitWithoutOpenGlThrows) {
    GlExtensions::reset();
    kivtest::CapturingLogWriter log;
    RenderBuffer buffer;
    // EXPECT_THROW checks the type alone; the message is checked through the log writer, which
    // must therefore exist before init() runs.
    EXPECT_THROW(buffer.init(16, 16), LoggedException);
    EXPECT_TRUE(log.contains("Exception: RenderBuffer::init: Can't initialize render buffer."));
    float u = 1;
    float v = 1;
    EXPECT_EQ(buffer.getTexture(u, v), 0u);
}

}  // namespace
