#pragma once

#include "Zava/Map/Base/Animation.h"

#include <cstdint>
#include <deque>
#include <memory>

/// Runs its animations one after another: only the first is stepped, and the
/// next one starts at the step after the first has ended.
class AnimationQueue : public Animation {
public:
    AnimationQueue() = default;
    ~AnimationQueue() override;
    AnimationQueue(const AnimationQueue&) = delete;
    AnimationQueue& operator=(const AnimationQueue&) = delete;

    bool step(double seconds) override;
    bool isRunning() const override { return !mAnimations.empty(); }

    /// Appends the animation at the end; the queue owns it.
    void add(std::unique_ptr<Animation> animation);
    /// Deletes every queued animation.
    void clear();
    std::size_t size() const { return mAnimations.size(); }

private:
    bool mClearing = false;
    /// Counts clears, so that a step sees when a callback cleared the queue under it.
    std::uint64_t mGeneration = 0;
    std::deque<std::unique_ptr<Animation>> mAnimations;
};
