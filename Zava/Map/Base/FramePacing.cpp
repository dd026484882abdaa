/*
 * Decides at each call whether a frame is due, from the redraw level and the time since the last
 * frame.
 */
#include "Zava/Map/Base/FramePacing.h"

#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/time/MonotonicClock.h"

namespace {

constexpr double NANOSECONDS_PER_SECOND = 1e9;

}  // namespace

FramePacing::FramePacing() : mMark(monotonicNanoseconds()) {}

std::optional<double> FramePacing::takeDueFrame() {
    const std::int64_t now = monotonicNanoseconds();
    const double elapsed = static_cast<double>(now - mMark) / NANOSECONDS_PER_SECOND;
    RedrawDemand& demand = RedrawDemand::instance();
    if (demand.getLevel() <= 0 && elapsed <= IDLE_PERIOD_SECONDS) {
        return std::nullopt;
    }
    mMark = now;
    // Expiry comes after the level was read, so it can only affect later frames.
    demand.expire();
    return elapsed;
}
