/*
 * Keeps a working copy of the active weather profile and pushes it to the map, the flight manager
 * and the observers. Notifications and flight-manager events only raise atomic flags, which
 * update() takes in a fixed order: aircraft set, stored selection, active profile. A reload
 * replaces the copy first and then applies products, flights and the periodic setting from it. In
 * the other direction, flag changes in the flight manager flow back into the copy's aircraft set.
 */
#include "Zava/Zava_Main/DispatcherController.h"

#include "Zava/Map/services/IMapProductControl.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/config/IConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "services/dispatcher/IProfilesManager.h"
#include "weather/records/WxProductCatalogue.h"

#include <map>
#include <utility>
#include <vector>

namespace {
using zuz::modules::CORE;
}  // namespace

DispatcherController::Sources DispatcherController::globalSources() {
    return Sources{[] { return getProfilesManager(); }, [] { return getNotifications(); },
                   [] { return static_cast<zuz::IConfigManager*>(getAppConfigManager()); },
                   [] { return ApplicationDelegate::getInstance(); }};
}

DispatcherController::DispatcherController(Sources sources) : mSources(std::move(sources)) {
    mActiveProfileHandle = listen(kActiveProfileNotification, mActiveProfileChanged);
    mProfileListHandle = listen(kProfileListNotification, mProfileListChanged);
}

// The flight manager holds a pointer to this object and the listeners hold references to its
// flags, so both ties are cut here. A flight manager that goes away earlier must first be replaced
// through setFlightManager().
DispatcherController::~DispatcherController() {
    if (mFlightManager != nullptr) {
        mFlightManager->removeObserver(this);
    }
    zuz::INotificationManager* const notifications = mSources.notifications ? mSources.notifications() : nullptr;
    if (notifications != nullptr) {
        notifications->unregister(kActiveProfileNotification, mActiveProfileHandle);
        notifications->unregister(kProfileListNotification, mProfileListHandle);
    }
}

// The listener keeps a reference to the flag, so the returned handle is needed to unregister it
// before the flag is gone. Without a notification service the handle is 0 and only the flag's
// initial true value triggers its work.
int DispatcherController::listen(const char* name, std::atomic<bool>& flag) {
    zuz::INotificationManager* const notifications = mSources.notifications ? mSources.notifications() : nullptr;
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "DispatcherController: unable to register " << name);
        return 0;
    }
    // Posted on the profiles manager's threads, often under its lock: only mark.
    return notifications->registerListener(name, [&flag](const std::string&, const std::string&) { flag = true; });
}

void DispatcherController::setFlightManager(FlightManager* flightManager) {
    // Passing the current manager again neither removes nor adds the observer, so the registration
    // is not doubled.
    if (mFlightManager != nullptr && mFlightManager != flightManager) {
        mFlightManager->removeObserver(this);
    }
    if (flightManager != nullptr && flightManager != mFlightManager) {
        flightManager->addObserver(this);
    }
    mFlightManager = flightManager;
}

// Also reached from applyFlights() when it changes a flag. As update() takes this mark first, the
// rebuild then follows in the next pass.
void DispatcherController::flightNumberProfileChanged(const std::string&) {
    mProfileFlightsChanged = true;
}

void DispatcherController::update() {
    // Each flag is cleared before its work, so an event during the work is seen next pass.
    if (mProfileFlightsChanged.exchange(false)) {
        rebuildAircraftSet();
    }
    // Making the stored selection active raises the active-profile flag, so it loads in this pass.
    if (mProfileListChanged.exchange(false)) {
        restoreSelection();
    }
    if (mActiveProfileChanged.exchange(false)) {
        reloadActiveProfile();
    }
    if (mFlightManager != nullptr) {
        mFlightManager->periodicCheck();
    }
}

// Derives the profile's aircraft from the flags of the flight numbers. When several numbers share
// one aircraft, the number that findFlightNumberOfFlightId() returns decides for all of them.
// Without flight-plan numbers the old set is kept.
void DispatcherController::rebuildAircraftSet() {
    flight::IFlightPlanNumbers* const numbers =
        mFlightManager != nullptr ? mFlightManager->getFlightPlanNumbers() : nullptr;
    if (numbers == nullptr) {
        return;
    }
    mProfile.aircrafts.clear();
    std::map<std::string, FlightPlanEntry> entries;
    numbers->getFlightPlanEntries(entries);
    for (const auto& [number, entry] : entries) {
        const std::string& flightId = entry.uniqueFlight.FlightID;
        if (mFlightManager->isFlightNumberInProfile(mFlightManager->findFlightNumberOfFlightId(flightId))) {
            mProfile.aircrafts.insert(flightId);
        }
    }
}

void DispatcherController::restoreSelection() {
    // The stored selection is restored once per controller, so later list changes do not override
    // the dispatcher's choice. While there is no profiles manager, the mark stays set for the next
    // list notification.
    if (!mRestorePending) {
        return;
    }
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mSources.profiles ? mSources.profiles() : nullptr;
    if (!profiles) {
        return;
    }
    std::string selected;
    if (zuz::IConfigManager* const config = mSources.config ? mSources.config() : nullptr) {
        config->getString(kSelectedProfileKey, selected, kSection);
    }
    profiles->setActiveProfile(selected);
    mRestorePending = false;
}

void DispatcherController::reloadActiveProfile() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mSources.profiles ? mSources.profiles() : nullptr;
    // The profile being edited stays as the dispatcher left it.
    if (!profiles || profiles->isActiveProfileModified()) {
        return;
    }
    WeatherProfile active;
    const std::string activeId = profiles->getActiveProfileId();
    // An empty id means that no profile is active; that is no error, and the default-constructed
    // profile is applied.
    if (!activeId.empty() && !profiles->getProfile(activeId, active)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Active profile Id not found.");
        active = WeatherProfile();
    }
    // Must come before the calls below, which all read mProfile.
    mProfile = std::move(active);
    applyProductStates();
    applyFlights(*profiles);
    // Hands the profile its own values, for the sake of telling the observers.
    setPeriodicUpdate(mProfile.periodicEnabled, mProfile.periodicMinutes);
    if (zuz::IConfigManager* const config = mSources.config ? mSources.config() : nullptr) {
        // Stores the id of the profile really loaded, which after a failed search is not activeId.
        config->setString(kSelectedProfileKey, mProfile.profileId, kSection);
    }
}

// Runs through all groups and switches off those the profile lacks, so products of the previous
// profile do not stay on the map.
void DispatcherController::applyProductStates() {
    for (std::int32_t group = 0; group < kProductGroupCount; ++group) {
        switchProduct(group, mProfile.hasProduct(WxProductCatalogue::getGroupKey(group)));
    }
}

void DispatcherController::applyFlights(dispatcher::IProfilesManager& profiles) {
    if (profiles.isActiveProfileModified()) {
        return;
    }
    if (mFlightManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "DispatcherController: flightManager not initialized");
        return;
    }
    flight::IFlightPlanNumbers* const numbers = mFlightManager->getFlightPlanNumbers();
    // Everything is hidden first, as the loop below only shows flights. Without flight-plan
    // numbers the map is therefore left with none.
    mFlightManager->hideAllFlights();
    if (numbers == nullptr) {
        return;
    }
    std::map<std::string, FlightPlanEntry> entries;
    numbers->getFlightPlanEntries(entries);
    for (const auto& [number, entry] : entries) {
        const std::string& flightId = entry.uniqueFlight.FlightID;
        const bool inProfile = mProfile.aircrafts.contains(flightId);
        // False is set as well, so numbers of the previous profile lose their flag. A number the
        // flight manager has no flag for is not added by this call.
        mFlightManager->setFlightNumberInProfile(number, inProfile);
        if (inProfile) {
            // One number is enough to reach every flight of the aircraft, because the keys are
            // matched by aircraft identifier. If two numbers share it, the second round finds the
            // flights already visible and changes nothing.
            const std::string first = mFlightManager->findFlightNumberOfFlightId(flightId);
            for (const std::string& flightKey : mFlightManager->getFlightKeysOfNumber(first)) {
                mFlightManager->setFlightVisible(flightKey, true);
            }
        }
    }
}

void DispatcherController::switchProduct(std::int32_t group, bool on) {
    // The groups without a map switch live in the profile only; the delegate rejects them.
    if (group >= kMapProductCount) {
        return;
    }
    // The delegate switches the map and keeps the menus and stored states in step.
    ApplicationDelegate* const delegate = mSources.delegate ? mSources.delegate() : nullptr;
    if (delegate == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "ApplicationDelegate is nullptr in DispatcherController::switchProduct");
        return;
    }
    delegate->ButtonStateChanged(group, on);
}

bool DispatcherController::getWeatherProductState(std::int32_t group) {
    if (mMap == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "DispatcherController::getWeatherProductState() : mapManager not initialized");
        return false;
    }
    return mMap->GetProductState(static_cast<unsigned>(group));
}

zuz::com::UplinkWxSettings DispatcherController::getCurrentSettings() {
    // Copies only the settings part of the profile; its products are then replaced by what the map
    // reports, and mProfile stays untouched. Without a map each group reads as off and the product
    // set comes back empty.
    zuz::com::UplinkWxSettings settings = mProfile;
    settings.products.clear();
    for (std::int32_t group = 0; group < kProductGroupCount; ++group) {
        if (getWeatherProductState(group)) {
            settings.products.insert(WxProductCatalogue::getGroupKey(group));
        }
    }
    return settings;
}

void DispatcherController::setProductState(std::int32_t group, bool on) {
    switchProduct(group, on);
    // Recorded even when switchProduct() did nothing, so a group without a map switch still gets
    // into the profile.
    mProfile.setProduct(WxProductCatalogue::getGroupKey(group), on);
}

void DispatcherController::setSettings(const zuz::com::UplinkWxSettings& settings) {
    // Assigning through the base type replaces the weather settings and leaves the members that
    // WeatherProfile adds. The periodic observers are not told here.
    static_cast<zuz::com::UplinkWxSettings&>(mProfile) = settings;
    applyProductStates();
}

void DispatcherController::markProfileModified() {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mSources.profiles ? mSources.profiles() : nullptr) {
        profiles->setActiveProfileModified();
    }
}

void DispatcherController::setPeriodicUpdate(bool enabled, std::int32_t minutes) {
    // Stored before the observers run, so they can read the new values from the getters.
    mProfile.periodicEnabled = enabled;
    mProfile.periodicMinutes = minutes;
    // A snapshot, so that an observer may remove itself; one removed meanwhile is not called.
    const std::set<DispatcherControllerObserver*> snapshot = mObservers;
    for (DispatcherControllerObserver* observer : snapshot) {
        if (mObservers.contains(observer)) {
            observer->onChanged();
        }
    }
}

std::string DispatcherController::saveTemporaryProfile() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mSources.profiles ? mSources.profiles() : nullptr;
    if (!profiles) {
        return {};
    }
    // Works on a copy, so the profile in use keeps its id and type while the stored one gets its
    // id from addProfile().
    WeatherProfile temporary = mProfile;
    temporary.type = "temporary";
    temporary.profileId.clear();
    return profiles->addProfile(temporary);
}
