#pragma once

#include "messaging/efb/AskAgainWindow.h"
#include "weather/records/WxDescriptorRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zuz::com {

/// Where a weather request stands, as the crew would say it.
enum class WeatherRequestState {
    Out,                      ///< went out; its replies are awaited
    Cut,                      ///< its connection was lost; asked again once it is back and late replies pause
    Refused,                  ///< no ground service took it; tried again every few seconds for a while
    WaitingForTheConnection,  ///< made while the connection was still coming; goes out as soon as it is there
};

/// A weather request asked and not yet finished with: what it asked, what came of it, and the times that
/// bound how long it is still asked again. Its state says which of those times are in force.
struct PendingRequest {
    WeatherRequestState state = WeatherRequestState::Out;
    std::int32_t type = 0;
    std::string correlationId;
    /// The moment its frames and windows stand for: when it was made, or when it was last asked again.
    std::int64_t created = 0;
    std::int32_t expected = 0;
    /// The request's payload as it went out.
    std::string requestText;
    /// The "responsePolicy" it was sent with, to ask again the same way.
    std::string policy;
    std::int32_t received = 0;
    /// Frames of each text product whose reply came. The store cannot tell them from frames that did not come
    /// when their windows held no report, so a cut request asks again only for those that did not.
    std::map<std::string, std::int32_t> textFramesCame;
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
    /// Why the broker last did not take it (RequestFailure.h): what its tries are logged with.
    std::string refusalCause;

    /// Out again after a cut: not getting through on a working connection cuts it again.
    bool askedAgainAfterCut() const { return cutAt != 0; }
    /// A try of a request no ground service took: the crew was told so, and not that it downloads.
    bool triedAfterRefusal() const { return refusedSince != 0; }
    /// Taken to be asked again, a cut one (not refused since the connection came, whose tries are bounded from
    /// the first refusal instead) first asked too long ago for its frames to be of use: reported failed instead.
    bool tooOldToAskAgain(std::int64_t now) const {
        return state != WeatherRequestState::Refused && cutAt != 0 && now - askedAt > kAskAgainWithinSeconds;
    }
};

}  // namespace zuz::com
