#pragma once

#include "messaging/amqp/RepeatedFailureLog.h"
#include "messaging/amqp/RepeatedFailureLogs.h"

#include <string>

namespace zuz {
class INotificationManager;
}

namespace zuz::com {

/// Tells the program about the broker connection through the "Connection"
/// notification (or the configured event type).
class AMQPEventHandler {
public:
    explicit AMQPEventHandler(std::string name);
    virtual ~AMQPEventHandler() = default;

    void setNotificationManager(INotificationManager* manager) { mNotificationManager = manager; }
    void setEventType(const std::string& eventType) { mEventType = eventType; }
    const std::string& eventType() const { return mEventType; }

    void reportInit();
    void reportEstablished(const std::string& host, int port, const std::string& virtualHost);
    void reportLost();
    void reportRefused();
    /// `reason` says what went wrong and where (host and port, never credentials); empty when unknown.
    void reportFailed(const std::string& reason = {});
    void reportConflict();
    /// A message of the type could not go out for want of a connection; repeats of
    /// one type are folded until the connection is established again.
    void reportNotSent(const std::string& typeText);
    /// Attempts keep failing: their progress lines stay out of the log until one succeeds.
    bool isFailing() const { return mFailures.isFailing(); }

private:
    void post(const char* content);

    std::string mName;
    INotificationManager* mNotificationManager = nullptr;
    std::string mEventType = "Connection";
    RepeatedFailureLog mFailures;
    RepeatedFailureLogs mNotSent;
};

}  // namespace zuz::com
