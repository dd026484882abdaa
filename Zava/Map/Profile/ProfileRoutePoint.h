#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "flightplan/records/FlightPlanWaypoint.h"

#include <string>

/// A waypoint on the vertical profile: where it lies along the route and
/// where its name is printed.
struct ProfileRoutePoint {
    /// Planned flight level in hundreds of feet.
    int flightLevel = 0;
    LatLon position;
    /// Nautical miles from the route start.
    double distance = 0.0;
    /// Pixels from the route start, unscrolled.
    int x = 0;
    int labelLeft = 0;
    int labelRight = 0;
    int labelWidth = 0;
    bool labelShown = false;
    FlightPlanWaypoint waypoint;
    /// The display name between two blanks.
    std::string label;
};
