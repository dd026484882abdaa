#pragma once

#include <cstdint>

/// A stopwatch over the replaceable monotonic clock (MonotonicClock.h), in nanoseconds.
class PrecisionTimer {
public:
    PrecisionTimer();

    /// Moves the mark to now and returns it in nanoseconds.
    std::int64_t restart();
    /// Seconds since the mark in whole microseconds; 0 when the clock has not moved on. Keeps the mark.
    double elapsedSeconds() const;

private:
    static std::int64_t nowNanoseconds();

    std::int64_t mStart;
    std::int64_t mMark;
};
