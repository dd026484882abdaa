/*
 * Copies a tile plane's samples into a newly allocated buffer and hands it to the texture info
 * with the tile's size and box.
 */
#include "weather/tiledata/TileTexture.h"

#include <cstring>

namespace Zava {

template <typename T>
bool copyPlaneToTexture(const TileDataCommon<T>* tile, unsigned plane, TextureDataInfo<T>& info) {
    // Cleared first, so a failed call leaves no pixels from an earlier tile.
    info.pixels.reset();
    info.width = 0;
    info.height = 0;
    const std::uint8_t* samples = tile != nullptr ? tile->GetPlaneData(plane) : nullptr;
    if (samples == nullptr) {
        return false;
    }
    const TileGeometry& geometry = tile->GetGeometry();
    // Counts samples, not cells: 2 per cell over 100 cells gives 200, a 400-byte copy for two-byte
    // shorts.
    const std::size_t count = static_cast<std::size_t>(tile->GetPlaneCount()) * tile->cellCount();
    auto pixels = std::make_shared<T[]>(count);
    std::memcpy(pixels.get(), samples, count * sizeof(T));
    info.width = geometry.columns;
    info.height = geometry.rows;
    info.setData(std::move(pixels));
    info.box = geometry.box;
    return true;
}

template bool copyPlaneToTexture(const TileDataCommon<unsigned char>*, unsigned, TextureDataInfo<unsigned char>&);
template bool copyPlaneToTexture(const TileDataCommon<short>*, unsigned, TextureDataInfo<short>&);

}  // namespace Zava
