#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace dispatcher {
class IProfilesManager;
}
namespace zuz {
class INotificationManager;
}

namespace Gui {

/// Where the profile widgets and the weather dialogs find the dispatcher's
/// profiles manager and the notifications it posts; by default the
/// process-wide ones, each looked up anew on every use.
struct ProfileServices {
    std::function<std::shared_ptr<dispatcher::IProfilesManager>()> profiles;
    std::function<zuz::INotificationManager*()> notifications;

    static ProfileServices global();

    /// None when there is no source or no manager.
    std::shared_ptr<dispatcher::IProfilesManager> profilesManager() const;
    /// The listener only sets the flag, as the manager posts while it holds its
    /// own lock; 0 (logged) without notifications.
    int listen(const std::string& name, std::atomic<bool>& flag) const;
    void unlisten(const std::string& name, int handle) const;
};

}  // namespace Gui
