/*
 * Checks the icon and wind barb textures in a real context: their caching, sizes, uploaded pixels
 * and release. The textures live in caches behind free functions, so they outlast a single test
 * unless released. Each getter returns a texture id, and the tests read size and pixels back from
 * OpenGL. Drawing the same icon into a Canvas gives the reference for the upload.
 */
#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/WindBarbTexture.h"
#include "tests/support/GlTarget.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class IconTexturesGlTest : public kivtest::GlTest {
protected:
    void TearDown() override {
        // Runs before the base tear-down and empties the shared caches, so the next test doesn't
        // get ids from this one.
        releaseIconTextures();
        kivtest::GlTest::TearDown();
    }

    static std::array<int, 2> textureSize(unsigned int texture) {
        GLint width = 0;
        GLint height = 0;
        // The texture stays bound on return.
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        return {width, height};
    }
};

TEST_F(IconTexturesGlTest, OneTexturePerKindAndSize) {
    const unsigned int chevron = getChevronIcon(16);
    EXPECT_NE(chevron, 0u);
    EXPECT_EQ(getChevronIcon(16), chevron);
    // One pixel of difference in size is enough for a separate texture.
    EXPECT_NE(getChevronIcon(17), chevron);
    const unsigned int forward = getForwardChevronIcon(12);
    const unsigned int barbed = getBarbedArrowIcon(12);
    EXPECT_NE(forward, barbed);
    EXPECT_EQ(getForwardChevronIcon(12), forward);
}

TEST_F(IconTexturesGlTest, TexturesHaveTheCanvasSize) {
    EXPECT_EQ(textureSize(getWideChevronIcon(10)), (std::array<int, 2>{13, 10}));
    EXPECT_EQ(textureSize(getNarrowChevronIcon(10)), (std::array<int, 2>{3, 10}));
    EXPECT_EQ(textureSize(getPlusIcon(24)), (std::array<int, 2>{24, 24}));
}

TEST_F(IconTexturesGlTest, UploadedIconsHoldTheDrawnPixelsAtEverySize) {
    for (int size : {7, 16, 33}) {
        const unsigned int texture = getUpArrowIcon(size);
        std::vector<unsigned char> uploaded(static_cast<std::size_t>(size * size) * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
        // Drawn again in memory as the reference; the byte-for-byte comparison also catches
        // swapped rows or channels.
        Canvas canvas(size, size, NamedColors::transparent);
        icons::draw(icons::UpArrow, size, canvas);
        EXPECT_EQ(uploaded, canvas.getPixels()) << size;
        // The arrow's head is at the top row of the texture, its stem reaches the bottom.
        EXPECT_GT(uploaded[(static_cast<std::size_t>(size / 2)) * 4 + 3], 100) << size;
        // Index of the alpha byte in the last row, middle column: for size 7 that is (6 * 7 + 3) *
        // 4 + 3 = 183.
        EXPECT_GT(uploaded[(static_cast<std::size_t>(size - 1) * size + size / 2) * 4 + 3], 100) << size;
    }
}

TEST_F(IconTexturesGlTest, WhiteTextureLivesBetweenInitAndRelease) {
    // Holds only if earlier tests released their textures, which the fixture's tear-down takes
    // care of.
    EXPECT_EQ(getWhiteTexture(), 0u);
    initIconTextures();
    const unsigned int white = getWhiteTexture();
    ASSERT_NE(white, 0u);
    // Room for one RGBA texel, so the white texture has to be 1 x 1 or the read would overrun the
    // array.
    std::array<unsigned char, 4> texel{};
    glBindTexture(GL_TEXTURE_2D, white);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    EXPECT_EQ(texel, (std::array<unsigned char, 4>{255, 255, 255, 255}));

    const unsigned int square = getSquareIcon(8);
    releaseIconTextures();
    EXPECT_EQ(getWhiteTexture(), 0u);
    // Checked before the next icon is created, because OpenGL may hand out a deleted id again. For
    // the same reason the new id is tested for being a texture and not compared with the old one.
    EXPECT_FALSE(glIsTexture(square));
    const unsigned int again = getSquareIcon(8);
    EXPECT_TRUE(glIsTexture(again));
    EXPECT_EQ(textureSize(again), (std::array<int, 2>{8, 8}));
}

TEST_F(IconTexturesGlTest, WindBarbOutputsAndCache) {
    float barb = 0.0f;
    float marginX = 0.0f;
    float marginY = 0.0f;
    const unsigned int texture = getWindBarbTexture(65, 50.0f, barb, &marginX, &marginY);
    // The barb length is 0.3 of the length asked for: 50 gives 15, and 50.5 further down gives
    // 15.15.
    EXPECT_FLOAT_EQ(barb, 15.0f);
    // 400 / 23 is about 17.39, which is 4 pixels as a percentage of the 23 pixel width; the
    // vertical margin is the same 4 pixels against the height of 58.
    EXPECT_NEAR(marginX, 400.0f / 23.0f, 1e-4);
    EXPECT_NEAR(marginY, 400.0f / 58.0f, 1e-4);
    EXPECT_EQ(textureSize(texture), (std::array<int, 2>{23, 58}));

    // Same whole length: the cached texture, but the outputs follow the new length.
    EXPECT_EQ(getWindBarbTexture(65, 50.5f, barb), texture);
    EXPECT_FLOAT_EQ(barb, 15.15f);
    // The speed is part of the cache key as well.
    EXPECT_NE(getWindBarbTexture(70, 50.0f, barb), texture);

    // Releasing the icons drops the wind barb textures too, and the next request builds a new one.
    releaseIconTextures();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(glIsTexture(getWindBarbTexture(65, 50.0f, barb)));
}

}  // namespace
