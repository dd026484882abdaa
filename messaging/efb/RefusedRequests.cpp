/*
 * Keeps refused requests in one vector, in order of refusal, until their next try. A refusal sets
 * the retry time and appends the request; takeDue moves it out once that time has come. A request
 * refused again must still carry its refusedSince, or its bound starts anew. Joining updates a
 * waiting entry instead of adding a second.
 */
#include "messaging/efb/RefusedRequests.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace zuz::com {

Refusal RefusedRequests::refused(RefusedRequest request, std::int64_t now) {
    const Refusal refusal = refusalAt(request.refusedSince, now);
    // Nothing is stored here: the request was passed by value and ends with this call, so only the
    // result tells the caller.
    if (refusal == Refusal::TriedLongEnough) {
        return refusal;
    }
    if (refusal == Refusal::First) {
        request.refusedSince = now;
    }
    request.askAgainAt = now + kRefusedRetrySeconds;
    mWaiting.push_back(std::move(request));
    return refusal;
}

std::vector<RefusedRequest> RefusedRequests::takeDue(std::int64_t now) {
    // Stable, so both groups keep their order: with retry times 5, 9, 7 and now 7, the entries
    // become 5, 7, 9 and waiting points at 9.
    const auto waiting = std::stable_partition(
        mWaiting.begin(), mWaiting.end(), [now](const RefusedRequest& request) { return request.askAgainAt <= now; });
    std::vector<RefusedRequest> due(std::make_move_iterator(mWaiting.begin()), std::make_move_iterator(waiting));
    // The entries before waiting are moved-from by now and must go.
    mWaiting.erase(mWaiting.begin(), waiting);
    return due;
}

std::vector<RefusedRequest> RefusedRequests::takeAll() {
    return std::exchange(mWaiting, {});
}

bool RefusedRequests::holds(const std::string& name) const {
    return std::any_of(mWaiting.begin(), mWaiting.end(),
                       [&name](const RefusedRequest& request) { return request.name == name; });
}

bool RefusedRequests::sameMessage(const Message& one, const Message& other) {
    if (one.mMessageType != other.mMessageType || one.mPayload != other.mPayload) {
        return false;
    }
    // Stands in for absent metadata, so a message without any equals one whose header map is
    // empty.
    static const std::map<std::string, std::string> kNoHeaders;
    const auto& oneHeaders = one.mMetaData ? one.mMetaData->mHeaders : kNoHeaders;
    const auto& otherHeaders = other.mMetaData ? other.mMetaData->mHeaders : kNoHeaders;
    return oneHeaders == otherHeaders;
}

bool RefusedRequests::join(RefusedRequest&& request, SameAsk same) {
    const auto waiting =
        std::find_if(mWaiting.begin(), mWaiting.end(), [&request, same](const RefusedRequest& other) {
            return other.name == request.name &&
                   (same == SameAsk::ByName || sameMessage(other.message, request.message));
        });
    if (waiting == mWaiting.end()) {
        return false;
    }
    if (request.refusedSince == 0) {
        // Not refused before: a new ask, later than the waiting one.
        waiting->message = std::move(request.message);
    } else if (waiting->refusedSince == 0 || request.refusedSince < waiting->refusedSince) {
        // A try of an earlier ask, refused after a later one was: the later ask stays, the older refusals count.
        waiting->refusedSince = request.refusedSince;
    }
    // The waiting entry keeps its place, askAgainAt and cause, so joining never delays its next
    // try.
    return true;
}

std::vector<std::string> RefusedRequests::names() const {
    std::vector<std::string> names;
    names.reserve(mWaiting.size());
    for (const RefusedRequest& request : mWaiting) {
        names.push_back(request.name);
    }
    return names;
}

}  // namespace zuz::com
