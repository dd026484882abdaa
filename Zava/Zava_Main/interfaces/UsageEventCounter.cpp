/*
 * Counts occurrences and passes the total to a callback, at each occurrence with a zero interval
 * or from tick() once enough seconds have added up; a negative interval counts without reporting.
 */
#include "Zava/Zava_Main/interfaces/UsageEventCounter.h"

#include "framework/time/CurrentTime.h"

#include <utility>

UsageEventCounter::UsageEventCounter(std::int32_t intervalMinutes, Report report)
    : mIntervalSeconds(intervalMinutes * 60), mReport(std::move(report)), mLastTick(currentTime()) {}

void UsageEventCounter::occurred() {
    ++mCount;
    if (mIntervalSeconds == 0) {
        report();
    }
}

void UsageEventCounter::tick() {
    if (mIntervalSeconds <= 0) {
        return;
    }
    const std::int64_t now = currentTime();
    mElapsedSeconds += static_cast<std::int32_t>(now - mLastTick);
    if (mElapsedSeconds >= mIntervalSeconds) {
        report();
    }
    mLastTick = now;
}

void UsageEventCounter::report() {
    if (mReport) {
        mReport(mCount);
    }
    // Seconds beyond the interval are not carried over: with 60 set and 75 elapsed, the next
    // period starts at 0.
    mElapsedSeconds = 0;
    mCount = 0;
}
