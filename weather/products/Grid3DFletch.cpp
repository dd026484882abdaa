/*
 * Produces wind data from level-based tiles in two forms: a regular grid of speeds and directions
 * over the visible box, and a list of winds at one position for several levels. For the grid,
 * gridSpacing first turns zoom and display scale into a step in degrees, the box is widened to
 * whole steps, and each node then reads its own tile. Both forms use the selected time and must
 * select a level on the tile before GetWind. They differ in the direction they deliver: the grid
 * converts and turns it, the list passes it on as read.
 */
#include "weather/products/Grid3DFletch.h"

#include "framework/display/DisplayScale.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/tiledata/TileData3dFletch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Indexed by rounded zoom, 0 to 12. The factor sets how finely the spacing is rounded: 1 to whole
// degrees, 10 to tenths, 100 to hundredths.
constexpr std::array<double, 13> kQuantisation = {1, 1, 1, 1, 1, 1, 10, 10, 10, 10, 10, 10, 100};
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

template <typename T, typename C>
CGrid3DFletch<T, C>::~CGrid3DFletch() {
    // The base class depends on the template parameters, so inherited members are only found
    // through this->.
    this->disconnect();
}

template <typename T, typename C>
double CGrid3DFletch<T, C>::gridSpacing(double k, double spacingFactor, double zoom) {
    // Zoom levels outside the table take its nearest end.
    const double index = std::clamp(std::floor(zoom + 0.5), 0.0, static_cast<double>(kQuantisation.size() - 1));
    const double q = kQuantisation[static_cast<std::size_t>(index)];
    // For k * spacingFactor = 7 at zoom 6.4, the index is 6, q is 10 and rough stays 7.0. Then 180
    // / 7 rounds to 26 steps, and the result is 180 / 26, about 6.92 degrees.
    const double rough = std::floor(k * spacingFactor * q + 0.5) / q;
    // Written as a negation so that NaN is caught as well. A product of 0.4 with q = 1 rounds to 0
    // and also ends here.
    if (!(rough > 0.0) || !std::isfinite(rough)) {
        return 0.0;
    }
    // A whole number of steps in 180 degrees makes nodes coincide again after a shift of 360
    // degrees, which the longitude wrap below relies on.
    const double steps = std::floor(180.0 / rough + 0.5);
    if (!(steps >= 1.0)) {
        return 0.0;
    }
    return 180.0 / steps;
}

template <typename T, typename C>
bool CGrid3DFletch<T, C>::buildWindGrid(double zoom, int level, double spacingFactor, WindInfo& windInfo) {
    const double k = 100.0 / DisplayScale::getInstance().getScaleRatio();
    const double s = gridSpacing(k, spacingFactor, zoom);
    if (s <= 0.0) {
        return false;
    }
    if (windInfo.south > windInfo.north) {
        std::swap(windInfo.south, windInfo.north);
    }
    // One extra step on each side makes the grid reach past the box. With s = 5, south 42 and
    // north 48, top is 10 and bottom 7, giving 4 rows from 35 to 50 degrees.
    const std::int64_t top = static_cast<std::int64_t>(std::floor(windInfo.north / s)) + 1;
    const std::int64_t bottom = static_cast<std::int64_t>(std::floor(windInfo.south / s)) - 1;
    const std::int64_t left = static_cast<std::int64_t>(std::floor(windInfo.west / s)) - 1;
    const std::int64_t right = static_cast<std::int64_t>(std::floor(windInfo.east / s)) + 1;
    const std::int64_t rows = top - bottom + 1;
    const std::int64_t columns = right - left + 1;
    if (rows <= 0 || columns <= 0) {
        return false;
    }
    windInfo.rows = static_cast<int>(rows);
    windInfo.columns = static_cast<int>(columns);
    // Replaces the visible box with the widened area, so the caller's original bounds are gone
    // afterwards.
    windInfo.setArea(static_cast<double>(bottom) * s, static_cast<double>(left) * s, static_cast<double>(top) * s,
                     static_cast<double>(right) * s);
    const std::size_t nodes = static_cast<std::size_t>(rows * columns);
    // Zero marks nodes without wind; without a manager the grid is returned as all zeros and still
    // counts as built.
    windInfo.speeds.assign(nodes, 0.0);
    windInfo.directions.assign(nodes, 0.0);

    auto* manager = this->mDescriptorManager;
    if (manager == nullptr) {
        return true;
    }
    const std::int64_t selected = this->mSelectedTime;
    std::size_t node = 0;
    // Nodes run row by row from north to south, and west to east within a row. Since node advances
    // in the loop header, a skipped node still keeps its place in the arrays.
    for (std::int64_t latIndex = top; latIndex >= bottom; --latIndex) {
        for (std::int64_t lonIndex = left; lonIndex <= right; ++lonIndex, ++node) {
            const double latitude = static_cast<double>(latIndex) * s;
            double longitude = static_cast<double>(lonIndex) * s;
            // The extra rows can lie beyond a pole, where no tile is asked for.
            if (latitude > 90.0 || latitude < -90.0) {
                continue;
            }
            // Brings the longitude into the range from -186 up to but not including 174 by a
            // single shift: 175 becomes -185, and -190 becomes 170.
            if (longitude >= 174.0) {
                longitude -= 360.0;
            } else if (longitude < -186.0) {
                longitude += 360.0;
            }
            auto* tile = dynamic_cast<Zava::TileData3dFletch<T, C>*>(
                manager->getTileDataAt(this->mDownloadName, selected, selected, latitude, longitude));
            double speed = 0.0;
            double direction = 0.0;
            // Any level but -1 is accepted, so unlike in CGrid3D the selected level may differ
            // from the requested one.
            if (tile != nullptr && tile->SelectLevel(level) != -1 &&
                tile->GetWind(latitude, longitude, speed, direction)) {
                windInfo.speeds[node] = speed;
                // Radians become degrees, then half a turn is added. The result is not reduced to
                // one circle: an input of pi gives 360.
                windInfo.directions[node] = direction * kDegreesPerRadian + 180.0;
            }
        }
    }
    return true;
}

template <typename T, typename C>
void CGrid3DFletch<T, C>::windsAtLevels(double latitude, double longitude, const std::vector<int>& levels,
                                        std::vector<WindSample>& samples) {
    auto* manager = this->mDescriptorManager;
    if (manager == nullptr) {
        return;
    }
    // Narrowed to float and widened again, so the tile lookup and the wind reading use the same
    // rounded position.
    const double lat = static_cast<float>(latitude);
    const double lon = static_cast<float>(longitude);
    const std::int64_t selected = this->mSelectedTime;
    auto* tile = dynamic_cast<Zava::TileData3dFletch<T, C>*>(
        manager->getTileDataAt(this->mDownloadName, selected, selected, lat, lon));
    if (tile == nullptr) {
        return;
    }
    // One tile serves all levels. Samples are appended without clearing the vector, and levels
    // without wind leave no entry, so positions in samples need not match those in levels.
    for (const int level : levels) {
        double speed = 0.0;
        double direction = 0.0;
        if (tile->SelectLevel(level) == -1 || !tile->GetWind(lat, lon, speed, direction)) {
            continue;
        }
        // Stores the level that was asked for, not the one SelectLevel returned, and leaves
        // direction unconverted.
        samples.push_back({speed, direction, level});
    }
}

template class CGrid3DFletch<unsigned char, signed char>;
template class CGrid3DFletch<short, short>;

CGrid3DFletch_01::CGrid3DFletch_01(Zava::IWxDescriptorManager* descriptorManager)
    : CGrid3DFletch(descriptorManager, 9) {}

CGrid3DFletch_01::~CGrid3DFletch_01() { disconnect(); }

CGrid3DFletch_07::CGrid3DFletch_07(Zava::IWxDescriptorManager* descriptorManager)
    : CGrid3DFletch(descriptorManager, 15) {}

CGrid3DFletch_07::~CGrid3DFletch_07() { disconnect(); }
