#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <vector>

/// A point of a cut route line and its distance along the route.
struct RoutePoint {
    LatLon position;
    double distanceKm = 0.0;
};

/// A run of route pieces with its bounding box, so that drawing skips the runs
/// outside the view. Points come in pairs, one pair per piece; longitudes run
/// on without a jump at the antimeridian (they may pass ±180).
struct RouteChunk {
    static constexpr std::size_t MAX_POINTS = 500;

    LatLonBox box{500.0, 500.0, -500.0, -500.0};
    std::vector<RoutePoint> points;
};
