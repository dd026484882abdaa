#pragma once

#include "weather/products/Grid3D.h"
#include "weather/products/WindInfo.h"

#include <vector>

/// Winds aloft: the wind-barb grid of the map's wind layer and the winds of one position
/// at several levels.
template <typename T, typename C>
class CGrid3DFletch : public CGrid3D<T> {
public:
    using CGrid3D<T>::CGrid3D;
    ~CGrid3DFletch() override;

    /// Fills the wind-barb grid for the visible box held in windInfo; false when the grid is empty.
    bool buildWindGrid(double zoom, int level, double spacingFactor, WindInfo& windInfo);
    /// Appends the wind of every level that has one at the position.
    void windsAtLevels(double latitude, double longitude, const std::vector<int>& levels,
                       std::vector<WindSample>& samples);

    /// Degrees between grid nodes such that 180 degrees hold a whole number of steps; 0
    /// when the inputs give no usable spacing. k is 100 over the display's scale ratio.
    static double gridSpacing(double k, double spacingFactor, double zoom);
};

extern template class CGrid3DFletch<unsigned char, signed char>;
extern template class CGrid3DFletch<short, short>;

/// Winds.
class CGrid3DFletch_01 final : public CGrid3DFletch<unsigned char, signed char> {
public:
    explicit CGrid3DFletch_01(Zava::IWxDescriptorManager* descriptorManager);
    ~CGrid3DFletch_01() override;
};

/// High-resolution winds.
class CGrid3DFletch_07 final : public CGrid3DFletch<short, short> {
public:
    explicit CGrid3DFletch_07(Zava::IWxDescriptorManager* descriptorManager);
    ~CGrid3DFletch_07() override;
};
