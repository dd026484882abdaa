/*
 * Draws small shapes through the programs obtained from the drawing state and checks what arrived
 * in two ways: uniforms read back from the program and pixels read back from the framebuffer.
 * Level data is a single row of texels stretched over a quad, so the x of a pixel tells which
 * texel was sampled. Several draw calls take no texture name and sample what is bound to units 0
 * and 1, so the order of the binds matters. Later draws in a test go to an area of their own,
 * which keeps their results apart from earlier ones.
 */
#include "Zava/Graphics/Drawer/DashedLineShader.h"
#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GuiShader.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/LightningShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/RadarShader.h"
#include "Zava/Graphics/Drawer/SatelliteShader.h"
#include "Zava/Graphics/Drawer/SimpleTextureShader.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kivtest::nearColor;

// Reads back what the draw operations handed to their programs.
class ShaderUploadsGlTest : public DrawingGlTest {
protected:
    // Returns the first count floats of a uniform. An unknown name is recorded as a failure but
    // the test goes on, and the result is then zeros, because GL writes nothing for location -1.
    std::vector<float> uniform(const GlShaders* shader, const std::string& name, int count) {
        // GL writes as many floats as the uniform's type has, whatever count says. Sixteen is
        // enough for a 4 x 4 matrix; a buffer of only count floats could be overrun.
        std::vector<float> values(16, 0.0f);
        const GLint location = gl::glGetUniformLocation(shader->getProgram(), name.c_str());
        EXPECT_GE(location, 0) << name;
        gl::glGetUniformfv(shader->getProgram(), location, values.data());
        values.resize(static_cast<std::size_t>(count));
        return values;
    }

    /// Data levels as the tile texture sets store them (times 30); factor 1 for other bytes.
    unsigned int levelTexture(std::initializer_list<unsigned char> levels, int factor = 30) {
        // The product is cut to a byte: at factor 30, level 8 still fits as 240, while 9 would
        // give 270 and wrap to 14. The texture stays bound to the active unit, which draws without
        // a texture argument rely on, and the caller has to delete it.
        std::vector<unsigned char> bytes(levels);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(byte * factor);
        }
        const unsigned int texture = createTextureFromPixels(static_cast<int>(bytes.size()), 1, 1, bytes.data());
        glBindTexture(GL_TEXTURE_2D, texture);
        // Linear filtering would blend neighbouring bytes into values that are not in the row,
        // such as 45 halfway between 30 and 60.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    // Lower left, lower right, upper right, upper left: the same corner order as the clip arrays
    // in the tests.
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
};

TEST_F(ShaderUploadsGlTest, EdgeTexelOffsetIsOneTexel) {
    const unsigned char texel[4] = {0, 0, 0, 0};
    const unsigned int texture = createTextureFromPixels(1, 1, 4, texel);
    const float clip[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const float colour[4] = {1, 1, 0, 1};
    EdgeShader* edge = state->getEdgeFontShader();
    edge->draw(clip, texCoords, colour, texture, 256, 128);
    // The offset follows the size arguments and not the texture itself, which is 1 x 1 here. Both
    // fractions are powers of two and exact in float, so plain equality works.
    EXPECT_EQ(uniform(edge, "texOffset", 2), (std::vector<float>{1.0f / 256, 1.0f / 128}));
    EXPECT_EQ(uniform(edge, "edgeColor", 4), (std::vector<float>{1, 1, 0, 1}));
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderUploadsGlTest, DashedLineScalesDegreesPerPixelByTen) {
    state->useDashedLineShader();
    const float positions[4] = {0, 0, 1, 1};
    const float lengths[2] = {0, 1};
    const float colour[4] = {1, 0, 0, 1};
    state->getDashedLineShader()->draw(positions, lengths, 4, colour, 0.002f, 7, GL_LINES);
    EXPECT_FLOAT_EQ(uniform(state->getDashedLineShader(), "u_degreesPerPixel", 1)[0], 0.02f);
    EXPECT_FLOAT_EQ(uniform(state->getDashedLineShader(), "u_segmentLength", 1)[0], 7.0f);
}

// Level 1 picks colorArray[0], so the pixel shows the first colour of the row. Uniforms keep their
// values between draws; filling entries 3 to 5 with red keeps colours of an earlier row from
// staying there.
TEST_F(ShaderUploadsGlTest, ConRadRowIsPaddedWithRed) {
    const unsigned int texture = levelTexture({1});
    const auto quad = box(0, 0, 8, 8);
    InterpolationShader* interpolation = state->getInterpolationShader();
    ASSERT_EQ(interpolation->draw(quad.data(), texCoords, 6), GlShaders::STATUS_SUCCESS);
    const std::vector<float> red = {1, 0, 0, 1};
    const auto first = uniform(interpolation, "colorArray[0]", 4);
    EXPECT_FLOAT_EQ(first[1], 1.0f);  // "conRadPatchLightning" is cyan
    EXPECT_FLOAT_EQ(first[0], 0.0f);
    for (int k = 3; k < 6; ++k) {
        EXPECT_EQ(uniform(interpolation, "colorArray[" + std::to_string(k) + "]", 4), red) << k;
    }
    EXPECT_TRUE(nearColor(pixel(4, 4), {0, 255, 255, 255}));
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderUploadsGlTest, RadarHidesDataOutsideCoverageAndEdgesIt) {
    const unsigned int data = levelTexture({2, 2, 2, 2});
    // The mask as the coverage texture set makes it from the no-coverage value: right half beyond reach.
    const unsigned int coverage = levelTexture({0, 0, 255, 255}, 1);
    // levelTexture binds to the active unit, so the mask, made last, has displaced the data. It
    // goes to unit 1 and the data back to unit 0, which is left active for the calls that follow.
    GlShaders::activeTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, coverage);
    GlShaders::activeTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, data);
    const auto quad = box(0, 0, 64, 16);
    const float edge[4] = {1, 1, 1, 1};
    RadarShader* radar = state->getRadarShader();
    // Four texels over 64 pixels are 16 pixels each: x = 8 is texel 0, x = 40 texel 2 and x = 56
    // texel 3. The steps 0.25 and 1.0 are one texel across and one texel up, the distance to the
    // neighbours that decide whether a texel lies on the border.
    ASSERT_EQ(radar->draw(quad.data(), texCoords, 0, true, 0.25f, 1.0f, edge), GlShaders::STATUS_SUCCESS);
    EXPECT_TRUE(nearColor(pixel(8, 8), {255, 255, 0, 255}));    // covered, level 2: "yellow"
    EXPECT_TRUE(nearColor(pixel(40, 8), {255, 255, 255, 255}));  // first uncovered texel: edge
    EXPECT_TRUE(nearColor(pixel(56, 8), {0, 0, 0, 0}));          // uncovered: nothing
    EXPECT_EQ(radar->draw(quad.data(), texCoords, 9, true, 0, 0, edge), GlShaders::STATUS_FAILURE);

    const auto above = box(0, 32, 64, 48);
    // With the flag off, x = 56 shows data although the mask, still bound to unit 1, hid that
    // texel in the first draw.
    radar->draw(above.data(), texCoords, 0, false, 0.25f, 1.0f, edge);
    EXPECT_TRUE(nearColor(pixel(56, 40), {255, 255, 0, 255}));  // coverage ignored
    glDeleteTextures(1, &data);
    glDeleteTextures(1, &coverage);
}

TEST_F(ShaderUploadsGlTest, LightningUsesItsPaletteRowAndTileSize) {
    // Two texels make cells 32 pixels wide: x = 8 is in the strike cell with level 1, x = 48 in
    // the cell with level 0, which leaves the background untouched.
    const unsigned int data = levelTexture({1, 0});
    const auto quad = box(0, 0, 64, 16);
    LightningShader* lightning = state->getLightningShader();
    lightning->setTileTextureSize(2, 1);
    ASSERT_EQ(lightning->draw(quad.data(), texCoords, 0.0f, 0, 0, 1), GlShaders::STATUS_SUCCESS);
    EXPECT_EQ(uniform(lightning, "tileTexSize", 2), (std::vector<float>{2, 1}));
    EXPECT_TRUE(nearColor(pixel(8, 8), {0x59, 0x4F, 0xFF, 255}));  // "lightning"
    EXPECT_TRUE(nearColor(pixel(48, 8), {0, 0, 0, 0}));

    // With the icon (unit 1) faded fully in, the strike cell shows the icon.
    const unsigned char iconTexel[4] = {255, 0, 0, 255};
    const unsigned int icon = createTextureFromPixels(1, 1, 4, iconTexel);
    GlShaders::activeTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, icon);
    GlShaders::activeTexture(GL_TEXTURE0);
    // draw gets no texture name, so unit 0 must hold the level data here and not the icon.
    glBindTexture(GL_TEXTURE_2D, data);
    const auto above = box(0, 32, 64, 48);
    lightning->draw(above.data(), texCoords, 1.0f, 0, 0, 1);
    // This is the middle of the strike cell. At fade 1 nothing of the palette colour is left.
    EXPECT_TRUE(nearColor(pixel(16, 40), {255, 0, 0, 255}));
    glDeleteTextures(1, &icon);
    glDeleteTextures(1, &data);
}

TEST_F(ShaderUploadsGlTest, BackgroundProgramsDrawTheirTexture) {
    // With three channels the shader reads alpha as 1, so the terrain pixel comes out opaque.
    const unsigned char texel[3] = {0, 200, 0};
    const unsigned int texture = createTextureFromPixels(1, 1, 3, texel);
    const auto quad = box(0, 0, 32, 32);
    ASSERT_EQ(state->getTerrainShader()->drawTexturedQuad(quad.data(), texCoords, texture, true),
              GlShaders::STATUS_SUCCESS);
    EXPECT_TRUE(nearColor(pixel(16, 16), {0, 200, 0, 255}));
    const auto right = box(32, 0, 64, 32);
    state->getNoTerrainShader()->drawTexturedQuad(right.data(), texCoords, texture, true);
    // The exact shade is left open: equal red and green show that the colour is gone, and a green
    // below the texel's 200 shows that it is darker.
    const auto muted = pixel(48, 16);
    EXPECT_EQ(muted[0], muted[1]);  // grey
    EXPECT_LT(muted[1], 200);
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderUploadsGlTest, GuiShapeIsShadedOverItsBox) {
    const unsigned char shape[4] = {255, 255, 255, 255};
    const unsigned char shading[8] = {255, 255, 255, 255, 0, 0, 0, 255};  // white left, black right
    const unsigned int shapeTexture = createTextureFromPixels(1, 1, 4, shape);
    const unsigned int shadingTexture = createTextureFromPixels(2, 1, 4, shading);
    GlShaders::activeTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadingTexture);
    // Filter settings go to the texture bound to the active unit, so this call has to come while
    // unit 1 is still active.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GlShaders::activeTexture(GL_TEXTURE0);
    state->useGuiShader();
    GuiShader* gui = state->getGuiShader();
    // The shading spans the box from 0 to 64, so each of its two texels covers 32 pixels. It
    // multiplies the shape's colour: blue times white stays blue at x = 16, blue times black is
    // black at x = 48, and alpha stays 255.
    gui->setShadingTexture(shadingTexture, 0, 0, 64, 64);
    gui->setShapeTexture(shapeTexture);
    const float triangles[12] = {0, 0, 64, 0, 64, 64, 0, 0, 64, 64, 0, 64};
    const float uv[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    gui->drawTriangles(triangles, uv, 2, blue);
    EXPECT_TRUE(nearColor(pixel(16, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(48, 32), {0, 0, 0, 255}));
    EXPECT_EQ(uniform(gui, "shadingBox", 4), (std::vector<float>{0, 0, 64, 64}));
    glDeleteTextures(1, &shapeTexture);
    glDeleteTextures(1, &shadingTexture);
}

TEST_F(ShaderUploadsGlTest, SatelliteHighlightOutlinesOneLevel) {
    // Eight texels of 8 pixels each: x = 4 is texel 0, x = 12 texel 1 and x = 28 texel 3. Texel 1
    // has level 2 next to a level 1 and takes the outline colour; texel 3 has level 2 on both
    // sides and keeps its palette colour.
    const unsigned int data = levelTexture({1, 2, 2, 2, 2, 2, 2, 1});
    const auto quad = box(0, 0, 64, 16);
    SatelliteShader* satellite = state->getSatelliteShader();
    ASSERT_EQ(satellite->draw(quad.data(), texCoords, 3, 2, 1.0f / 8, 1.0f), GlShaders::STATUS_SUCCESS);
    // Each fraction times 255 gives 70.1, 35.7 and 114.75, rounded here.
    const std::array<int, 4> edge = {70, 36, 115, 255};  // (0.275, 0.14, 0.45)
    EXPECT_TRUE(nearColor(pixel(12, 8), edge));                     // level 2 beside level 1
    EXPECT_TRUE(nearColor(pixel(28, 8), {0x7D, 0x7D, 0x7D, 255}));  // level 2 inside: "satellite260_300"
    EXPECT_TRUE(nearColor(pixel(4, 8), {0x50, 0x50, 0x50, 255}));   // level 1: not highlighted
    glDeleteTextures(1, &data);
}

TEST_F(ShaderUploadsGlTest, EdgeFontDrawsTextOverItsHalo) {
    // 8 x 8 white glyph texture with one opaque texel at (4, 4).
    std::vector<unsigned char> texels(8 * 8 * 4, 0);
    for (int k = 0; k < 4; ++k) {
        // Row 4, column 4 with four bytes per texel starts at byte (4 * 8 + 4) * 4 = 144.
        texels[static_cast<std::size_t>((4 * 8 + 4) * 4 + k)] = 255;
    }
    const unsigned int texture = createTextureFromPixels(8, 8, 4, texels.data());
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const float clip[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const float black[4] = {0, 0, 0, 1};
    // The clip coordinates fill the viewport, so a texel covers 8 pixels and the glyph lies at 32
    // to 40. Size 8 puts the halo one texel around it, which reaches (28, 28) in texel (3, 3) but
    // not (12, 12) in texel (1, 1).
    state->getEdgeFontShader()->draw(clip, texCoords, black, texture, 8, 8);
    EXPECT_TRUE(nearColor(pixel(36, 36), {255, 255, 255, 255}));  // the glyph
    EXPECT_TRUE(nearColor(pixel(28, 28), {0, 0, 0, 255}));        // diagonal neighbour: halo
    EXPECT_TRUE(nearColor(pixel(12, 12), {0, 0, 0, 0}));          // far away: nothing
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderUploadsGlTest, TexturedTrianglesStreamedAndTinted) {
    const unsigned char texel[4] = {255, 255, 255, 255};
    const unsigned int texture = createTextureFromPixels(1, 1, 4, texel);
    glBindTexture(GL_TEXTURE_2D, texture);
    state->usePlainTextureShader();
    PlainTextureShader* shader = state->getPlainTextureShader();
    const std::vector<float> positions = {0, 0, 32, 0, 32, 32, 0, 0, 32, 32, 0, 32};
    const std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    // This form has the number of vertices from its vectors. The pointer form below must be told:
    // 2 triangles are 6 vertices, or 12 floats in each array.
    shader->drawTexturedTriangles(positions, uv);
    const float shifted[12] = {32, 0, 64, 0, 64, 32, 32, 0, 64, 32, 32, 32};
    const float green[4] = {0, 1, 0, 1};
    shader->drawTexturedTrianglesTinted(shifted, uv.data(), 2, green);
    EXPECT_TRUE(nearColor(pixel(16, 16), {255, 255, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(48, 16), {0, 255, 0, 255}));

    state->usePlainColorShader();
    // The slanted side is x / 64 + (y - 40) / 24 = 1. At (8, 48) the sum is about 0.46, so the
    // point is inside; at (56, 60) it is about 1.71, so it is outside.
    const float triangle[6] = {0, 40, 64, 40, 0, 64};
    const float blue[4] = {0, 0, 1, 1};
    state->getPlainColorShader()->drawTriangles(triangle, 1, blue);
    EXPECT_TRUE(nearColor(pixel(8, 48), {0, 0, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(56, 60), {0, 0, 0, 0}));

    const auto top = box(32, 32, 64, 40);
    // The coverage program shades where the mask is set, in the translucent no-coverage black.
    ASSERT_EQ(state->getCoverageShader()->drawTexturedQuad(top.data(), texCoords, texture, true),
              GlShaders::STATUS_SUCCESS);
    // Alpha 102 is 0.4 of 255. The quad fills y from 32 to 40, between the textured triangles and
    // the blue one, so it is drawn on untouched background.
    EXPECT_TRUE(nearColor(pixel(48, 36), {0, 0, 0, 102}));
    glDeleteTextures(1, &texture);
}

}  // namespace
