#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <cstdint>

namespace Zava {

/// Where a tile lies and how its samples are spaced, as its file header gives it.
struct TileGeometry {
    std::int64_t issueTime = 0;
    double centerLongitude = 0.0;
    double centerLatitude = 0.0;
    /// Degrees eastwards from the west to the east edge.
    double longitudeSpan = 0.0;
    /// West is lowered by whole turns so that it never exceeds east.
    LatLonBox box;
    double columnStep = 0.0;
    double rowStep = 0.0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    /// Columns times rows once a wind tile is loaded; 0 otherwise.
    std::int32_t cellsPerPlane = 0;
    /// Feet; -1 until a 3-D tile is loaded.
    std::int32_t lowestLevel = -1;
    std::int32_t highestLevel = 0;
};

}  // namespace Zava
