#pragma once

// The requests other than weather that the broker returned because no queue took them, each waiting for its
// next try. Weather has its own ledger, which merges and cuts frames; these go out again as they were.

#include "messaging/efb/RequestRefusal.h"
#include "messaging/message/Message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuz::com {

/// A request no ground service took, as it went out.
struct RefusedRequest {
    Message message;
    /// The request as "RequestFailed" names it ("Features").
    std::string name;
    /// When the broker first refused it since the connection came; 0 before its first refusal.
    std::int64_t refusedSince = 0;
    /// Not tried again before this time.
    std::int64_t askAgainAt = 0;
    /// Why the broker did not take it, as "RequestFailed" gives it: told with it, and given up with it.
    std::string cause;
};

/// What makes a new request ask the same as a waiting one of its name.
enum class SameAsk {
    ByName,     ///< its name alone: it asks the same whatever it carries (the settings)
    ByMessage,  ///< its message: the same type, payload and headers (a briefing, a profile request)
};

/// The refused requests waiting for their next try, in the order they were refused, under the same bounds as a
/// refused weather request. Not synchronised: the client holds its mutex around every call.
class RefusedRequests {
public:
    /// The request was refused now: it waits for its next try, unless it has been refused long enough.
    Refusal refused(RefusedRequest request, std::int64_t now);
    /// The requests due to be tried now, taken out.
    std::vector<RefusedRequest> takeDue(std::int64_t now);
    /// Every waiting request, taken out: the connection they waited on is gone.
    std::vector<RefusedRequest> takeAll();
    std::size_t size() const { return mWaiting.size(); }
    /// Some request of that name waits.
    bool holds(const std::string& name) const;
    /// For a request that asks the same as a waiting one: that one takes it in, so that one is tried, told and
    /// given up. It goes out as the later ask of the two, at the waiting one's time, with the earlier start of their
    /// refusals. False, and the request left as it was, when none that asks the same waits.
    bool join(RefusedRequest&& request, SameAsk same);
    /// The two messages ask the same: type, payload and headers; their correlation ids may differ.
    static bool sameMessage(const Message& one, const Message& other);
    /// The names of the waiting requests, in the order they were refused; a name once for each request.
    std::vector<std::string> names() const;

private:
    std::vector<RefusedRequest> mWaiting;
};

}  // namespace zuz::com
