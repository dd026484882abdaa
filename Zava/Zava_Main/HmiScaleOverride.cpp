#include "Zava/Zava_Main/HmiScaleOverride.h"

namespace {

/// The dispatcher works at a desk display, farther away than a cockpit tablet.
constexpr double DISPATCHER_SCALE = 1.4;

}  // namespace

std::optional<double> hmiScaleFactor(bool dispatcherMode, double overrideHmiScale) {
    std::optional<double> factor;
    if (dispatcherMode) {
        factor = DISPATCHER_SCALE;
    }
    if (overrideHmiScale > 0.0) {
        factor = 1.0 / overrideHmiScale;
    }
    return factor;
}
