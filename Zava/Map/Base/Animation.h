#pragma once

#include <functional>

/// Something that changes with time and is stepped once a frame with the
/// seconds elapsed since the previous frame. Queues and composites own the
/// animations added to them. GUI thread only.
class Animation {
public:
    using FinishedCallback = std::function<void()>;

    virtual ~Animation() = default;
    /// Advances by seconds; false once the animation has ended.
    virtual bool step(double seconds) = 0;
    virtual bool isRunning() const = 0;

    /// Called by the step that ends the animation; empty by default.
    void setFinishedCallback(FinishedCallback callback) { mOnFinished = std::move(callback); }

protected:
    /// Runs the finished callback when one is set.
    void notifyFinished();

private:
    FinishedCallback mOnFinished;
};
