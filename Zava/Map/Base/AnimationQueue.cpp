#include "Zava/Map/Base/AnimationQueue.h"

AnimationQueue::~AnimationQueue() {
    clear();
}

bool AnimationQueue::step(double seconds) {
    if (mClearing || mAnimations.empty()) {
        return false;
    }
    // The animation is held outside the list while it steps: a finished callback
    // may clear or refill the queue without deleting the object that runs it.
    std::unique_ptr<Animation> current = std::move(mAnimations.front());
    mAnimations.pop_front();
    const std::uint64_t generation = mGeneration;
    const bool running = current->step(seconds);
    if (running && generation == mGeneration) {
        mAnimations.push_front(std::move(current));
    }
    current.reset();
    if (mAnimations.empty()) {
        notifyFinished();
    }
    return !mAnimations.empty();
}

void AnimationQueue::add(std::unique_ptr<Animation> animation) {
    if (animation) {
        mAnimations.push_back(std::move(animation));
    }
}

void AnimationQueue::clear() {
    mClearing = true;
    ++mGeneration;
    // Moved out first: an animation's destructor must not see a half-emptied queue.
    std::deque<std::unique_ptr<Animation>> removed;
    removed.swap(mAnimations);
    removed.clear();
    mClearing = false;
}
