#include "messaging/efb/RefusedRequests.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zuz::com {

Refusal RefusedRequests::refused(RefusedRequest request, std::int64_t now) {
    const Refusal refusal = refusalAt(request.refusedSince, now);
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
    const auto waiting = std::stable_partition(
        mWaiting.begin(), mWaiting.end(), [now](const RefusedRequest& request) { return request.askAgainAt <= now; });
    std::vector<RefusedRequest> due(std::make_move_iterator(mWaiting.begin()), std::make_move_iterator(waiting));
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

void RefusedRequests::waitBehind(RefusedRequest request) {
    const auto first = std::find_if(mWaiting.begin(), mWaiting.end(),
                                    [&request](const RefusedRequest& waiting) { return waiting.name == request.name; });
    if (first != mWaiting.end()) {
        request.askAgainAt = first->askAgainAt;
    }
    mWaiting.push_back(std::move(request));
}

std::vector<RefusedRequest> RefusedRequests::takeNamed(const std::string& name) {
    const auto others = std::stable_partition(mWaiting.begin(), mWaiting.end(),
                                              [&name](const RefusedRequest& request) { return request.name == name; });
    std::vector<RefusedRequest> named(std::make_move_iterator(mWaiting.begin()), std::make_move_iterator(others));
    mWaiting.erase(mWaiting.begin(), others);
    return named;
}

}  // namespace zuz::com
