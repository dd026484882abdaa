#pragma once

#include "Zava/Map/Base/Animation.h"

/// An animation of fixed length: the elapsed share of the duration becomes a
/// progress between 0 and 1, optionally reversed and eased out, which the
/// subclass applies.
class AnimationDuration : public Animation {
public:
    static constexpr int EASING_LINEAR = 0;
    static constexpr int EASING_OUT = 1;

    bool step(double seconds) override;
    bool isRunning() const override { return mRunning; }

    /// Negative durations become 0: such an animation ends at its first step.
    void setDuration(double seconds);
    /// Progress runs from 1 to 0.
    void setReverse(bool reverse) { mReverse = reverse; }
    void setEasing(int easing) { mEasing = easing; }

    double getDuration() const { return mDuration; }
    double getElapsed() const { return mElapsed; }

protected:
    /// Shows the state at progress p (0 to 1, already shaped).
    virtual void apply(double progress) = 0;

private:
    double mDuration = 0.0;
    double mElapsed = 0.0;
    bool mRunning = false;
    bool mReverse = false;
    int mEasing = EASING_LINEAR;
};
