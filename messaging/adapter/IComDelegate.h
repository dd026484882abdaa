#pragma once

#include <string>

namespace zuz::com {

class IAbstractComAdapter;
class Message;

/// The receiver of every message an adapter takes in (the EFB client).
class IComDelegate {
public:
    virtual ~IComDelegate() = default;
    /// Called on the adapter's own receiving thread.
    virtual void onMessage(IAbstractComAdapter* sender, const Message& message) = 0;
    /// No adapter reports transport events yet.
    virtual void onComEvent(int event, const std::string& detail) {
        (void)event;
        (void)detail;
    }
};

}  // namespace zuz::com
