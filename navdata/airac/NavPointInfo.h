#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <string>

namespace nav {

/// One navigation point as the queries return it.
struct NavPointInfo {
    int category = 0;
    std::string ident;
    /// Airport name; ICAO code of a waypoint or navaid.
    std::string label;
    LatLon position;
    double elevation = 0.0;
};

/// One line of a search list.
struct SearchResultEntry {
    std::string title;
    std::string subtitle;
    std::string ident;
};

}  // namespace nav
