#pragma once

#include <string>

namespace zuz::com {

class IAbstractComAdapter;
class Message;

/// What an adapter that learns the fate of a publication after PublishMessage
/// returned reports through onComEvent, with the publication's correlation id.
enum ComEvent : int {
    /// The broker took the publication (or a reply to the request came).
    COM_EVENT_DELIVERED = 1,
    /// The publication went out but its connection ended before the broker confirmed
    /// it: it may be lost with the connection.
    COM_EVENT_NOT_DELIVERED = 2,
    /// The publication went out over a working connection and the broker returned
    /// it: no queue takes messages of its kind. Not delivered, for another cause.
    COM_EVENT_NOT_ROUTED = 3,
    /// The broker refused (nacked) the publication over a working connection: a
    /// full queue set to reject publishes, a queue that lost its majority.
    COM_EVENT_REFUSED = 4,
    /// The broker did not confirm the publication before it expired, the
    /// connection still up.
    COM_EVENT_NOT_CONFIRMED = 5,
};

/// Receiver of every message an adapter takes in (the EFB client).
class IComDelegate {
public:
    virtual ~IComDelegate() = default;

    /// Called on the adapter's receiving thread; the message is valid only during the call.
    virtual void onMessage(IAbstractComAdapter* sender, const Message& message) = 0;
    /// An adapter event (ComEvent), on an adapter thread; the outcome of a publication
    /// may come before the PublishMessage that made it has returned.
    virtual void onComEvent(int eventId, const std::string& eventData) = 0;
};

}  // namespace zuz::com
