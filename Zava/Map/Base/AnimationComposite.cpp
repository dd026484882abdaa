#include "Zava/Map/Base/AnimationComposite.h"

bool AnimationComposite::step(double seconds) {
    if (mAnimations.empty()) {
        return false;
    }
    // Each animation is held outside the list while it steps, so that a finished
    // callback adding to the composite cannot move it away; added ones start next step.
    std::vector<std::unique_ptr<Animation>> stepping;
    stepping.swap(mAnimations);
    std::vector<std::unique_ptr<Animation>> stillRunning;
    for (std::unique_ptr<Animation>& animation : stepping) {
        if (animation->step(seconds)) {
            stillRunning.push_back(std::move(animation));
        }
        animation.reset();
    }
    for (std::unique_ptr<Animation>& added : mAnimations) {
        stillRunning.push_back(std::move(added));
    }
    mAnimations.swap(stillRunning);
    if (mAnimations.empty()) {
        notifyFinished();
    }
    return !mAnimations.empty();
}

void AnimationComposite::add(std::unique_ptr<Animation> animation) {
    if (animation) {
        mAnimations.push_back(std::move(animation));
    }
}
