#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <string>
#include <vector>

/// One thunderstorm cell of the convective nowcast as the nowcast map layer draws it.
struct NowcastPolygon {
    std::string trackingId;
    /// Cell top in hundreds of feet.
    std::int32_t top = 0;
    std::int32_t developmentStage = 0;
    std::vector<LatLon> outline;
};
