/*
 * Checks how a tile grows by a border one cell wide on every side, filled from the edges of its
 * four side neighbours. A fake product hands out tiles whose values tell which tile and cell they
 * came from, so one expected number proves the source. A test first fills a tile, then run()
 * changes it in place and asks the provider for the neighbours. Cells lie row by row, and cell row
 * 0 is the edge towards the tile with the next higher row number.
 */
#include "Zava/Graphics/Utils/TileBorderStitcher.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

/// A product whose tile (c, r) holds w x h cells of value base(c, r) + cell index.
struct FakeProduct {
    int width = 3;
    int height = 2;
    // Only the key counts, since fill() looks it up with count(): an entry holding false would
    // make the tile missing too.
    std::map<std::pair<int, int>, bool> missing;
    // Records direct calls of fill() as well as those through provider(), including requests for
    // missing tiles.
    std::vector<std::pair<int, int>> asked;

    // Only the parity of the row counts, so (5, 4) and (5, 2) share the base 50 and the cell index
    // has to tell them apart. The largest value used here, for column 11, an odd row and 7 x 2
    // cells, is 110 + 100 + 13 = 223, which still fits an unsigned char.
    static unsigned char base(int column, int row) { return static_cast<unsigned char>(10 * column + 100 * (row % 2)); }

    bool fill(int column, int row, TextureDataInfoUni& info) {
        asked.emplace_back(column, row);
        if (missing.count({column, row}) != 0) {
            return false;
        }
        info.width = width;
        info.height = height;
        info.box = LatLonBox(0, 0, 30, 30);
        auto* cells = new unsigned char[static_cast<std::size_t>(width * height)];
        for (int i = 0; i < width * height; ++i) {
            cells[i] = static_cast<unsigned char>(base(column, row) + i);
        }
        info.setData(cells);
        return true;
    }

    // The function keeps a pointer to this product, so the product must outlive its use. Changes
    // to width or missing made later still take effect.
    TileTextureProvider provider() {
        return [this](int c, int r, TextureDataInfoUni& info) { return fill(c, r, info); };
    }
};

// The stride is the tile's current width, so after run() the indices count from the corner of the
// grown tile, not from the tile's first own cell.
unsigned char cell(const TextureDataInfoUni& info, int row, int column) {
    return info.pixels[static_cast<std::size_t>(row) * info.width + column];
}

TEST(TileBorderStitcherTest, GrowsByOneCellAndTakesTheNeighboursEdges) {
    FakeProduct product;
    TextureDataInfoUni tile;
    product.fill(5, 3, tile);
    TileBorderStitcher(product.provider(), {}).run(5, 3, 0, tile);

    ASSERT_EQ(tile.width, 5);
    ASSERT_EQ(tile.height, 4);
    // The tile's own cell (0, 0) moved to (1, 1).
    EXPECT_EQ(cell(tile, 1, 1), FakeProduct::base(5, 3));
    // The own last cell, index 5 at (1, 2), moves to (2, 3) and keeps its value 150 + 5 = 155.
    EXPECT_EQ(cell(tile, 2, 3), FakeProduct::base(5, 3) + 5);
    // Before row 0: the last row of (5, 4); after the last row: row 0 of (5, 2).
    EXPECT_EQ(cell(tile, 0, 1), FakeProduct::base(5, 4) + 3);
    EXPECT_EQ(cell(tile, 3, 3), FakeProduct::base(5, 2) + 2);
    // Before column 0: the last column of (4, 3); after the last column: column 0 of (6, 3).
    EXPECT_EQ(cell(tile, 1, 0), FakeProduct::base(4, 3) + 2);
    EXPECT_EQ(cell(tile, 2, 4), FakeProduct::base(6, 3) + 3);
    // The corners stay 0, because no diagonal neighbour supplies a value for them.
    for (auto [r, c] : {std::pair{0, 0}, {0, 4}, {3, 0}, {3, 4}}) {
        EXPECT_EQ(cell(tile, r, c), 0) << r << "," << c;
    }
}

TEST(TileBorderStitcherTest, LongitudeWrapsAcrossTheAntimeridian) {
    FakeProduct product;
    TextureDataInfoUni first;
    product.fill(0, 2, first);
    TileBorderStitcher(product.provider(), {}).run(0, 2, 0, first);
    EXPECT_EQ(cell(first, 1, 0), FakeProduct::base(11, 2) + 2);

    TextureDataInfoUni last;
    product.fill(11, 2, last);
    TileBorderStitcher(product.provider(), {}).run(11, 2, 0, last);
    // Tile (0, 2) starts with the value 0. Repeating the tile's own edge would give 110 + 2 = 112
    // here, so the 0 shows that the wrapped neighbour was used.
    EXPECT_EQ(cell(last, 1, 4), FakeProduct::base(0, 2));
}

TEST(TileBorderStitcherTest, LatitudeDoesNotWrap) {
    FakeProduct product;
    TextureDataInfoUni top;
    product.fill(3, 7, top);
    // Drops the record of the direct fill() above, leaving only what the stitcher asks for.
    product.asked.clear();
    TileBorderStitcher(product.provider(), {}).run(3, 7, 0, top);
    for (const auto& [c, r] : product.asked) {
        EXPECT_NE(r, 8);
    }
    EXPECT_EQ(cell(top, 0, 2), FakeProduct::base(3, 7) + 1);  // own row 0

    TextureDataInfoUni bottom;
    product.fill(3, 0, bottom);
    TileBorderStitcher(product.provider(), {}).run(3, 0, 0, bottom);
    EXPECT_EQ(cell(bottom, 3, 1), FakeProduct::base(3, 0) + 3);  // own last row
}

TEST(TileBorderStitcherTest, WithoutNeighboursEveryBorderRepeatsTheNearestCell) {
    FakeProduct product;
    TextureDataInfoUni tile;
    product.fill(4, 4, tile);
    for (int c = 0; c < 12; ++c) {
        for (int r = 0; r < 8; ++r) {
            // The loops cover the whole grid of 12 columns and 8 rows, so the stitcher finds no
            // neighbour whichever one it asks for.
            product.missing[{c, r}] = true;
        }
    }
    TileBorderStitcher(product.provider(), {}).run(4, 4, 0, tile);
    const unsigned char b = FakeProduct::base(4, 4);
    const std::vector<std::vector<int>> expected = {
        {0, b + 0, b + 1, b + 2, 0},
        {b + 0, b + 0, b + 1, b + 2, b + 2},
        {b + 3, b + 3, b + 4, b + 5, b + 5},
        {0, b + 3, b + 4, b + 5, 0},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(cell(tile, r, c), expected[r][c]) << r << "," << c;
        }
    }
}

TEST(TileBorderStitcherTest, NeighbourOfAnotherSizeIsNotUsed) {
    FakeProduct product;
    TextureDataInfoUni tile;
    product.fill(4, 4, tile);
    product.width = 7;  // every neighbour is now 7 wide
    TileBorderStitcher(product.provider(), {}).run(4, 4, 0, tile);
    // The neighbour (3, 4) would have given 30 + 6 = 36 from its last column. The own edge cell,
    // 40, is repeated instead, as if the neighbour were missing.
    EXPECT_EQ(cell(tile, 1, 0), FakeProduct::base(4, 4));
}

TEST(TileBorderStitcherTest, LevelProviderIsAskedWithTheLevel) {
    std::vector<int> levels;
    LevelTileTextureProvider provider = [&](int, int, int level, TextureDataInfoUni& info) {
        levels.push_back(level);
        info.width = 1;
        info.height = 1;
        info.setData(new unsigned char[1]{42});
        return true;
    };
    TextureDataInfoUni tile;
    tile.width = 1;
    tile.height = 1;
    tile.setData(new unsigned char[1]{7});
    TileBorderStitcher({}, provider).run(2, 2, 9, tile);
    // One request for each of the four sides, all with the level that was given to run().
    EXPECT_EQ(levels, (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(cell(tile, 0, 1), 42);
    EXPECT_EQ(cell(tile, 1, 1), 7);
}

}  // namespace
