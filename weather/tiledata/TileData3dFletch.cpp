/*
 * Decodes wind records and answers wind queries at the selected level. For a record with data, the
 * two component planes are decoded, shifted to signed values in place and combined into the speed
 * plane. Queries do not read that plane: they blend the components and derive speed and direction
 * from the result, so opposing winds in neighbouring cells cancel out.
 */
#include "weather/tiledata/TileData3dFletch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zava {

namespace {
constexpr double kHalfPi = 1.570796326795;
constexpr double kTwoPi = 6.28318530718;
}  // namespace

// One-byte samples are shifted by -32 and count in tens: a stored 37 becomes 5, which is 50 knots.
// Two-byte samples are unshifted tenths, so 255 is 25.5 knots.
template <typename T, typename C>
TileData3dFletch<T, C>::TileData3dFletch()
    : mScale(sizeof(T) == 1 ? 10.0 : 0.1), mComponentOffset(sizeof(T) == 1 ? -32 : 0) {}

template <typename T, typename C>
bool TileData3dFletch<T, C>::decodeRecordPlanes(std::size_t& pos, std::uint8_t* data) {
    const std::size_t cells = this->cellCount();
    const std::size_t planeBytes = cells * sizeof(T);
    std::uint8_t* speed = data;
    std::uint8_t* first = data + planeBytes;
    std::uint8_t* second = data + 2 * planeBytes;
    if (!this->decodePlane(pos, first) || !this->decodePlane(pos, second)) {
        return false;
    }
    this->mGeometry.cellsPerPlane = static_cast<std::int32_t>(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // The file stores components with an offset; the stored type wraps like the original arithmetic.
        const C a = static_cast<C>(static_cast<T>(this->readSample(first, i) + mComponentOffset));
        const C b = static_cast<C>(static_cast<T>(this->readSample(second, i) + mComponentOffset));
        // Stored with the bits of T and later blended as C: a one-byte 20 becomes -12, is kept as
        // 244 and reads back as -12.
        this->writeSample(first, i, static_cast<T>(a));
        this->writeSample(second, i, static_cast<T>(b));
        const double magnitude =
            std::floor(mScale * std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b) + 0.5);
        // Speeds beyond the sample type are kept at its largest value rather than wrapped.
        const double limited = std::min(magnitude, static_cast<double>(std::numeric_limits<T>::max()));
        this->writeSample(speed, i, static_cast<T>(limited));
    }
    return true;
}

template <typename T, typename C>
bool TileData3dFletch<T, C>::GetWindComponents(double latitude, double longitude, double& first,
                                               double& second) const {
    CellPosition position;
    // Asking for the last plane also covers the one before it, which lies lower in the same
    // record.
    if (!this->selectedPlaneReadable(kSecondComponentPlane, position, static_cast<float>(latitude),
                                     static_cast<float>(longitude))) {
        return false;
    }
    first = mScale * this->template blend<C>(this->selectedPlane(kFirstComponentPlane), position);
    second = mScale * this->template blend<C>(this->selectedPlane(kSecondComponentPlane), position);
    return true;
}

template <typename T, typename C>
bool TileData3dFletch<T, C>::GetWind(double latitude, double longitude, double& speed, double& direction) const {
    double first = 0.0;
    double second = 0.0;
    if (!GetWindComponents(latitude, longitude, first, second)) {
        return false;
    }
    speed = std::sqrt(first * first + second * second);
    // atan2 measures anticlockwise from east; subtracting it from a quarter turn gives clockwise
    // from north. Components -10 and 10 give -pi/4, which becomes 7/4 pi.
    direction = kHalfPi - std::atan2(second, first);
    if (direction < 0.0) {
        direction += kTwoPi;
    }
    return true;
}

template class TileData3dFletch<unsigned char, signed char>;
template class TileData3dFletch<short, short>;

}  // namespace Zava
