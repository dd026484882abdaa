#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "framework/notifications/INotificationManager.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace zuz {

/// Delivers notifications synchronously on the notifying thread. In blocking
/// mode (the default) the recursive mutex is held while listeners run, so
/// deliveries are serialised across threads while a listener may still
/// register, unregister or notify on its own thread.
class NotificationManager final : public INotificationManager {
public:
    enum Mode : int { MODE_BLOCKING = 0, MODE_NONBLOCKING = 1 };

    NotificationManager() = default;
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;
    ~NotificationManager() override = default;

    int registerListener(const std::string& name, const Callback& callback) override;
    void unregister(const std::string& name, int handle) override;
    bool notify(const std::string& type, const std::string& content) override;

    /// "blocking" or "nonblocking", compared exactly; any other text changes nothing.
    void setMode(const std::string& mode);
    int mode() const;
    /// Takes `mode` from the properties; a null pointer does nothing.
    void loadConfiguration(const ServiceProperties* properties);

private:
    using HandleMap = std::map<int, Callback>;

    std::map<std::string, HandleMap> mListeners;
    mutable std::recursive_mutex mMutex;
    int mHandleCounter = 0;
    // Atomic because the first diagnostic line reads it before the lock is taken.
    std::atomic<int> mMode{MODE_BLOCKING};
};

}  // namespace zuz
