#pragma once

#include <chrono>
#include <string>

namespace nav {

/// Cycle number and validity of a navigation database; the end is exclusive (the day after
/// the last valid day, 00:00 UTC).
class AiracValidity {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    AiracValidity() = default;
    AiracValidity(std::string airacCycle, TimePoint validFrom, TimePoint validTo)
        : mAiracCycle(std::move(airacCycle)), mValidFrom(validFrom), mValidTo(validTo) {}

    std::string getAiracCycle() const { return mAiracCycle; }
    TimePoint getValidFrom() const { return mValidFrom; }
    TimePoint getValidTo() const { return mValidTo; }

private:
    std::string mAiracCycle;
    TimePoint mValidFrom{};
    TimePoint mValidTo{};
};

}  // namespace nav
