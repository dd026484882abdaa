/*
 * Checks the texels of the corner atlas built from a FrameTextureKey, then the quads that
 * RoundedRect and BorderedRoundedRect derive for drawing with it. Key lengths are whole tenths of
 * a pixel, so a radius of 6 is stored as 60. The first group reads atlas bytes straight from
 * buildAtlas, the second counts or sorts the vertices from buildGeometry, and the last compares
 * keys after layout(). No test needs an OpenGL context.
 */
#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/FrameTexture.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The atlas holds two n by n cells side by side, rounded corner left and square corner right, so a
// row is 2 * n texels of four bytes. Columns from n upwards therefore address the square cell, and
// + 3 picks the alpha byte.
int alphaAt(const std::vector<std::uint8_t>& atlas, int n, int row, int column) {
    return atlas[(static_cast<std::size_t>(row) * 2 * n + column) * 4 + 3];
}

TEST(FrameTextureTest, DefaultKeyIsATwoByOneAtlasWithAnOpaqueSquareCorner) {
    const FrameTextureKey key;
    ASSERT_EQ(frametexture::cellSize(key), 1);
    const auto atlas = frametexture::buildAtlas(key);
    ASSERT_EQ(atlas.size(), 8u);
    EXPECT_EQ(alphaAt(atlas, 1, 0, 1), 255);
    EXPECT_EQ(atlas[4], 255);  // texels are white
}

TEST(FrameTextureTest, OutlineRoundedCornerIsARingOfTheLineWidth) {
    const FrameTextureKey key{20, 50, false};
    const int n = frametexture::cellSize(key);
    ASSERT_EQ(n, 5);
    const auto atlas = frametexture::buildAtlas(key);
    EXPECT_EQ(alphaAt(atlas, n, 0, 0), 0);    // inside the ring
    // Coverage fades over the last pixel before the radius: sqrt(18) = 4.243, and (5 - 4.243) *
    // 255 = 193 after truncation.
    EXPECT_EQ(alphaAt(atlas, n, 3, 3), 193);  // d = 4.243
    EXPECT_EQ(alphaAt(atlas, n, 4, 4), 0);    // outside radius 5
    EXPECT_EQ(alphaAt(atlas, n, 0, 4), 255);  // on the ring along an axis
    // Square cell of an outline: only the outer two texels (line width 2) are covered.
    EXPECT_EQ(alphaAt(atlas, n, 0, n + 2), 0);
    EXPECT_EQ(alphaAt(atlas, n, 0, n + 3), 255);
    EXPECT_EQ(alphaAt(atlas, n, 4, n + 0), 255);
}

// The line width of 1 has no influence on a filled key: texel (0, 0), empty in the outline, is
// opaque here, while the outer edge keeps the same 193.
TEST(FrameTextureTest, FilledCornersCoverTheWholeQuarterDisc) {
    const FrameTextureKey key{10, 50, true};
    const auto atlas = frametexture::buildAtlas(key);
    EXPECT_EQ(alphaAt(atlas, 5, 0, 0), 255);
    EXPECT_EQ(alphaAt(atlas, 5, 3, 3), 193);
    EXPECT_EQ(alphaAt(atlas, 5, 4, 4), 0);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(alphaAt(atlas, 5, i, 5 + j), 255);
        }
    }
}

// A width of 1.5 needs a cell of two texels; the inner one is half covered, 127.5 truncated to
// 127.
TEST(FrameTextureTest, FractionalLineWidthShowsInTheInnermostTexel) {
    const FrameTextureKey key{15, 0, false};
    ASSERT_EQ(frametexture::cellSize(key), 2);
    const auto atlas = frametexture::buildAtlas(key);
    EXPECT_EQ(alphaAt(atlas, 2, 0, 0), 127);
    EXPECT_EQ(alphaAt(atlas, 2, 1, 1), 255);
}

/// The x ranges of the quads whose lower y is `y0` (six vertices per quad).
std::vector<std::pair<float, float>> quadsAt(const RoundedRect& rect, float y0) {
    std::vector<float> positions;
    std::vector<float> tex;
    rect.buildGeometry(positions, tex);
    std::vector<std::pair<float, float>> spans;
    // Twelve floats are six x, y pairs, the two triangles of one quad.
    for (std::size_t q = 0; q + 12 <= positions.size(); q += 12) {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
        for (std::size_t k = 0; k < 12; k += 2) {
            minX = std::min(minX, positions[q + k]);
            maxX = std::max(maxX, positions[q + k]);
            minY = std::min(minY, positions[q + k + 1]);
        }
        // Exact comparison works because the tests use whole-number coordinates, which floats hold
        // without rounding.
        if (minY == y0) {
            spans.emplace_back(minX, maxX);
        }
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

// Two cells of 10 use up the width of 20, leaving nothing between the corners, whereas the height
// of 60 leaves 40 for the side edges.
TEST(RoundedRectTest, OutlineNoWiderThanTwoCellsHasNoTopOrBottomEdge) {
    RoundedRect rect;
    rect.setPosition(0, 100);
    rect.setSize(20, 60);
    rect.setCornerRadius(10.0);
    std::vector<float> positions, tex;
    rect.buildGeometry(positions, tex);
    EXPECT_EQ(positions.size(), 6u * 12u);  // four corners, left and right edges
}

TEST(RoundedRectTest, TopGapLeavesTheEdgeOpen) {
    RoundedRect rect;
    rect.setPosition(10, 100);
    rect.setSize(100, 50);
    rect.setCornerRadius(4.0);
    rect.setTopGap(4, 30);
    // Position is the top left corner with y pointing up, so the top row of 4 pixel cells starts
    // at 100 - 4 = 96. The gap offset counts from the corner's inner end: 10 + 4 + 4 = 18, and 30
    // more gives 48.
    const auto top = quadsAt(rect, 96.0f);
    const std::vector<std::pair<float, float>> expected = {{10, 14}, {14, 18}, {48, 106}, {106, 110}};
    EXPECT_EQ(top, expected);
}

TEST(RoundedRectTest, FilledRectangleIsFourCornersAndThreeBands) {
    RoundedRect rect;
    rect.setFilled(true);
    rect.setPosition(0, 50);
    rect.setSize(40, 30);
    std::vector<float> positions, tex;
    rect.buildGeometry(positions, tex);
    ASSERT_EQ(positions.size(), 7u * 12u);
    // Bands sample the opaque texel (1, 1).
    for (std::size_t k = 4 * 12; k < tex.size(); ++k) {
        EXPECT_EQ(tex[k], 1.0f);
    }
}

TEST(BorderedRoundedRectTest, WithoutBorderTheBackgroundIsInsetInsideTheLine) {
    BorderedRoundedRect frame;
    frame.setPosition(10, 80);
    frame.setSize(50, 40);
    frame.setCornerRadii(6, 6);
    frame.layout();
    // The filled background shrinks by 2 on its radius, 6 - 2 = 4, while the outline keeps the
    // full 6.
    EXPECT_EQ(frame.outerRect().frameKey().radius, 40);
    EXPECT_TRUE(frame.outerRect().frameKey().filled);
    EXPECT_EQ(frame.innerRect().frameKey().radius, 60);
    EXPECT_FALSE(frame.innerRect().frameKey().filled);

    frame.setBorder(1.5, 3);
    frame.layout();
    // With a border the background takes the full radius, and the border width of 1.5 becomes the
    // line width of the outline.
    EXPECT_EQ(frame.outerRect().frameKey().radius, 60);
    EXPECT_EQ(frame.innerRect().frameKey().lineWidth, 15);
}

}  // namespace
