/*
 * Merges a run of motions by reading ahead until an event does not fit or the source is empty. The
 * event read too far waits in mNext, and mDry remembers the empty answer, so the caller still gets
 * both in their order.
 */
#include "platform/linux/CoalescingEventSource.h"

namespace kivplatform {

bool CoalescingEventSource::mergeable(const SDL_MouseMotionEvent& earlier, const SDL_MouseMotionEvent& later) {
    return earlier.windowID == later.windowID && earlier.which == later.which && earlier.state == later.state;
}

bool CoalescingEventSource::poll(SDL_Event& event) {
    // A held event may itself be a motion; it then starts the next run.
    if (mNext) {
        event = *mNext;
        mNext.reset();
    } else if (mDry) {
        mDry = false;
        return false;
    } else if (!mSource.poll(event)) {
        return false;
    }
    if (event.type != SDL_MOUSEMOTION) {
        return true;
    }
    SDL_Event later{};
    while (mSource.poll(later)) {
        if (later.type != SDL_MOUSEMOTION || !mergeable(event.motion, later.motion)) {
            mNext = later;
            return true;
        }
        // Summed before the copy below overwrites them: moves of 3 and 4 come out as 7.
        const Sint32 xrel = event.motion.xrel + later.motion.xrel;
        const Sint32 yrel = event.motion.yrel + later.motion.yrel;
        event = later;
        event.motion.xrel = xrel;
        event.motion.yrel = yrel;
    }
    mDry = true;
    return true;
}

}  // namespace kivplatform
