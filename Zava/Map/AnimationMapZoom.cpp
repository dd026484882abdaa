/*
 * Turns the progress of a timed animation into a zoom between two levels, set through the
 * controller.
 */
#include "Zava/Map/AnimationMapZoom.h"

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

AnimationMapZoom::AnimationMapZoom(double from, double to, ApplicationDelegate& controller)
    : mFrom(from), mTo(to), mController(controller) {}

void AnimationMapZoom::apply(double progress) {
    mController.SetZoom((1.0 - progress) * mFrom + progress * mTo, true, false);
}
