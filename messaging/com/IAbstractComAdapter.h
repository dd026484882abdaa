#pragma once

#include <string>

namespace zuz::com {

class Message;

/// The transport through which the EFB client sends and receives ground-service
/// messages. Implemented by the AMQP adapter and the ACARS adapter.
class IAbstractComAdapter {
public:
    /// Stops the adapter's threads before returning.
    virtual ~IAbstractComAdapter() = default;

    /// Sends the message as a request, or as a response when mIsResponse is set.
    /// May write the correlation id it used into the message. Failures are
    /// logged, not returned.
    virtual void PublishMessage(Message& message) = 0;
    /// Makes the adapter connect; may return before the connection exists.
    virtual void Connect() = 0;
    /// Makes the adapter disconnect; may return before it has happened.
    virtual void Disconnect() = 0;
    /// True when messages can be sent and received now.
    virtual bool isConnected() = 0;
    /// True while a connection is asked for and not yet there (coming up or being made again): what is
    /// requested meanwhile can wait for it. An adapter whose link cannot come says false.
    virtual bool isConnecting() { return false; }
    /// New login credentials, taken at the next connection.
    virtual void reconnectWith(const std::string& user, const std::string& password) = 0;
    /// Multi-line diagnostic text of a message with the adapter's meta data.
    virtual std::string describeMessage(const Message& message) = 0;
    /// Seconds after which the client gives up waiting for a response.
    virtual double responseTimeoutSeconds() = 0;
    /// The user id used when none is configured.
    virtual const std::string& defaultUserId() = 0;
    /// The adapter's user id.
    virtual const std::string& userId() = 0;
};

}  // namespace zuz::com
