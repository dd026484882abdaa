#pragma once

#include <cstdint>

struct TFlightPlanElements;

namespace Gui {

/// The flight list's groups; out of range is listed in none.
enum FlightListGroup : int { ACTIVE = 0, FUTURE = 1, PAST = 2, OUT_OF_RANGE = 3 };

/// How far ahead or back the list reaches: three hours, in seconds.
constexpr std::int64_t FLIGHT_LIST_RANGE_SECONDS = 3 * 3600;

/// Files a flight by its planned block-out and block-in times against now.
/// A time that is missing or unreadable counts as 0, with a warning in the log.
int classifyFlight(const TFlightPlanElements& plan, std::int64_t now);

/// The plan's block-out, respectively block-in time; 0 when missing or unreadable.
std::int64_t blockOutTime(const TFlightPlanElements& plan);
std::int64_t blockInTime(const TFlightPlanElements& plan);

}  // namespace Gui
