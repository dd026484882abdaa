#pragma once

#include "platform/linux/IEventSource.h"

#include <optional>

namespace kivplatform {

/// Another event source whose runs of pointer motion come out as one motion each: a drag under
/// a real X server delivers several motions a frame, and each one would move the map and refresh
/// its layers again. A run is merged only while pointer, window and buttons stay the same, so
/// presses and releases keep their place and position; the merged motion carries the run's last
/// position, its summed relative moves and its last time stamp.
class CoalescingEventSource final : public IEventSource {
public:
    explicit CoalescingEventSource(IEventSource& source) : mSource(source) {}

    bool poll(SDL_Event& event) override;
    void waitFor(int milliseconds) override { mSource.waitFor(milliseconds); }

    /// Whether the later motion may stand in for the earlier one.
    static bool mergeable(const SDL_MouseMotionEvent& earlier, const SDL_MouseMotionEvent& later);

private:
    IEventSource& mSource;
    /// Taken while looking past a run, handed out next.
    std::optional<SDL_Event> mNext;
    /// The source ran dry while looking past a run: the next poll answers none, as it would have.
    bool mDry = false;
};

}  // namespace kivplatform
