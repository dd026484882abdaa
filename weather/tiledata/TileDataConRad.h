#pragma once

#include "weather/tiledata/TileData2d.h"

namespace Zava {

/// Merged radar cells: plane 0 the display level (63 for no data), plane 1 the hazard bits
/// (1 lightning, 2 hail). The tile file carries one raw code per cell.
template <typename T>
class TileDataConRad : public TileData2d<T> {
public:
    static constexpr unsigned kDisplayPlane = 0;
    static constexpr unsigned kHazardPlane = 1;

    TileDataConRad();

    bool ForwardDescriptorFile(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;
    bool GetValue(float latitude, float longitude, T* out, unsigned plane) const override;

protected:
    bool decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t frameTime,
                       CBasicData* observer) override;
};

extern template class TileDataConRad<unsigned char>;

}  // namespace Zava
