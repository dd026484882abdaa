#pragma once

#include <cstddef>
#include <string>

namespace fpln {

/// The largest flight plan the program takes, as text, whichever way it comes (file,
/// ground service, the saved copy of the last plan). Real plans are well below a
/// megabyte; the bound keeps parsing short and guarantees that every plan taken is
/// one whose saved copy is read back at the next start.
constexpr std::size_t kMaxFlightPlanBytes = 4 * 1024 * 1024;

/// The largest saved copy of a plan: the plan escaped as JSON text (at most six bytes
/// for one) and the few fields around it.
constexpr std::size_t kMaxSavedFlightPlanBytes = 6 * kMaxFlightPlanBytes + 64 * 1024;

/// The limit as the user reads it ("4 MB").
inline std::string flightPlanLimitText() {
    return std::to_string(kMaxFlightPlanBytes / (1024 * 1024)) + " MB";
}

}  // namespace fpln
