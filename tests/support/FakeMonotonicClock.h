#pragma once

#include "framework/time/MonotonicClock.h"

#include <chrono>
#include <cstdint>

namespace kivtest {

/// Replaces the process-wide monotonic clock (timers, animations, timeouts,
/// blinks, redraw demand) with one that stands still until the test moves it;
/// the previous source comes back on destruction. One at a time.
class FakeMonotonicClock {
public:
    /// Starts far from zero so that "never happened" (0) is long ago.
    explicit FakeMonotonicClock(std::chrono::nanoseconds start = std::chrono::seconds(1000));
    ~FakeMonotonicClock();
    FakeMonotonicClock(const FakeMonotonicClock&) = delete;
    FakeMonotonicClock& operator=(const FakeMonotonicClock&) = delete;

    void set(std::chrono::nanoseconds now);
    void advance(std::chrono::nanoseconds step);
    void advanceSeconds(double seconds);
    std::chrono::nanoseconds now() const;
    std::int64_t nowMilliseconds() const;

private:
    MonotonicSource mPrevious;
};

}  // namespace kivtest
