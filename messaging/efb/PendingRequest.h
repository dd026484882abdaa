#pragma once

#include <cstdint>
#include <string>

namespace zuz::com {

/// A published weather request that still awaits replies.
struct PendingRequest {
    std::int32_t type = 0;
    std::string correlationId;
    std::int64_t created = 0;
    std::int32_t expected = 0;
    /// The request's payload, kept to decode it again for the completeness checks.
    std::string requestText;
    /// The "responsePolicy" it was sent with, to ask again the same way.
    std::string policy;
    std::int32_t received = 0;
    /// Idleness for the expiry is measured from here.
    std::int64_t lastActivity = 0;
    /// When a lost connection first cut the download this request serves; 0 when none did.
    std::int64_t cutAt = 0;
    /// A cut request waiting to be asked again: not before this time.
    std::int64_t askAgainAt = 0;
    /// When the broker first refused it for want of a ground service since the connection came; 0 when it did
    /// not. Its tries are bounded from here, so that an outage longer than the bound still gets its tries.
    std::int64_t refusedSince = 0;
};

}  // namespace zuz::com
