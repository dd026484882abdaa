#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <vector>

/// The wind-barb grid of the map's wind layer: one node per grid point, row after row
/// from the north. Directions are degrees the wind comes from.
struct WindInfo {
    LatLonBox box;
    std::vector<double> speeds;
    std::vector<double> directions;
    int rows = 0;
    int columns = 0;
};

/// The wind of one position at one level.
struct WindSample {
    double speed = 0.0;
    /// Radians, 0 to 2 pi, the direction the wind blows to.
    double direction = 0.0;
    int level = 0;
};
