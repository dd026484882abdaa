#pragma once

#include <cstddef>

namespace zuz::fplparser {

/// Waypoints in one plan, whatever its format and wherever they stand (route, alternate
/// route, airways walked fix by fix). Real routes hold a few hundred waypoints, the largest
/// plans seen some 4,000; each waypoint costs over a kilobyte of records, so a plan within
/// the text size limit must not be allowed to expand into hundreds of thousands of them.
inline constexpr std::size_t kMaxPlanWaypoints = 25000;
/// Characters of one text a plan keeps whole: an identifier, a name, a code, a time or a unit,
/// a few dozen in any real plan. Some are kept in every waypoint, others shown or sent on.
inline constexpr std::size_t kMaxPlanTextLength = 256;

}  // namespace zuz::fplparser
