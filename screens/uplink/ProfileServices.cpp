/*
 * Resolves the profiles manager and the notification manager through two replaceable functions and
 * ties a notification to an atomic flag. listen() returns a handle that unlisten() takes back,
 * with 0 standing for no registration.
 */
#include "screens/uplink/ProfileServices.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "services/dispatcher/IProfilesManager.h"

namespace Gui {

ProfileServices ProfileServices::global() {
    return ProfileServices{[] { return getProfilesManager(); }, [] { return getNotifications(); }};
}

std::shared_ptr<dispatcher::IProfilesManager> ProfileServices::profilesManager() const {
    return profiles ? profiles() : nullptr;
}

int ProfileServices::listen(const std::string& name, std::atomic<bool>& flag) const {
    zuz::INotificationManager* manager = notifications ? notifications() : nullptr;
    if (manager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("DRAW"), "unable to register " << name);
        return 0;
    }
    // The lambda keeps a reference to the flag, so the flag must outlive the registration; call
    // unlisten() with the same name and handle first.
    return manager->registerListener(name, [&flag](const std::string&, const std::string&) { flag.store(true); });
}

void ProfileServices::unlisten(const std::string& name, int handle) const {
    if (handle == 0) {
        return;
    }
    if (zuz::INotificationManager* manager = notifications ? notifications() : nullptr) {
        manager->unregister(name, handle);
    }
}

}  // namespace Gui
