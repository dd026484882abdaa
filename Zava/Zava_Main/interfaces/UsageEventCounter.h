#pragma once

#include <cstdint>
#include <functional>

/// Counts the occurrences of one usage event and reports them: at once with a
/// zero interval, otherwise once per interval from the periodic tick.
class UsageEventCounter {
public:
    using Report = std::function<void(std::int32_t count)>;

    /// The last tick starts at the current time of the replaceable time source.
    UsageEventCounter(std::int32_t intervalMinutes, Report report);

    void occurred();
    /// Adds the seconds since the last tick; reports (a count of 0 too) when
    /// the interval has passed. Does nothing with a zero interval.
    void tick();

    std::int32_t count() const { return mCount; }
    std::int32_t intervalSeconds() const { return mIntervalSeconds; }

private:
    void report();

    std::int32_t mElapsedSeconds = 0;
    const std::int32_t mIntervalSeconds;
    std::int32_t mCount = 0;
    const Report mReport;
    std::int64_t mLastTick;
};
