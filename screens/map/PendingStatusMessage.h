#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace Gui {

/// A status message handed from any thread to the GUI thread: the last one
/// posted wins and is taken once.
class PendingStatusMessage {
public:
    struct Message {
        bool on = false;
        std::string text;
    };

    /// Any thread.
    void post(bool on, const std::string& text);
    /// Any thread; a cheap look without the lock.
    bool isPending() const { return mPending.load(); }
    /// The message posted last, if any came since the last take.
    std::optional<Message> take();

private:
    std::mutex mMutex;
    Message mMessage;
    std::atomic<bool> mPending = false;
};

}  // namespace Gui
