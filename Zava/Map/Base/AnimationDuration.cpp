#include "Zava/Map/Base/AnimationDuration.h"

#include <algorithm>

bool AnimationDuration::step(double seconds) {
    mElapsed += seconds;
    // Without a length there is nothing to spread over: the first step is the last (0 / 0 is no progress).
    const double share = mDuration > 0.0 ? mElapsed / mDuration : 1.0;
    mRunning = share < 1.0;
    double progress = std::min(share, 1.0);
    if (mReverse) {
        progress = 1.0 - progress;
    }
    if (mEasing == EASING_OUT) {
        progress = 2.0 * progress - progress * progress;
    }
    apply(progress);
    if (!isRunning()) {
        notifyFinished();
    }
    return mRunning;
}

void AnimationDuration::setDuration(double seconds) {
    mDuration = std::max(seconds, 0.0);
}
