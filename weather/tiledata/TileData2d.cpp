/*
 * Decodes a payload holding one plane of samples into plane 0 and answers position queries from it
 * by locating the four neighbouring cells, blending them and rounding to the nearest whole sample.
 */
#include "weather/tiledata/TileData2d.h"

#include <cmath>

namespace Zava {

template <typename T>
bool TileData2d<T>::decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t, CBasicData*) {
    const std::size_t bytes = this->cellCount() * sizeof(T);
    if (!this->withinDecodeLimit(bytes * this->mPlanes.size())) {
        return this->rejectFile(path, "decoded size above the limit");
    }
    auto& plane = this->mPlanes[0];
    // Zero-filled first, so a cell that the decoder leaves unwritten reads as 0 and nothing
    // remains of an earlier load.
    plane.assign(bytes, 0);
    std::size_t pos = payloadOffset;
    if (!this->decodePlane(pos, plane.data())) {
        return this->rejectFile(path, "plane data truncated or overlong");
    }
    return true;
}

template <typename T>
bool TileData2d<T>::GetValue(float latitude, float longitude, T* out, unsigned plane) const {
    CellPosition position;
    if (!this->mLoaded || out == nullptr || plane >= this->mPlanes.size() || !this->locate(latitude, longitude, position)) {
        return false;
    }
    *out = static_cast<T>(std::lround(this->template blend<T>(this->mPlanes[plane].data(), position)));
    return true;
}

template class TileData2d<unsigned char>;
template class TileData2d<short>;

}  // namespace Zava
