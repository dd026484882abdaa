/*
 * Blends two offsets by the animation's progress and scrolls the profile there, dropping the
 * fraction of a pixel.
 */
#include "Zava/Map/AnimationVPMove.h"

#include "Zava/Map/IProfileScroll.h"

AnimationVPMove::AnimationVPMove(double from, double to, IProfileScroll& profile)
    : mFrom(from), mTo(to), mProfile(profile) {}

void AnimationVPMove::apply(double progress) {
    mProfile.setUserScroll(static_cast<int>((1.0 - progress) * mFrom + progress * mTo));
}
