/*
 * Steps a progress value towards 1; the step that reaches 1 still returns true.
 */
#include "Zava/Map/Base/AdvanceProgress.h"

#include <algorithm>

bool advanceProgress(double seconds, float rate, float& progress) {
    if (progress >= 1.0f) {
        return false;
    }
    progress = std::min(static_cast<float>(progress + seconds * rate), 1.0f);
    return true;
}
