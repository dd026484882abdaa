#pragma once

#include "weather/tiledata/TileData3d.h"

namespace Zava {

/// Winds by level. Each record holds three planes: speed, then the east and the north
/// component (type C). The file carries the two components; the speed is derived.
template <typename T, typename C>
class TileData3dFletch : public TileData3d<T> {
public:
    static constexpr unsigned kSpeedPlane = 0;
    static constexpr unsigned kFirstComponentPlane = 1;
    static constexpr unsigned kSecondComponentPlane = 2;

    TileData3dFletch();

    int GetPlaneCount() const override { return 3; }

    /// Components of the selected level at the position, scaled to knots.
    bool GetWindComponents(double latitude, double longitude, double& first, double& second) const;
    /// Speed and the direction the wind blows to, radians clockwise from north (0 to 2 pi).
    bool GetWind(double latitude, double longitude, double& speed, double& direction) const;

    double scale() const { return mScale; }
    int componentOffset() const { return mComponentOffset; }

protected:
    std::size_t recordPlanes() const override { return 3; }
    bool decodeRecordPlanes(std::size_t& pos, std::uint8_t* data) override;

private:
    double mScale;
    int mComponentOffset;
};

extern template class TileData3dFletch<unsigned char, signed char>;
extern template class TileData3dFletch<short, short>;

}  // namespace Zava
