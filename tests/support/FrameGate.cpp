/*
 * Counts frames and wakes the threads that wait on the count.
 */
#include "tests/support/FrameGate.h"

namespace kivtest {

void FrameGate::beginFrame() {
    ++mBegun;
    mBegun.notify_all();
}

void FrameGate::awaitFrameAfter(int seen) const {
    for (int now = mBegun.load(); now <= seen; now = mBegun.load()) {
        // Returns at once if the count has already left now, so no frame is missed.
        mBegun.wait(now);
    }
}

}  // namespace kivtest
