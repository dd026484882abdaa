#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <string>
#include <utility>
#include <vector>

namespace nav {

/// What the cruise-level look-up needs of one flight-plan point. The flight plans fill it
/// from their own waypoint records, which live above the navigation data.
struct ConstraintWaypoint {
    /// "TOC"/"T_O_C" top of climb, "TOD" or empty top of descent, else the fix identifier.
    std::string name;
    /// The airway by which the point is reached.
    std::string airway;
    LatLon position;
    /// Hundreds of feet.
    double altitude = 0.0;
};

/// The cruise levels the navigation data allows at one point of a plan.
struct CruiseLevelInfo {
    /// Feet, ascending.
    std::vector<int> levels;
    /// Feet.
    double altitude = 0.0;
    int lowerLimit = 0;
    int upperLimit = 0;
    /// True when the planned altitude is none of the levels.
    bool altitudeNotListed = false;

    bool operator==(const CruiseLevelInfo& other) const = default;
};

/// First: levels of the cruise-table rows whose course sector holds the leg's course;
/// second: levels of every row of the table.
using CruiseLevelLists = std::pair<std::vector<CruiseLevelInfo>, std::vector<CruiseLevelInfo>>;

}  // namespace nav
