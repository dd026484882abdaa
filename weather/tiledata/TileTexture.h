#pragma once

#include "weather/records/TextureDataInfo.h"
#include "weather/tiledata/TileDataCommon.h"

namespace Zava {

/// Hands one plane of a loaded tile to the texture managers: a copy of its cells
/// (GetPlaneCount() samples each, as the tile keeps them), its size and its box.
/// A missing tile or plane leaves info without pixels and is false.
template <typename T>
bool copyPlaneToTexture(const TileDataCommon<T>* tile, unsigned plane, TextureDataInfo<T>& info);

extern template bool copyPlaneToTexture(const TileDataCommon<unsigned char>*, unsigned,
                                        TextureDataInfo<unsigned char>&);
extern template bool copyPlaneToTexture(const TileDataCommon<short>*, unsigned, TextureDataInfo<short>&);

}  // namespace Zava
