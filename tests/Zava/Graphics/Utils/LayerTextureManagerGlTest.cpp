/*
 * Runs the layer texture managers against a made-up product and reads the textures back from
 * OpenGL to see which picture each tile really got. A provider callback supplies raw samples, the
 * manager turns them into palette values of 30 per step, and bind() makes the tile's texture
 * current. Calls to nextFrame() let textures age, after which they are released or lent to another
 * tile while the samples stay cached. The provider's call counter shows whether a bind fetched the
 * data again or was served from that cache. The coverage and interpolation variants are tested
 * with the same product.
 */
#include "Zava/Graphics/Utils/LayerTextureManager.h"

#include "tests/support/GlTarget.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

/// A gridded product: tile (c, r) holds w x h samples (c + r + i) % 9, box 30 degrees wide.
struct FakeGridProduct {
    int width = 4;
    int height = 3;
    // Counts each request to the provider, including those answered with "no data".
    int calls = 0;
    // The presence of a key makes a tile empty; the bool stored with it is not looked at.
    std::map<std::pair<int, int>, bool> empty;

    // The remainder keeps samples within 0 to 8, so the palette value is at most 8 x 30 = 240 and
    // fits a byte without wrapping.
    static unsigned char sample(int column, int row, int i) { return static_cast<unsigned char>((column + row + i) % 9); }

    TileTextureProvider provider() {
        // The callback keeps a pointer to this product, so the product must outlive the manager.
        // The tests declare it first, which means it is destroyed last.
        return [this](int column, int row, TextureDataInfoUni& info) {
            ++calls;
            if (empty.count({column, row}) != 0) {
                return false;
            }
            info.width = width;
            info.height = height;
            // The corners run south, west, north, east. Column 2, row 5 gives 60, -120, 90, -90.
            info.box = LatLonBox(-90 + 30 * row, -180 + 30 * column, -60 + 30 * row, -150 + 30 * column);
            auto* cells = new unsigned char[static_cast<std::size_t>(width * height)];
            for (int i = 0; i < width * height; ++i) {
                cells[i] = sample(column, row, i);
            }
            info.setData(cells);
            return true;
        };
    }
};

// Returns the red channel, one byte per texel, which is where the palette value is found. width
// and height must be those of the texture, because glGetTexImage writes the whole level into the
// buffer sized from them. The texture stays bound afterwards.
std::vector<unsigned char> readBack(unsigned int texture, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> red;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        red.push_back(rgba[i]);
    }
    return red;
}

std::vector<unsigned char> expectedPalette(int column, int row, int count) {
    std::vector<unsigned char> values;
    for (int i = 0; i < count; ++i) {
        // For tile (2, 5) the samples start 7, 8, 0, so the list starts 210, 240, 0.
        values.push_back(static_cast<unsigned char>(FakeGridProduct::sample(column, row, i) * 30));
    }
    return values;
}

class LayerTextureManagerGlTest : public kivtest::GlTest {};

TEST_F(LayerTextureManagerGlTest, BoundTextureSamplesBackThePaletteValues) {
    FakeGridProduct product;
    LayerTextureManager manager(product.provider());
    ASSERT_EQ(manager.frameCount(2, 5, 0), 1);
    ASSERT_TRUE(manager.bind(2, 5, 0, 0));
    EXPECT_EQ(manager.boundWidth(), 4);
    EXPECT_EQ(manager.boundHeight(), 3);
    EXPECT_EQ(readBack(manager.boundTexture(), 4, 3), expectedPalette(2, 5, 12));
    EXPECT_EQ(manager.getTileBox(2, 5, 0, 0).west, -120.0);
}

TEST_F(LayerTextureManagerGlTest, SecondBindInTheSameFrameReusesTheTexture) {
    FakeGridProduct product;
    LayerTextureManager manager(product.provider());
    ASSERT_TRUE(manager.bind(1, 1, 0, 0));
    const unsigned int first = manager.boundTexture();
    const int calls = product.calls;
    ASSERT_TRUE(manager.bind(1, 1, 0, 0));
    EXPECT_EQ(manager.boundTexture(), first);
    EXPECT_EQ(product.calls, calls);
    EXPECT_EQ(manager.entry(1, 1, 0)->state, TileTextureReady);
}

TEST_F(LayerTextureManagerGlTest, TextureUnusedForElevenFramesIsReleasedAndUploadedAgainFromTheCache) {
    FakeGridProduct product;
    LayerTextureManager manager(product.provider());
    ASSERT_TRUE(manager.bind(3, 2, 0, 0));
    for (int i = 0; i < 11; ++i) {
        manager.nextFrame();
    }
    EXPECT_EQ(manager.entry(3, 2, 0)->state, TileTextureReleased);
    // Taken after the release, so an unchanged count proves that the new upload used cached
    // samples and not the provider.
    const int calls = product.calls;
    ASSERT_TRUE(manager.bind(3, 2, 0, 0));
    EXPECT_EQ(product.calls, calls);
    EXPECT_EQ(manager.entry(3, 2, 0)->state, TileTextureReady);
    // Converted once: the values are not multiplied a second time.
    EXPECT_EQ(readBack(manager.boundTexture(), 4, 3), expectedPalette(3, 2, 12));
}

TEST_F(LayerTextureManagerGlTest, TextureOfATileUnusedForThreeFramesIsLentAndTheLenderUploadsItsOwnPixelsAgain) {
    FakeGridProduct product;
    LayerTextureManager manager(product.provider());
    ASSERT_TRUE(manager.bind(0, 0, 0, 0));
    const unsigned int shared = manager.boundTexture();
    for (int i = 0; i < 3; ++i) {
        manager.nextFrame();
    }
    // Three idle frames are enough for lending, though fewer than the eleven after which the test
    // above sees a release. Both tiles are 4 x 3, so the texture fits the borrower.
    ASSERT_TRUE(manager.bind(6, 4, 0, 0));
    EXPECT_EQ(manager.boundTexture(), shared);
    EXPECT_EQ(manager.entry(0, 0, 0)->state, TileTextureLent);
    EXPECT_EQ(readBack(manager.boundTexture(), 4, 3), expectedPalette(6, 4, 12));

    // The lender must never be drawn with the borrower's picture.
    ASSERT_TRUE(manager.bind(0, 0, 0, 0));
    EXPECT_NE(manager.boundTexture(), shared);
    EXPECT_EQ(readBack(manager.boundTexture(), 4, 3), expectedPalette(0, 0, 12));
    ASSERT_TRUE(manager.bind(6, 4, 0, 0));
    EXPECT_EQ(readBack(manager.boundTexture(), 4, 3), expectedPalette(6, 4, 12));
}

TEST_F(LayerTextureManagerGlTest, OutOfRangeTilesAndFramesAndEmptyTilesDoNotBind) {
    FakeGridProduct product;
    product.empty[{4, 4}] = true;
    LayerTextureManager manager(product.provider());
    EXPECT_FALSE(manager.bind(12, 0, 0, 0));
    EXPECT_FALSE(manager.bind(0, 8, 0, 0));
    EXPECT_FALSE(manager.bind(-1, 0, 0, 0));
    // A tile of this product has a single frame, so frame index 1 is already past the end.
    EXPECT_FALSE(manager.bind(0, 0, 0, 1));
    // Here the indices are valid but the provider returns false; the tile then counts zero frames
    // and has no entry.
    EXPECT_FALSE(manager.bind(4, 4, 0, 0));
    EXPECT_EQ(manager.frameCount(4, 4, 0), 0);
    EXPECT_EQ(manager.entry(4, 4, 0), nullptr);
}

TEST_F(LayerTextureManagerGlTest, CoverageTileWithoutNoCoverageCellsHasNoTexture) {
    FakeGridProduct product;
    LayerTextureManagerCoverage manager(product.provider());
    // The coverage variant keeps cells of value 63, and this product's samples stop at 8, so
    // nothing is left to draw.
    EXPECT_FALSE(manager.bind(0, 0, 0, 0));
}

TEST_F(LayerTextureManagerGlTest, InterpolationTilesCarryTheirNeighboursBorder) {
    FakeGridProduct product;
    LayerTextureManagerInterpolation manager(product.provider());
    ASSERT_TRUE(manager.bind(0, 3, 0, 0));
    // One border cell on each side turns 4 x 3 into 6 x 5.
    EXPECT_EQ(manager.boundWidth(), 6);
    EXPECT_EQ(manager.boundHeight(), 5);
    // Index 6 is the first cell of the second row: the left border beside the tile's own first
    // row. Its sample is (11 + 3 + 3) % 9 = 8, so 240; index 7 is the tile's own first sample, 3,
    // so 90.
    const auto cells = readBack(manager.boundTexture(), 6, 5);
    // Left border of column 0: the last column of column 11 (across the antimeridian).
    EXPECT_EQ(cells[6], FakeGridProduct::sample(11, 3, 3) * 30);
    EXPECT_EQ(cells[7], FakeGridProduct::sample(0, 3, 0) * 30);
}

TEST_F(LayerTextureManagerGlTest, LevelProviderAndClearFetchesAgain) {
    int calls = 0;
    LayerTextureManagerInterpolation manager(LevelTileTextureProvider(
        [&](int, int, int level, TextureDataInfoUni& info) {
            ++calls;
            info.width = 2;
            info.height = 2;
            info.box = LatLonBox(0, 0, 10, 10);  // not a whole coverage tile: no border
            // The first cell carries the level, which makes the requested level visible in the
            // texture: level 2 reads back as 60, level 1 as 30.
            info.setData(new unsigned char[4]{static_cast<unsigned char>(level), 1, 2, 3});
            return true;
        }));
    ASSERT_TRUE(manager.bind(1, 1, 2, 0));
    EXPECT_EQ(readBack(manager.boundTexture(), 2, 2), (std::vector<unsigned char>{60, 30, 60, 90}));
    manager.clear();
    EXPECT_EQ(manager.boundTexture(), 0u);
    ASSERT_TRUE(manager.bind(1, 1, 1, 0));
    // One fetch for each of the two binds, the second one coming after clear().
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readBack(manager.boundTexture(), 2, 2), (std::vector<unsigned char>{30, 30, 60, 90}));
}

}  // namespace
