#pragma once

#include "Zava/Map/Base/Animation.h"

#include <memory>
#include <vector>

/// Runs its animations side by side; it ends with the longest of them.
class AnimationComposite : public Animation {
public:
    AnimationComposite() = default;
    AnimationComposite(const AnimationComposite&) = delete;
    AnimationComposite& operator=(const AnimationComposite&) = delete;

    bool step(double seconds) override;
    bool isRunning() const override { return !mAnimations.empty(); }

    /// Appends the animation; the composite owns it.
    void add(std::unique_ptr<Animation> animation);
    std::size_t size() const { return mAnimations.size(); }

private:
    std::vector<std::unique_ptr<Animation>> mAnimations;
};
