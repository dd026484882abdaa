#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace zuz::com {

/// Correlation ids of requests reported as not delivered, kept as long as a reply
/// to one could still come (the broker may have taken the request after all), so
/// that such a reply is not handed on as an answer to a request its sender
/// already counts as failed.
class UndeliveredRequests {
public:
    using Clock = std::chrono::steady_clock;

    explicit UndeliveredRequests(Clock::duration keep) : mKeep(keep) {}

    void remember(const std::string& correlationId, Clock::time_point now);
    bool contains(const std::string& correlationId, Clock::time_point now);

private:
    void forgetExpired(Clock::time_point now);

    const Clock::duration mKeep;
    std::mutex mMutex;
    std::unordered_map<std::string, Clock::time_point> mSince;
    /// The same ids in the order they were remembered, for forgetting.
    std::deque<std::pair<Clock::time_point, std::string>> mOrder;
};

}  // namespace zuz::com
