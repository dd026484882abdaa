#pragma once

#include <cstdint>

/// The process-wide request to keep drawing frames: while its level is above 0
/// the main loop draws at every pass instead of every 0.15 s. A request lasts
/// until more than 500 ms have passed since the last one. Time is read from the
/// monotonic clock (MonotonicClock.h) in milliseconds. GUI thread only.
class RedrawDemand {
public:
    /// The level every caller asks for.
    static constexpr int STANDARD_LEVEL = 2;
    /// How long a request lasts.
    static constexpr std::int64_t HOLD_MILLISECONDS = 500;

    /// The record, created on first use.
    static RedrawDemand& instance();
    /// Deletes the record; the next instance() starts afresh.
    static void destroyInstance();

    /// A level above 0 restarts the hold time; the level only ever rises here.
    void request(int level);
    int getLevel() const { return mLevel; }
    /// Drops the level to 0 once strictly more than the hold time has passed.
    void expire();
    std::int64_t getLastRequest() const { return mLastRequest; }

private:
    RedrawDemand() = default;

    int mLevel = 0;
    std::int64_t mLastRequest = 0;
};
