#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "weather/products/BasicData.h"
#include "weather/records/TextureDataInfo.h"

#include <cstdint>
#include <vector>

/// A product that varies with altitude (turbulence, icing, temperature). Queries take a
/// level in thousands of feet and always read the frame of the selected time.
template <typename T>
class CGrid3D : public CBasicData {
public:
    using CBasicData::CBasicData;
    ~CGrid3D() override;

    bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) override;
    bool hasCurrentTileData(int column, int row) override;

    /// Samples of the level (planes of the record, one after another) for one tile.
    bool getLevelTextureData(int column, int row, int level, TextureDataInfo<T>& info);
    /// values[L - firstLevel][point] for every level L from firstLevel to endLevel - 1 (0 where
    /// there is none); false for fewer than two points or when the store cannot be locked.
    bool sampleAlongLevels(const std::vector<LatLon>& points, int firstLevel, int endLevel,
                           std::vector<std::vector<T>>& values);
    bool getLevelValueAt(float latitude, float longitude, int level, T* out);
};

extern template class CGrid3D<unsigned char>;
extern template class CGrid3D<short>;

/// Turbulence and icing.
class CGrid3D_01 final : public CGrid3D<unsigned char> {
public:
    using CGrid3D<unsigned char>::CGrid3D;
    ~CGrid3D_01() override;
};

/// Temperature by level.
class CGrid3D_07 final : public CGrid3D<short> {
public:
    explicit CGrid3D_07(Zava::IWxDescriptorManager* descriptorManager);
    ~CGrid3D_07() override;
};
