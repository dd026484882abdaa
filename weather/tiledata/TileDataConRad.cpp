/*
 * Splits raw radar cells into a display level and hazard bits. The base class decodes the payload
 * first; the raw codes it leaves in plane 0 are then rewritten in place while plane 1 is filled
 * beside them, and the observer is told of the file afterwards. Hazard queries are answered here,
 * while other planes go to the base class.
 */
#include "weather/tiledata/TileDataConRad.h"

#include "weather/products/BasicData.h"

#include <algorithm>

namespace Zava {

namespace {

struct ConRadCode {
    std::uint8_t display;
    std::uint8_t hazard;
};

constexpr std::uint8_t kNoData = 63;

// Raw 5 becomes level 2 with lightning, and raw 7 becomes level 3 with both bits (1 + 2 = 3). Zero
// and codes above 7 count as no data without hazard.
ConRadCode recode(std::uint8_t raw) {
    switch (raw) {
    case 1: return {0, 0};
    case 2: return {1, 0};
    case 3: return {2, 0};
    case 4: return {3, 0};
    case 5: return {2, 1};
    case 6: return {3, 1};
    case 7: return {3, 3};
    default: return {kNoData, 0};
    }
}

}  // namespace

template <typename T>
TileDataConRad<T>::TileDataConRad() {
    // Both planes must exist before decodePayload takes references to them.
    this->mPlanes.resize(2);
}

template <typename T>
bool TileDataConRad<T>::ForwardDescriptorFile(const std::string& path, std::int64_t frameTime, CBasicData* observer) {
    if (observer != nullptr) {
        observer->onTileFile(path, frameTime);
    }
    return true;
}

template <typename T>
bool TileDataConRad<T>::decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t frameTime,
                                      CBasicData* observer) {
    if (!TileData2d<T>::decodePayload(payloadOffset, path, frameTime, observer)) {
        return false;
    }
    auto& display = this->mPlanes[0];
    auto& hazard = this->mPlanes[1];
    hazard.assign(display.size(), 0);
    for (std::size_t i = 0; i < display.size(); ++i) {
        // Recode each cell exactly once: a second pass would take levels for raw codes and turn
        // level 3 into 2.
        const ConRadCode code = recode(display[i]);
        display[i] = code.display;
        hazard[i] = code.hazard;
    }
    if (observer != nullptr) {
        observer->onTileFile(path, frameTime);
    }
    return true;
}

template <typename T>
bool TileDataConRad<T>::GetValue(float latitude, float longitude, T* out, unsigned plane) const {
    if (plane != kHazardPlane) {
        return TileData2d<T>::GetValue(latitude, longitude, out, plane);
    }
    CellPosition position;
    if (!this->mLoaded || out == nullptr || !this->locate(latitude, longitude, position)) {
        return false;
    }
    // Hazard bits are flags: the strongest neighbour counts, a blend would invent hazards.
    const auto& hazard = this->mPlanes[kHazardPlane];
    *out = std::max({hazard[position.i00], hazard[position.i01], hazard[position.i10], hazard[position.i11]});
    return true;
}

template class TileDataConRad<unsigned char>;

}  // namespace Zava
