/*
 * Lets an animation report its end to whoever set a callback.
 */
#include "Zava/Map/Base/Animation.h"

void Animation::notifyFinished() {
    if (mOnFinished) {
        mOnFinished();
    }
}
