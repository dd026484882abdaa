#pragma once

#include <cstddef>

namespace zuz::fplparser {

/// Waypoints in one plan, whatever its format and wherever they stand (route, alternate
/// route, airways walked fix by fix). Real routes hold a few hundred waypoints, the largest
/// plans seen some 4,000; each waypoint costs over a kilobyte of records, so a plan within
/// the text size limit must not be allowed to expand into hundreds of thousands of them.
inline constexpr std::size_t kMaxPlanWaypoints = 25000;

}  // namespace zuz::fplparser
