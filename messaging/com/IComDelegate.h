#pragma once

#include <string>

namespace zuz::com {

class IAbstractComAdapter;
class Message;

/// Receiver of every message an adapter takes in (the EFB client).
class IComDelegate {
public:
    virtual ~IComDelegate() = default;

    /// Called on the adapter's receiving thread; the message is valid only during the call.
    virtual void onMessage(IAbstractComAdapter* sender, const Message& message) = 0;
    /// Reserved for adapter events; no adapter calls it.
    virtual void onComEvent(int eventId, const std::string& eventData) = 0;
};

}  // namespace zuz::com
