/*
 * Copies a tile into a larger array and fills the border from the facing edges of its four
 * neighbours, which it asks the providers for one at a time. Where no usable neighbour exists, the
 * tile's own edge is repeated, so filtering there blends a sample with itself. The record is
 * changed after the last copy, because the samples are read from it until then.
 */
#include "Zava/Graphics/Utils/TileBorderStitcher.h"

#include <cstddef>

TileBorderStitcher::TileBorderStitcher(TileTextureProvider tile, LevelTileTextureProvider level)
    : tileProvider(std::move(tile)), levelProvider(std::move(level)) {}

TextureDataInfoUni TileBorderStitcher::fetch(int column, int row, int level, int width, int height) const {
    TextureDataInfoUni neighbour;
    bool filled = false;
    // The tile provider wins when both are set; the level matters to the level provider alone.
    if (tileProvider) {
        filled = tileProvider(column, row, neighbour);
    } else if (levelProvider) {
        filled = levelProvider(column, row, level, neighbour);
    }
    // A neighbour of another grid size cannot lend whole rows or columns: the tile's own edge is used instead.
    if (!filled || neighbour.width != width || neighbour.height != height) {
        // The empty record has no pixels, which run takes as the sign to use the tile's own edge.
        return {};
    }
    return neighbour;
}

void TileBorderStitcher::run(int column, int row, int level, TextureDataInfoUni& info) const {
    const int w = info.width;
    const int h = info.height;
    if (w <= 0 || h <= 0 || !info.pixels) {
        return;
    }
    const unsigned char* own = info.pixels.get();
    const auto at = [](const unsigned char* p, int width, int r, int c) { return p[static_cast<std::size_t>(r) * width + c]; };

    std::vector<unsigned char> before(w), after(w), left(h), right(h);

    // Rows count from the south: the tile's row 0 borders the last row of the tile below it.
    TextureDataInfoUni n = row < ROWS - 1 ? fetch(column, row + 1, level, w, h) : TextureDataInfoUni{};
    for (int c = 0; c < w; ++c) {
        before[c] = n.pixels ? at(n.pixels.get(), w, h - 1, c) : at(own, w, 0, c);
    }
    // The last row, h - 1, meets row 0 of the tile at row - 1; row 0 of the grid has no such
    // neighbour.
    n = row >= 1 ? fetch(column, row - 1, level, w, h) : TextureDataInfoUni{};
    for (int c = 0; c < w; ++c) {
        after[c] = n.pixels ? at(n.pixels.get(), w, 0, c) : at(own, w, h - 1, c);
    }
    // Column 0 takes (0 + 12 - 1) % 12 = 11. Adding COLUMNS keeps the left side from going
    // negative, where % would give -1.
    n = fetch((column + COLUMNS - 1) % COLUMNS, row, level, w, h);
    for (int r = 0; r < h; ++r) {
        left[r] = n.pixels ? at(n.pixels.get(), w, r, w - 1) : at(own, w, r, 0);
    }
    n = fetch((column + 1) % COLUMNS, row, level, w, h);
    for (int r = 0; r < h; ++r) {
        right[r] = n.pixels ? at(n.pixels.get(), w, r, 0) : at(own, w, r, w - 1);
    }

    const int stride = w + 2;
    // A 4 x 3 tile gets stride 6 and 6 * 5 = 30 bytes. Its sample at row 1, column 2 moves from
    // index 6 to 2 * 6 + 1 + 2 = 15.
    std::shared_ptr<unsigned char[]> grown(new unsigned char[static_cast<std::size_t>(stride) * (h + 2)]());
    unsigned char* out = grown.get();
    for (int c = 0; c < w; ++c) {
        out[1 + c] = before[c];
        out[static_cast<std::size_t>(h + 1) * stride + 1 + c] = after[c];
    }
    for (int r = 0; r < h; ++r) {
        unsigned char* line = out + static_cast<std::size_t>(r + 1) * stride;
        line[0] = left[r];
        for (int c = 0; c < w; ++c) {
            line[1 + c] = at(own, w, r, c);
        }
        line[w + 1] = right[r];
    }
    info.setData(std::move(grown));
    // Run this once per record: a second pass would compare the grown size with neighbours of the
    // old size and repeat its own edges.
    info.width = w + 2;
    info.height = h + 2;
}
