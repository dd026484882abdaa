#pragma once

#include <cstdint>

namespace zuz::com {

// A request the broker returned because no queue took it (the ground service is down, or not back yet after a
// broker restart) is tried again a little later, for a while, whatever it asks: weather, settings, a briefing.

/// Seconds between two tries of a request that no ground service took.
inline constexpr std::int64_t kRefusedRetrySeconds = 5;
/// How long such a request is tried, from its first refusal since the connection came; as long as a cut
/// flight plan or briefing is asked again, and the request expiration over ACARS.
inline constexpr std::int64_t kRefusedRetryLimitSeconds = 600;

/// What became of a refusal.
enum class Refusal {
    NotOut,           ///< no such request is out
    TriedLongEnough,  ///< refused since longer than kRefusedRetryLimitSeconds: given up
    First,            ///< refused for the first time since the connection came: the user is told
    Again,            ///< refused again: tried again a little later
};

/// A request refused now, whose refusals began at refusedSince (0: none before).
inline Refusal refusalAt(std::int64_t refusedSince, std::int64_t now) {
    if (refusedSince == 0) {
        return Refusal::First;
    }
    return now - refusedSince > kRefusedRetryLimitSeconds ? Refusal::TriedLongEnough : Refusal::Again;
}

}  // namespace zuz::com
