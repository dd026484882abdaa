#include "Zava/Graphics/Utils/LayerTextureManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<unsigned char> prepared(LayerTextureManager& manager, int width, int height,
                                    std::vector<unsigned char> cells, bool* result = nullptr) {
    const bool ok = manager.preparePixels(width, height, cells.data());
    if (result != nullptr) {
        *result = ok;
    }
    return cells;
}

TEST(LayerTextureManagerTest, SamplesBecomePaletteStepsOfThirty) {
    LayerTextureManager manager(TileTextureProvider{});
    bool ok = false;
    EXPECT_EQ(prepared(manager, 5, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, &ok),
              (std::vector<unsigned char>{0, 30, 60, 90, 120, 150, 180, 210, 240, 14}));
    EXPECT_TRUE(ok);
}

TEST(LayerTextureManagerTest, CoverageKeepsOnlyNoCoverageCells) {
    LayerTextureManagerCoverage manager(TileTextureProvider{});
    bool ok = false;
    EXPECT_EQ(prepared(manager, 3, 1, {0, 63, 5}, &ok), (std::vector<unsigned char>{0, 255, 0}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(prepared(manager, 3, 1, {0, 1, 5}, &ok), (std::vector<unsigned char>{0, 0, 0}));
    EXPECT_FALSE(ok);
}

TEST(LayerTextureManagerTest, CoverageCheckFillsFromCoveredNeighbours) {
    LayerTextureManagerInterpolationCoverageChck manager(TileTextureProvider{});
    // Row 0: 10 63 11; row 1 above it: x 63 x. The centre of row 0 has no row below.
    const auto cells = prepared(manager, 3, 2, {10, 63, 11, 1, 63, 2});
    EXPECT_EQ(cells[1], 74);  // mean 10.5 rounds to 11, times 30 modulo 256
    EXPECT_EQ(cells[0], 44);  // 10 x 30 = 300 modulo 256
    // Row 1 centre: left 1, right 2, below is 63 (skipped): 1.5 rounds to 2.
    EXPECT_EQ(cells[4], 60);
    // A cell with only no-coverage neighbours becomes 0.
    EXPECT_EQ(prepared(manager, 2, 1, {63, 63}), (std::vector<unsigned char>{0, 0}));
}

}  // namespace
