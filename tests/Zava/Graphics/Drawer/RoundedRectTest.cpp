/*
 * Checks, without any drawing, how a rounded rectangle's triangles are divided between a flat
 * colour program and a textured one. For each case the whole geometry is built once undivided and
 * once split, and the two sets of triangles must match. The texture atlas for the same frame key
 * is then read at the coordinates of the flat triangles, which must hit opaque white texels.
 */
#include "Zava/Graphics/Drawer/FrameTexture.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Triangle = std::array<float, 6>;

// Cuts a list of x, y pairs into triangles of six floats. The loop condition leaves out an
// incomplete triangle at the end, so an empty list gives none.
std::vector<Triangle> triangles(const std::vector<float>& positions) {
    std::vector<Triangle> all;
    for (std::size_t k = 0; k + 6 <= positions.size(); k += 6) {
        all.push_back({positions[k], positions[k + 1], positions[k + 2], positions[k + 3], positions[k + 4],
                       positions[k + 5]});
    }
    return all;
}

// The atlas texel a nearest, edge-clamped read at (u, v) gives.
std::array<int, 4> texelAt(const std::vector<std::uint8_t>& atlas, int n, float u, float v) {
    // The atlas is 2n texels wide and n high, four bytes each. With n = 8, u = 0.5 gives column 8
    // and v = 1 gives row 8, clamped to 7, so the texel starts at byte (7 * 16 + 8) * 4 = 480.
    const int column = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(2 * n))), 0, 2 * n - 1);
    const int row = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(n))), 0, n - 1);
    const std::size_t at = (static_cast<std::size_t>(row) * 2 * n + column) * 4;
    return {atlas[at], atlas[at + 1], atlas[at + 2], atlas[at + 3]};
}

struct Case {
    const char* name;
    bool filled;
    double radius;
    std::array<bool, 4> rounded;
    int width, height;
    unsigned int texture;
    bool plain;
};

// The split draws the same triangles, and those sent to the flat program read only
// opaque white texels, so that colour times texel is the colour they get there.
TEST(RoundedRectTest, SplitGeometryIsTheWholeGeometryWithOnlyOpaqueWhiteTexelsDrawnFlat) {
    // The plain flag is the expected hasPlainPart(). An outline, a named texture, or a side
    // shorter than twice the radius (12 against 16 in the last two) leaves no flat part.
    const Case cases[] = {
        {"filled, square corners", true, 0.0, {false, false, false, false}, 120, 40, 0, true},
        {"filled, rounded corners", true, 6.0, {true, true, true, true}, 120, 40, 0, true},
        {"filled, top corners rounded", true, 6.0, {true, true, false, false}, 50, 30, 0, true},
        {"filled, wide radius", true, 12.5, {true, false, true, false}, 60, 30, 0, true},
        {"outline", false, 6.0, {true, true, true, true}, 120, 40, 0, false},
        {"filled, shading texture", true, 6.0, {true, true, true, true}, 120, 40, 7, false},
        {"filled, narrower than two cells", true, 8.0, {true, true, true, true}, 12, 40, 0, false},
        {"filled, lower than two cells", true, 8.0, {true, true, true, true}, 40, 12, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundedRect rect;
        rect.setFilled(c.filled);
        rect.setCornerRadius(c.radius);
        rect.setRoundedCorners(c.rounded[0], c.rounded[1], c.rounded[2], c.rounded[3]);
        rect.setPosition(10, 100);
        rect.setSize(c.width, c.height);
        rect.setTexture(c.texture);
        EXPECT_EQ(rect.hasPlainPart(), c.plain);

        std::vector<float> wholePositions;
        std::vector<float> wholeTex;
        rect.buildGeometry(wholePositions, wholeTex);
        std::vector<float> plain;
        std::vector<float> positions;
        std::vector<float> tex;
        rect.buildSplitGeometry(plain, positions, tex);
        // Both lists hold two floats per vertex. Equal sizes let splitTex[k] below belong to
        // splitTriangles[k].
        ASSERT_EQ(positions.size(), tex.size());
        EXPECT_EQ(plain.empty(), !c.plain);

        // Every triangle once, in one part or the other.
        std::vector<Triangle> whole = triangles(wholePositions);
        std::vector<Triangle> split = triangles(positions);
        const std::vector<Triangle> flat = triangles(plain);
        split.insert(split.end(), flat.begin(), flat.end());
        // The split may list the triangles in another order, so both sides are sorted. Duplicates
        // still count, and the vertex order within a triangle has to agree too.
        std::sort(whole.begin(), whole.end());
        std::sort(split.begin(), split.end());
        EXPECT_EQ(split, whole);

        // The textured part keeps its own texture coordinates.
        const std::vector<Triangle> wholeTexTriangles = triangles(wholeTex);
        // Built again because the list above has been sorted. Here triangle k still matches
        // texture triangle k, which the index lookups below depend on.
        const std::vector<Triangle> wholeTriangles = triangles(wholePositions);
        const std::vector<Triangle> splitTriangles = triangles(positions);
        const std::vector<Triangle> splitTex = triangles(tex);
        for (std::size_t k = 0; k < splitTriangles.size(); ++k) {
            const auto found = std::find(wholeTriangles.begin(), wholeTriangles.end(), splitTriangles[k]);
            ASSERT_NE(found, wholeTriangles.end());
            EXPECT_EQ(splitTex[k], wholeTexTriangles[static_cast<std::size_t>(found - wholeTriangles.begin())]);
        }

        // The flat part: each vertex and the middle of each triangle read opaque white.
        const int n = frametexture::cellSize(rect.frameKey());
        const auto atlas = frametexture::buildAtlas(rect.frameKey());
        for (const Triangle& t : flat) {
            const auto found = std::find(wholeTriangles.begin(), wholeTriangles.end(), t);
            ASSERT_NE(found, wholeTriangles.end());
            const Triangle& uv = wholeTexTriangles[static_cast<std::size_t>(found - wholeTriangles.begin())];
            // Three vertices and the mean of them, the triangle's middle: corners that read white
            // would not show a shaded texel between them.
            const float reads[4][2] = {{uv[0], uv[1]},
                                       {uv[2], uv[3]},
                                       {uv[4], uv[5]},
                                       {(uv[0] + uv[2] + uv[4]) / 3, (uv[1] + uv[3] + uv[5]) / 3}};
            for (const auto& read : reads) {
                EXPECT_EQ(texelAt(atlas, n, read[0], read[1]), (std::array<int, 4>{255, 255, 255, 255}))
                    << "at " << read[0] << ", " << read[1];
            }
        }
    }
}

}  // namespace
