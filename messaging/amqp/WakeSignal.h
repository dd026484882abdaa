#pragma once

namespace zuz::com {

/// Lets one thread end another's poll early: an eventfd that reads as ready
/// from raise until clear, however often it was raised.
class WakeSignal {
public:
    /// Throws std::system_error when the system has no descriptor to spare.
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void raise();
    void clear();
    /// The descriptor to poll for input.
    int fd() const { return mFd; }

private:
    int mFd = -1;
};

}  // namespace zuz::com
