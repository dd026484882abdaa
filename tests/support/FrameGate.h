#pragma once

#include <atomic>

namespace kivtest {

/// Lets a test's service threads wait for the GUI loop's frames, so that draws and the
/// threads' calls interleave however the threads are scheduled: a thread that waits for
/// a frame begun after the one it saw last has seen the GUI thread draw while it ran.
class FrameGate {
public:
    /// Called by the GUI loop as each frame begins.
    void beginFrame();
    /// The number of frames begun so far.
    int framesBegun() const { return mBegun.load(); }
    /// Blocks until a frame after the `seen`-th has begun.
    void awaitFrameAfter(int seen) const;
    /// Blocks until a frame after the last one begun has begun.
    void awaitNextFrame() const { awaitFrameAfter(framesBegun()); }

private:
    std::atomic<int> mBegun{0};
};

}  // namespace kivtest
