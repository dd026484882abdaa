#pragma once

#include "Zava/Graphics/Utils/TextureManager.h"

#include <vector>

/// Grows one coverage tile's samples by a cell on every side, taken from the
/// neighbouring tiles, so that linear filtering blends across tile seams.
/// Longitude wraps around the world (12 columns); latitude (8 rows) does not.
class TileBorderStitcher {
public:
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 8;

    TileBorderStitcher(TileTextureProvider tileProvider, LevelTileTextureProvider levelProvider);

    /// Replaces the record's samples by the stitched (w + 2) x (h + 2) array; the box stays.
    void run(int column, int row, int level, TextureDataInfoUni& info) const;

private:
    /// A neighbour's record, empty when no provider filled it or its size differs from the tile's.
    TextureDataInfoUni fetch(int column, int row, int level, int width, int height) const;

    TileTextureProvider tileProvider;
    LevelTileTextureProvider levelProvider;
};
