/*
 * Reaches the shared services through Services::existingInstance() and checks each link of the
 * chain, logging the one that is missing and returning null. The customization queries, the mode
 * functions included, all pass through getCustomizationManager(), so a replacement set there
 * governs them too. Profiles are reached through the dispatcher manager, and listeners through the
 * notification manager. The flight identity is kept apart from these, as four text keys in the
 * application state.
 */
#include "Zava/Zava_Main/ApplicationGlobals.h"

#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/payloads/FlightRecords.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/FeatureKeys.h"
#include "services/dispatcher/DispatcherManager.h"

#include <atomic>

namespace {

using zuz::modules::CORE;
using zuz::modules::DRAW;

// Shared by loading and saving; with a different name, identities already stored would no longer
// be found.
const std::string kFlightSection = "Flight";

void logError(zuz::ModuleId module, const std::string& text) {
    ZUZ_LOG(zuz::LOG_ERROR, module, text);
}

// Not owned: nothing here deletes it, so the object must outlive its time as the replacement.
// Atomic, as it may be set on one thread while another queries.
std::atomic<zuz::ICustomizationManager*> customizationReplacement{nullptr};

}  // namespace

void setCustomizationManagerReplacement(zuz::ICustomizationManager* manager) {
    customizationReplacement.store(manager);
}

zuz::ICustomizationManager* getCustomizationManager() {
    // Loaded once into a local, so a reset on another thread between the test and the return
    // cannot turn the result into null. A replacement skips the initialisation check below.
    if (zuz::ICustomizationManager* replacement = customizationReplacement.load()) {
        return replacement;
    }
    Services* services = Services::existingInstance();
    if (services == nullptr) {
        logError(DRAW, "getCustomizationBool(): EfbServices::Instance() is nullptr");
        return nullptr;
    }
    zuz::CustomizationManager* manager = services->getCustomizationManager();
    if (manager == nullptr) {
        logError(DRAW, "getCustomizationBool(): GetCustomizationManager() is nullptr");
        return nullptr;
    }
    // A manager that exists but is not yet initialised counts as absent, so the queries answer
    // false or empty text until it is ready.
    if (!manager->IsInitialized()) {
        logError(DRAW, "getCustomizationBool(): customization manager is not initialized");
        return nullptr;
    }
    return manager;
}

bool getCustomizationBool(const std::string& key) {
    zuz::ICustomizationManager* manager = getCustomizationManager();
    // False can mean a feature that is off or a manager that is missing; only the log tells them
    // apart.
    return manager != nullptr && manager->QueryBool(key);
}

std::string getCustomizationString(const std::string& key) {
    zuz::ICustomizationManager* manager = getCustomizationManager();
    return manager != nullptr ? manager->QueryString(key) : std::string();
}

bool isPilotMode() {
    // The comparison is exact: "Pilot" gives false, and so does the empty text returned without a
    // manager.
    return getCustomizationString(zuz::featureKeyDispatchMode()) == "pilot";
}

bool applyCustomizationMode() {
    // Must come before isDispatcherMode(), which reads the text stored here. Without a manager the
    // empty text is stored, replacing the earlier mode.
    setApplicationModeText(getCustomizationString(zuz::featureKeyDispatchMode()));
    return isDispatcherMode();
}

dispatcher::IDispatcherManager* getDispatcherManager() {
    Services* services = Services::existingInstance();
    if (services == nullptr) {
        logError(CORE, "EfbServices instance not initialized");
        return nullptr;
    }
    dispatcher::IDispatcherManager* manager = services->getDispatcherManager();
    if (manager == nullptr) {
        logError(CORE, "DispatcherManager not initialized");
    }
    return manager;
}

std::shared_ptr<dispatcher::IProfilesManager> getProfilesManager() {
    dispatcher::IDispatcherManager* manager = getDispatcherManager();
    // No log entry here, since getDispatcherManager() has already logged which link was missing.
    if (manager == nullptr) {
        return nullptr;
    }
    std::shared_ptr<dispatcher::IProfilesManager> profiles = manager->getProfilesManager();
    if (!profiles) {
        logError(CORE, "ProfilesManager (DispatcherManager) not initialized");
    }
    return profiles;
}

zuz::INotificationManager* getNotifications() {
    Services* services = Services::existingInstance();
    if (services == nullptr) {
        logError(CORE, "getNotifications(): EfbServices::Instance() is nullptr");
        return nullptr;
    }
    zuz::INotificationManager* notifications = services->getNotificationManager();
    if (notifications == nullptr) {
        logError(CORE, "getNotifications(): GetNotificationInterface() is nullptr");
    }
    return notifications;
}

int registerNotification(const std::string& name, const zuz::INotificationManager::Callback& listener) {
    zuz::INotificationManager* notifications = getNotifications();
    if (notifications == nullptr) {
        // Follows the entry from getNotifications(), which gives the cause; this one adds which
        // listener was lost.
        logError(CORE, "registerNotification(): unable to register " + name);
        return 0;
    }
    return notifications->registerListener(name, listener);
}

// The manager is looked up again rather than remembered from registration, so when the services
// are already gone this only logs. Pass the same name that the handle was registered under.
void unregisterNotification(const std::string& name, int handle) {
    zuz::INotificationManager* notifications = getNotifications();
    if (notifications == nullptr) {
        logError(CORE, "unregisterNotification(): unable to unregister " + name);
        return;
    }
    notifications->unregister(name, handle);
}

zuz::com::UniqueFlight loadFlightIdentity() {
    return loadFlightIdentity(*getAppConfigManager());
}

// The four reads are independent and their results are not checked, so a partly stored section
// gives a partly filled identity without any error.
zuz::com::UniqueFlight loadFlightIdentity(const zuz::IConfigManager& state) {
    zuz::com::UniqueFlight flight;
    state.getString("ID", flight.FlightID, kFlightSection);
    state.getString("Date", flight.DepartureDate, kFlightSection);
    state.getString("Time", flight.DepartureTime, kFlightSection);
    state.getString("Airport", flight.DepartureAirport, kFlightSection);
    return flight;
}

void saveFlightIdentity(const zuz::com::UniqueFlight& flight) {
    saveFlightIdentity(*getAppConfigManager(), flight);
}

// The key names must stay the same as in loadFlightIdentity(). Empty fields are passed on like the
// others.
void saveFlightIdentity(zuz::IConfigManager& state, const zuz::com::UniqueFlight& flight) {
    state.setString("ID", flight.FlightID, kFlightSection);
    state.setString("Date", flight.DepartureDate, kFlightSection);
    state.setString("Time", flight.DepartureTime, kFlightSection);
    state.setString("Airport", flight.DepartureAirport, kFlightSection);
}
