#pragma once

#include "framework/notifications/INotificationManager.h"

#include <memory>
#include <string>

namespace zuz {
class ICustomizationManager;
class IConfigManager;
}  // namespace zuz

namespace zuz::com {
struct UniqueFlight;
}

namespace dispatcher {
class IDispatcherManager;
class IProfilesManager;
}  // namespace dispatcher

// Guarded access to the services that the screens and the application core
// share. Each call reads the process-wide services anew, keeps nothing, logs
// what is missing and never throws; none of them builds the services.

/// The customization manager when the services have one and it is initialised;
/// the replacement instead while one is set.
zuz::ICustomizationManager* getCustomizationManager();
/// Answers every customization query below in place of the services' manager;
/// none restores the services' one. Lets the screens be tested without the services.
void setCustomizationManagerReplacement(zuz::ICustomizationManager* manager);
/// The boolean feature; false without a customization manager.
bool getCustomizationBool(const std::string& key);
/// The text feature; empty without a customization manager.
std::string getCustomizationString(const std::string& key);

/// The customization's "dispatch.mode" is exactly "pilot".
bool isPilotMode();
/// Copies the customization's "dispatch.mode" into the process-wide mode text
/// that isDispatcherMode() reads, so the toolkit and the map see the same mode.
/// Called at start and whenever the customization changes; returns
/// isDispatcherMode().
bool applyCustomizationMode();

dispatcher::IDispatcherManager* getDispatcherManager();
/// The dispatcher manager's profiles manager; shared, as the dispatcher manager may replace it.
std::shared_ptr<dispatcher::IProfilesManager> getProfilesManager();
zuz::INotificationManager* getNotifications();

/// The handle for unregisterNotification; 0 without a notification manager.
int registerNotification(const std::string& name, const zuz::INotificationManager::Callback& listener);
void unregisterNotification(const std::string& name, int handle);

/// The flight identity in section "Flight" of the application state ("ID",
/// "Date", "Time", "Airport"); a missing key leaves its text empty.
zuz::com::UniqueFlight loadFlightIdentity();
zuz::com::UniqueFlight loadFlightIdentity(const zuz::IConfigManager& state);
/// Writes the four keys; the application state saves them with the rest.
void saveFlightIdentity(const zuz::com::UniqueFlight& flight);
void saveFlightIdentity(zuz::IConfigManager& state, const zuz::com::UniqueFlight& flight);
