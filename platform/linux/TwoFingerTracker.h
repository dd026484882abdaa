#pragma once

#include "Zava/Zava_Main/interfaces/TouchGesture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kivplatform {

/// Turns single finger events into two-finger gestures: phase 1 on the down
/// that makes two fingers, 2 on the up that leaves two, 0 on a move while
/// exactly two are down. One or three fingers make no gesture.
class TwoFingerTracker {
public:
    using FingerId = std::int64_t;

    /// Positions in window pixels, y down.
    std::optional<TouchGesture> down(FingerId finger, double x, double y);
    std::optional<TouchGesture> up(FingerId finger, double x, double y);
    std::optional<TouchGesture> move(FingerId finger, double x, double y);

    std::size_t fingerCount() const { return mFingers.size(); }

private:
    struct Finger {
        FingerId id;
        double x;
        double y;
    };

    Finger* find(FingerId finger);
    TouchGesture gesture(int phase) const;

    std::vector<Finger> mFingers;
};

}  // namespace kivplatform
