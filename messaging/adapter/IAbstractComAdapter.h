#pragma once

#include <string>

namespace zuz::com {

class Message;

/// A transport that carries the EFB client's messages to the ground service
/// and back (AMQP broker or aircraft ACARS link).
class IAbstractComAdapter {
public:
    /// Stops the adapter's threads before returning.
    virtual ~IAbstractComAdapter() = default;

    /// Sends a request, or a response when the message says so; may write the
    /// correlation id it used into the message. Failures are logged.
    virtual void PublishMessage(Message& message) = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    /// True when messages can be sent and received now.
    virtual bool isConnected() = 0;
    virtual void reconnectWith(const std::string& user, const std::string& password) = 0;
    /// Multi-line diagnostic text of a message.
    virtual std::string describeMessage(const Message& message) = 0;
    /// Seconds after which the client gives up waiting for a response.
    virtual double responseTimeoutSeconds() = 0;
    virtual const std::string& defaultUserId() = 0;
    virtual const std::string& userId() = 0;
};

}  // namespace zuz::com
