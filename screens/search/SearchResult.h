#pragma once

#include <string>

namespace Gui {

/// One row of the search box's result list. For airports the two texts are display columns; for navaids and
/// waypoints `second` is the latitude and `third` the longitude in decimal degrees.
struct SearchResult {
    std::string name;
    std::string second;
    std::string third;
    /// The values of ApplicationDelegate::NavPointType: 0 airport, 1 navaid, 2 waypoint.
    int type = 0;
};

}  // namespace Gui
