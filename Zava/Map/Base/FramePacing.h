#pragma once

#include <cstdint>
#include <optional>

/// When the application's next frame is due: at once while something demands
/// redrawing (RedrawDemand), otherwise once more than 0.15 s have passed since
/// the last one. Time comes from the monotonic clock. GUI thread only.
class FramePacing {
public:
    static constexpr double IDLE_PERIOD_SECONDS = 0.15;

    FramePacing();

    /// The seconds since the last frame when a frame is due now: the mark moves
    /// to now and an old redraw demand expires. None while no frame is due.
    std::optional<double> takeDueFrame();

private:
    std::int64_t mMark;
};
