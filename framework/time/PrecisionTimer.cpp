/*
 * Measures the time since a mark that construction and restart set, reading the replaceable
 * monotonic clock.
 */
#include "framework/time/PrecisionTimer.h"

#include "framework/time/MonotonicClock.h"

PrecisionTimer::PrecisionTimer() : mStart(nowNanoseconds()), mMark(mStart) {}

std::int64_t PrecisionTimer::restart() {
    mMark = nowNanoseconds();
    return mMark;
}

double PrecisionTimer::elapsedSeconds() const {
    const std::int64_t difference = nowNanoseconds() - mMark;
    if (difference <= 0) {
        return 0.0;
    }
    // The integer division cuts to whole microseconds: 1999 ns gives 0.000001 s.
    return static_cast<double>(difference / 1000) * 1e-6;
}

std::int64_t PrecisionTimer::nowNanoseconds() {
    return monotonicNanoseconds();
}
