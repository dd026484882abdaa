#pragma once

#include "weather/tiledata/TileDataCommon.h"

namespace Zava {

/// One plane of samples: radar mosaics, satellite, lightning density, CB tops.
template <typename T>
class TileData2d : public TileDataCommon<T> {
public:
    bool GetValue(float latitude, float longitude, T* out, unsigned plane) const override;

protected:
    bool decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t frameTime,
                       CBasicData* observer) override;
};

extern template class TileData2d<unsigned char>;
extern template class TileData2d<short>;

}  // namespace Zava
