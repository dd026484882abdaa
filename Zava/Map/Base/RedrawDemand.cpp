/*
 * Keeps one redraw level for the process, which requests raise and expiry drops back to 0.
 */
#include "Zava/Map/Base/RedrawDemand.h"

#include "framework/time/MonotonicClock.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<RedrawDemand> gInstance;
}  // namespace

RedrawDemand& RedrawDemand::instance() {
    if (!gInstance) {
        gInstance.reset(new RedrawDemand());
    }
    return *gInstance;
}

void RedrawDemand::destroyInstance() {
    gInstance.reset();
}

void RedrawDemand::request(int level) {
    if (level > 0) {
        mLastRequest = monotonicMilliseconds();
    }
    // A weaker request leaves a stronger level standing, yet restarts the hold time for it.
    mLevel = std::max(mLevel, level);
}

void RedrawDemand::expire() {
    if (monotonicMilliseconds() - mLastRequest > HOLD_MILLISECONDS) {
        mLevel = 0;
    }
}
