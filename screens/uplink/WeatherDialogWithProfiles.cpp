/*
 * Keeps the dialog's groups and the controller's settings in step in both directions. A change in
 * the groups enters through onSettingsChanged, which stores them in the controller; a change from
 * elsewhere raises a flag that update takes and answers by reloading. show loads everything at
 * once and starts observing flights, which hide or the destructor ends. The load, store, fill and
 * refresh steps are virtual, so a derived dialog can extend or replace them.
 */
#include "screens/uplink/WeatherDialogWithProfiles.h"

#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/WeatherProfile.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr const char* RELATED_AIRPORTS = "FAV_AIRPORTS";

}  // namespace

// The members are initialised in the order of their declaration, so mServices already holds the
// services when the profile list group gets them. The parameter has been moved from by then and
// must not be used. The two handles are kept for the destructor, which ends the listening before
// the flags go away.
WeatherDialogWithProfiles::WeatherDialogWithProfiles(DispatcherController* controller, ProfileServices services)
    : mServices(std::move(services)), mProfileListGroup(mServices), mController(controller) {
    mAutoUpdateGroup.setController(controller);
    mActiveProfileHandle = mServices.listen(DispatcherController::kActiveProfileNotification, mActiveProfileChanged);
    mProfileListHandle = mServices.listen(DispatcherController::kProfileListNotification, mProfileListChanged);
}

WeatherDialogWithProfiles::~WeatherDialogWithProfiles() {
    // A dialog destroyed while shown must not stay among the flight manager's observers.
    stopObservingFlights();
    mServices.unlisten(DispatcherController::kActiveProfileNotification, mActiveProfileHandle);
    mServices.unlisten(DispatcherController::kProfileListNotification, mProfileListHandle);
}

std::string WeatherDialogWithProfiles::className() const {
    return "WeatherDialogWithProfiles";
}

void WeatherDialogWithProfiles::removeAllChildren() {
    WeatherDialogBase::removeAllChildren();
    mProfileListGroup.removeAllChildren();
}

// The flags start out true, so the first call loads everything even if no notification has come.
void WeatherDialogWithProfiles::update(double seconds) {
    WeatherDialogBase::update(seconds);
    if (mProfileListChanged.exchange(false)) {
        mProfileListGroup.refresh();
    }
    if (mActiveProfileChanged.exchange(false)) {
        loadCurrentSettings();
    }
    // Taken before the refresh, so that a change reported during it is not lost.
    if (mTargetsChanged.exchange(false)) {
        refreshTargets();
    }
}

void WeatherDialogWithProfiles::show() {
    WeatherDialogBase::show();
    // A second show without a hide between them would otherwise register the dialog twice.
    stopObservingFlights();
    if (FlightManager* flights = getFlightManager()) {
        flights->addObserver(this);
        // Remembered so that the removal goes to the manager that was registered with, whatever
        // getFlightManager returns later.
        mObservedFlights = flights;
    }
    refreshTargets();
    mProfileListGroup.refresh();
    loadCurrentSettings();
}

void WeatherDialogWithProfiles::hide() {
    WeatherDialogBase::hide();
    stopObservingFlights();
}

void WeatherDialogWithProfiles::stopObservingFlights() {
    if (mObservedFlights != nullptr) {
        mObservedFlights->removeObserver(this);
        mObservedFlights = nullptr;
    }
}

void WeatherDialogWithProfiles::onSettingsChanged() {
    storeCurrentSettings();
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        // The mark is set once for a run of changes, not again for each of them.
        if (!profiles->isActiveProfileModified()) {
            profiles->setActiveProfileModified();
        }
    }
    updateUplinkEstimate();
}

void WeatherDialogWithProfiles::loadCurrentSettings() {
    if (mController != nullptr) {
        // A local copy: the product added below reaches the groups without changing the
        // controller's own settings.
        zuz::com::UplinkWxSettings settings = mController->getCurrentSettings();
        // The map knows only the product groups: the related airports come from the profile itself,
        // or the next change would drop them from it.
        settings.setProduct(RELATED_AIRPORTS, mController->getProfile().hasProduct(RELATED_AIRPORTS));
        applySettings(settings);
        mAutoUpdateGroup.loadFromController();
    }
    updateUplinkEstimate();
}

void WeatherDialogWithProfiles::storeCurrentSettings() {
    if (mController == nullptr) {
        return;
    }
    // Starts from an empty record, so the controller receives just what collectSettings takes from
    // the groups. They must have been loaded before, or their unloaded state would be stored.
    zuz::com::UplinkWxSettings settings;
    collectSettings(settings);
    mController->setSettings(settings);
    mAutoUpdateGroup.applyToController();
}

void WeatherDialogWithProfiles::fillProfile(WeatherProfile& profile) {
    // The profile is passed as a settings record, and the groups fill that part of it. The
    // periodic values come from the controller, not from the auto-update group, and stay as they
    // were without one.
    collectSettings(profile);
    if (mController != nullptr) {
        profile.periodicMinutes = mController->getPeriodicMinutes();
        profile.periodicEnabled = mController->isPeriodicEnabled();
    }
}

void WeatherDialogWithProfiles::refreshTargets() {
    if (FlightManager* flights = getFlightManager()) {
        showRoutes(flights->getFlightNumbersInProfile());
    }
}

// Not virtual, like buildChildren: a call through a WeatherDialogBase reference would leave out
// the profile list group.
void WeatherDialogWithProfiles::attachGroups() {
    WeatherDialogBase::attachGroups();
    mProfileListGroup.attachPopup(this);
}

void WeatherDialogWithProfiles::buildChildren() {
    WeatherDialogBase::buildChildren();
    mProfileListGroup.buildChildren();
    addChild(&mProfileListGroup);
}

// The cast also gives null when the delegate's manager is null or of another type, so callers have
// to test the result.
FlightManager* WeatherDialogWithProfiles::getFlightManager() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "invalid app delegate");
        return nullptr;
    }
    // The profile flags of flight numbers are the application's flight manager's own.
    return dynamic_cast<FlightManager*>(delegate->getFlightManager());
}

void WeatherDialogWithProfiles::flightNumberUpdated(const std::string&) {
    // The number is not kept, since refreshTargets reads the whole list again.
    mTargetsChanged.store(true);
}

void WeatherDialogWithProfiles::flightNumberProfileChanged(const std::string&) {
    mTargetsChanged.store(true);
}

}  // namespace Gui
