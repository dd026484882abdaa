#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "screens/search/SearchResult.h"

#include <optional>

namespace Gui {

/// The position of a navaid or waypoint result; none, with the error logged, when a text does not begin
/// with a number or the value is out of range.
std::optional<LatLon> parseNavPointPosition(const SearchResult& result);

}  // namespace Gui
