#pragma once

#include <utility>
#include <vector>

namespace Gui {

/// (longitude, latitude) in degrees.
using RoutePoint = std::pair<float, float>;
using Route = std::vector<RoutePoint>;

/// One route in the tile selector's frame (x from 0 to width, y from -height
/// to 0, the left edge at 186 W like coverage column 0), cut where it crosses
/// the picture's side edges: each strip holds x, y of its points in turn, and
/// a cut strip ends on one edge where the next begins on the other.
std::vector<std::vector<float>> routeStrips(const Route& route, float width, float height);

}  // namespace Gui
