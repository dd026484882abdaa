/*
 * Keeps a list of the fingers that are down and makes a gesture only while exactly two are in it.
 * down, move and up look the finger up by id, store its position and build the gesture from the
 * list, which is in the order of touching.
 */
#include "platform/linux/TwoFingerTracker.h"

#include <algorithm>

namespace kivplatform {

namespace {

constexpr int PHASE_MOVED = 0;
constexpr int PHASE_DOWN = 1;
constexpr int PHASE_UP = 2;
// Finger ids come from the device; a broken one that never reports an up must
// not grow the list without bound.
constexpr std::size_t MAX_FINGERS = 10;

}  // namespace

// The pointer goes stale once mFingers grows or shrinks, so callers use it before they push or
// erase.
TwoFingerTracker::Finger* TwoFingerTracker::find(FingerId finger) {
    const auto it = std::find_if(mFingers.begin(), mFingers.end(), [&](const Finger& f) { return f.id == finger; });
    return it == mFingers.end() ? nullptr : &*it;
}

// Needs at least two entries, which the callers ensure by checking the size.
TouchGesture TwoFingerTracker::gesture(int phase) const {
    TouchGesture g;
    g.phase = phase;
    g.x1 = mFingers[0].x;
    g.y1 = mFingers[0].y;
    g.x2 = mFingers[1].x;
    g.y2 = mFingers[1].y;
    return g;
}

std::optional<TouchGesture> TwoFingerTracker::down(FingerId finger, double x, double y) {
    // A repeated down for a known id only moves that finger, so it adds no second entry.
    if (Finger* known = find(finger)) {
        known->x = x;
        known->y = y;
        return std::nullopt;
    }
    if (mFingers.size() >= MAX_FINGERS) {
        return std::nullopt;
    }
    mFingers.push_back({finger, x, y});
    return mFingers.size() == 2 ? std::optional(gesture(PHASE_DOWN)) : std::nullopt;
}

std::optional<TouchGesture> TwoFingerTracker::up(FingerId finger, double x, double y) {
    Finger* known = find(finger);
    if (known == nullptr) {
        return std::nullopt;
    }
    known->x = x;
    known->y = y;
    std::optional<TouchGesture> result;
    // Built before the erase, while both positions are still there. With three fingers down, the
    // first up gives nothing and the next one gives phase 2.
    if (mFingers.size() == 2) {
        result = gesture(PHASE_UP);
    }
    std::erase_if(mFingers, [&](const Finger& f) { return f.id == finger; });
    return result;
}

std::optional<TouchGesture> TwoFingerTracker::move(FingerId finger, double x, double y) {
    Finger* known = find(finger);
    if (known == nullptr) {
        return std::nullopt;
    }
    known->x = x;
    known->y = y;
    return mFingers.size() == 2 ? std::optional(gesture(PHASE_MOVED)) : std::nullopt;
}

}  // namespace kivplatform
