#pragma once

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
    void reportFailed();
    void reportConflict();

private:
    void post(const char* content);

    std::string mName;
    INotificationManager* mNotificationManager = nullptr;
    std::string mEventType = "Connection";
};

}  // namespace zuz::com
