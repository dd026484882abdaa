/*
 * Keeps ids with their times in a map for lookup and a queue for expiry; both public methods drop
 * expired ids before their own work.
 */
#include "messaging/amqp/UndeliveredRequests.h"

namespace zuz::com {

void UndeliveredRequests::remember(const std::string& correlationId, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mMutex);
    forgetExpired(now);
    mSince[correlationId] = now;
    mOrder.emplace_back(now, correlationId);
}

bool UndeliveredRequests::contains(const std::string& correlationId, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mMutex);
    forgetExpired(now);
    return mSince.count(correlationId) != 0;
}

void UndeliveredRequests::forgetExpired(Clock::time_point now) {
    // Callers must pass times that do not go back: the loop stops at the first entry still young
    // enough.
    while (!mOrder.empty() && now - mOrder.front().first >= mKeep) {
        const auto& [since, id] = mOrder.front();
        // A later remember of the same id keeps it.
        if (const auto it = mSince.find(id); it != mSince.end() && it->second == since) mSince.erase(it);
        mOrder.pop_front();
    }
}

}  // namespace zuz::com
