#pragma once

#include <functional>
#include <string>

namespace zuz {

/// The broadcast channel of named notifications (a type text and a content text).
class INotificationManager {
public:
    /// Called with (type, content) on the notifying thread.
    using Callback = std::function<void(const std::string& type, const std::string& content)>;

    /// Returns the handle with which the listener later unregisters.
    virtual int registerListener(const std::string& name, const Callback& callback) = 0;
    virtual void unregister(const std::string& name, int handle) = 0;
    /// True when at least one non-empty callback was called.
    virtual bool notify(const std::string& type, const std::string& content) = 0;
    virtual ~INotificationManager() = default;
};

}  // namespace zuz
