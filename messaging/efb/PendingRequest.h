#pragma once

#include "weather/records/WxDescriptorRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zuz::com {

/// A published weather request that still awaits replies.
struct PendingRequest {
    std::int32_t type = 0;
    std::string correlationId;
    std::int64_t created = 0;
    std::int32_t expected = 0;
    /// The request's payload as it went out.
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
    /// The request as it was built. Its payload keeps only each issue's start, and a decoding
    /// makes up the end, which is the end of every text window asked for: the frames awaited
    /// and the windows asked again are read from here. Null for a weather message queued
    /// whole, whose payload is then all there is.
    std::shared_ptr<const WxDescriptor> request;
    /// When the request was first asked, before any cut; a cut one is asked again only while
    /// its answer can still be of use.
    std::int64_t askedAt = 0;
    /// A cut request: when its connection was first seen back. The ground may go on answering
    /// it from there, so what it still misses is asked again only once its replies have paused.
    std::int64_t backAt = 0;
    /// When the broker first refused it for want of a ground service since the connection came; 0 when it did
    /// not. Its tries are bounded from here, so that an outage longer than the bound still gets its tries.
    std::int64_t refusedSince = 0;
};

}  // namespace zuz::com
