#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <string>
#include <vector>

/// One thunderstorm cell of the convective nowcast at one forecast step, as the nowcast map layer draws it.
struct NowcastPolygon {
    std::string trackingId;
    /// Cell top in hundreds of feet.
    std::int32_t upperBoundary = 0;
    /// 2 developing, 3 mature; anything else is shown as an error.
    std::int32_t developmentStage = 0;
    /// Not filled by the product.
    LatLon position;
    /// The cell outline, in order.
    std::vector<LatLon> vertices;
};
