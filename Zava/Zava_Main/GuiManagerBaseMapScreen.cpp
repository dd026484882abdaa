/*
 * Drives the parts of the map screen that follow the aircraft, the incoming data and the sign-in.
 * Position fixes are read here, stored in the main view and turned into short map moves; ids
 * collected by other threads are drained in tryPerformDataEvent and passed to the map, the airport
 * list and the vertical profile. Progress reports and texts share one status window, so each path
 * sets the hide delay it needs. Sign-in results replace one another as pop-ups, and a verified one
 * also settles the connection pop-up. The manager's collaborators may be absent, so methods test
 * for them first and leave early or skip that part.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/StoredFileNotices.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/position/Position.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/DataRecencyWindow.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/StatusWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/uplink/SettingsDialog.h"
#include "services/briefing/IPreflightBriefingManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

// Map-screen buttons, own-position following, data events and status texts.

namespace {

using zuz::modules::CORE;

// A product id, compared with the entries of pendingProductEvents. The 4 below belongs to another
// numbering, the one setAirportWxListProducts takes and pendingMapEvents carries, so the two must
// not be exchanged.
constexpr int kAirportWeather = 5;
constexpr int kAirportWxListFavourites = 4;

// Products whose on/off state the flight-level selector shows.
constexpr unsigned kSatellite = 1;
constexpr unsigned kIcing = 9;
constexpr unsigned kTurbulence = 8;
constexpr unsigned kWinds = 6;
constexpr unsigned kCbHazards = 3;
constexpr unsigned kCbNowcast = 11;

constexpr unsigned kHideOwnShip = 13;
constexpr const char* kOwnShipFeature = "ownship_position.enabled";
constexpr const char* kMapCentringFeature = "map_centering.enabled";
/// Closer fixes than this leave the map where it is.
constexpr double kSamePositionDeg = 0.0001;
constexpr double kFollowStepSeconds = 0.25;

// Given to setHideDelay in place of a number of seconds when the status window is to stay up.
constexpr double kStayShown = -1.0;
constexpr double kStatusTextSeconds = 10.0;

/// Shorter texts cannot hold a date and a time of day.
constexpr std::size_t kEtdMinimumLength = 18;
constexpr const char* kPrimaryPlan = "PRIMARY";
// This and the next number are keys of the sign-in table held by the notification window manager,
// and the result passed to onSignInResult uses the same numbering.
constexpr int kSignInRequestSent = 1;
constexpr int kSignInVerified = 2;
/// The verified row's second line while the ground service cannot be reached: nothing online works yet.
constexpr const char* kVerifiedOfflineText = "Online functionality starts once the data center is reached";

// 8 and 9 are kTurbulence and kIcing above. A change to one of these products makes
// tryPerformDataEvent resample the profile.
bool affectsVerticalProfile(int productId) {
    return productId == 7 || productId == 8 || productId == 9;
}

// The fallback of isClientReadyNow when the environment supplies no check of its own; without
// services or a client the answer is false.
bool isServicesClientReady() {
    Services* services = Services::existingInstance();
    zuz::com::EfbClient* client = services != nullptr ? services->getEfbClient() : nullptr;
    return client != nullptr && client->isReady();
}

}  // namespace

void GuiManagerBase::onFocusLost() {
    // Looping playback must not run on while the user works in another window.
    if (mWindowManager) {
        mWindowManager->stopObservationsAnimation();
    }
}

// Takes one fix through three stages: read it, check that a feature wants it, then move the map
// and store it. A fix that fails an earlier stage leaves the position held by the main view as it
// was.
void GuiManagerBase::tryUpdateLocation() {
    if (!mPosition) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mPosition is nullptr in tryUpdateLocation");
        return;
    }
    // Null without a window manager; the lambda below absorbs that, so the paths that set the
    // button need no test of their own.
    Gui::MapCenterButton* centreButton = mWindowManager ? &mWindowManager->getMapCenterButton() : nullptr;
    const auto enableCentreButton = [centreButton](bool enabled) {
        if (centreButton != nullptr) {
            centreButton->setEnabled(enabled);
        }
    };
    LatLon position;
    double altitudeFt = 0.0;
    if (!mPosition->read(position.latitude, position.longitude, altitudeFt)) {
        enableCentreButton(false);
        if (mMapManager && getCustomizationBool(kOwnShipFeature)) {
            mMapManager->setLayerState(kHideOwnShip);
        }
        return;
    }
    // One of the two features is enough to go on. With both off the fix is not stored either.
    if (!getCustomizationBool(kMapCentringFeature) && !getCustomizationBool(kOwnShipFeature)) {
        enableCentreButton(false);
        return;
    }
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in tryUpdateLocation");
        return;
    }
    LatLon held;
    // Must be read before setOwnPosition below: the move runs from the old position to the new
    // one, and after the store both would be the same and no move would start.
    mViewMain->getOwnPosition(held);
    // A failed condition skips only the animation; the new fix is still stored and the centre
    // button enabled. The 0.0001 degrees compared here are about 11 m of latitude.
    if (followOwnPosition && !held.isNear(position, kSamePositionDeg) && animationQueue && mMapManager) {
        auto move = std::make_unique<AnimationMapMove>(held, position, *mMapManager);
        move->setDuration(kFollowStepSeconds);
        // The queue takes ownership, so the duration has to be set before this line.
        animationQueue->add(std::move(move));
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    }
    mViewMain->setOwnPosition(position, altitudeFt);
    enableCentreButton(true);
}

// Passes on each collected id, but only notes in two flags which follow-up work is due. With 5, 8
// and 9 pending, SetProductChange runs three times, while the airport list and the profile are
// each refreshed once.
void GuiManagerBase::tryPerformDataEvent() {
    // Leaving before the pending ids are touched keeps them for a later call, when there may be a
    // map.
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in tryPerformDataEvent");
        return;
    }
    bool airportWeather = false;
    bool profileProducts = false;
    {
        // Weather threads only insert ids; the map is touched here, on the GUI thread.
        const std::lock_guard lock(eventMutex);
        for (const int event : pendingMapEvents) {
            mMapManager->setAirportWxListProducts(static_cast<unsigned>(event));
        }
        // Cleared under the same lock as the loop: an id inserted between the two would otherwise
        // be dropped unseen.
        pendingMapEvents.clear();
        for (const int productId : pendingProductEvents) {
            mMapManager->SetProductChange(static_cast<unsigned>(productId));
            airportWeather = airportWeather || productId == kAirportWeather;
            profileProducts = profileProducts || affectsVerticalProfile(productId);
        }
        pendingProductEvents.clear();
    }
    // The follow-up work runs after the lock is released, so threads that insert ids do not wait
    // for it.
    if (airportWeather) {
        notifyAirportWxListProductChanged();
    }
    if (profileProducts) {
        notifyVerticalProfileProductChanged();
    }
}

// The related airports are optional here: without them the map is still told that the list
// changed.
void GuiManagerBase::notifyAirportWxListProductChanged() {
    if (relatedAirports) {
        relatedAirports->refreshFavoriteAirports();
    }
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in notifyAirportWxListProductChanged");
        return;
    }
    mMapManager->setAirportWxListProducts(kAirportWxListFavourites);
}

void GuiManagerBase::notifyVerticalProfileProductChanged() {
    if (!mVertProfileManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mVertProfileManager is nullptr in notifyVerticalProfileProductChanged");
        return;
    }
    mVertProfileManager->resampleProducts();
}

void GuiManagerBase::notifyVerticalProfileFlightPlanChanged(const TFlightPlanElements& plan) {
    if (!mVertProfileManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mVertProfileManager is nullptr in notifyVerticalProfileFlightPlanChanged");
        return;
    }
    mVertProfileManager->setFlightPlan(plan);
}

void GuiManagerBase::updateFlightLevelSelectorProducts() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in updateFlightLevelSelectorProducts");
        return;
    }
    // The flags are told apart by position alone and all come from the same call, so a swapped
    // pair would still compile and show the wrong products.
    mWindowManager->getFlightLevelSelector().setProducts(
        DrawManager::getProductFlag(kSatellite), DrawManager::getProductFlag(kIcing),
        DrawManager::getProductFlag(kTurbulence), DrawManager::getProductFlag(kWinds),
        DrawManager::getProductFlag(kCbHazards), DrawManager::getProductFlag(kCbNowcast));
}

// Outside dispatcher mode the route is always visible. In dispatcher mode it follows the selected
// flight, and without a flight manager it is hidden. Map and profile get the same value so that
// they agree.
void GuiManagerBase::updateRouteVisibility() {
    bool visible = true;
    if (isDispatcherMode()) {
        visible = flightManager && flightManager->isFlightVisible(flightManager->getSelectedFlight());
    }
    if (mMapManager) {
        mMapManager->setFlightPlanVisible(visible);
    }
    if (mVertProfileManager) {
        mVertProfileManager->setFlightVisible(visible);
    }
}

// Clears the contents only; visibility, hide delay and layout stay with the caller.
void GuiManagerBase::resetStatusWindow() {
    if (!mWindowManager) {
        return;
    }
    Gui::StatusWindow& status = mWindowManager->getStatusWindow();
    status.resetElapsed();
    status.setMessage(false, "");
    status.setProgress(0.0f);
}

// A check supplied by the environment takes precedence over the client held by Services.
bool GuiManagerBase::isClientReadyNow() const {
    return environment.isClientReady ? environment.isClientReady() : isServicesClientReady();
}

// Turns one progress report into the state of the status window. A report of 0.4 while the window
// is hidden resets it, shows it, keeps it up and sets 0.4; a report of 1.0 or more hides it and
// leaves the progress at 1.
void GuiManagerBase::showDownloadProgress(float fraction) {
    if (!mWindowManager || !isClientReadyNow()) {
        return;
    }
    Gui::StatusWindow& status = mWindowManager->getStatusWindow();
    // statusNews decides whether a waiting text on the window outranks this report. If the wait
    // stays, nothing on the window is touched; if it is replaced, its text is cleared before
    // progress appears.
    switch (statusNews.framesCome(fraction)) {
    case StatusWindowNews::Frames::kWaitStays:
        return;
    case StatusWindowNews::Frames::kReplaceTheWait:
        resetStatusWindow();
        break;
    case StatusWindowNews::Frames::kShowProgress:
        break;
    }
    // A window that was hidden may still carry the message and elapsed time of its last use, hence
    // the reset before it is shown.
    if (!status.isVisible()) {
        resetStatusWindow();
        status.show();
        mWindowManager->relayout();
    }
    if (fraction >= 1.0f) {
        status.hide();
        mWindowManager->relayout();
    } else {
        // Overrides the ten seconds an earlier showStatusText may have set, which would otherwise
        // take the window away during the download.
        status.setHideDelay(kStayShown);
    }
    // The window rejects fractions outside 0 to 1; a report past the end is the end.
    status.setProgress(std::clamp(fraction, 0.0f, 1.0f));
}

// Replaces the message and the hide delay but not the progress, which keeps its last value.
void GuiManagerBase::showStatusText(const std::string& text, bool sticky) {
    if (!mWindowManager) {
        return;
    }
    Gui::StatusWindow& status = mWindowManager->getStatusWindow();
    status.setHideDelay(sticky ? kStayShown : kStatusTextSeconds);
    status.setMessage(true, text);
    status.show();
    mWindowManager->relayout();
}

// Showing updates both the recency window and the dispatcher weather window; hiding takes the
// product out of the recency window only.
void GuiManagerBase::showOrHideIssueTime(int productId, bool show) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in showOrHideIssueTime");
        return;
    }
    if (show) {
        mWindowManager->getDataRecencyWindow().refreshProduct(productId);
        mWindowManager->getDispatcherWeatherWindow().issueTimeChanged(productId);
    } else {
        mWindowManager->getDataRecencyWindow().removeProduct(productId);
    }
    mWindowManager->relayout();
}

// Builds the notification from the plan's departure and the latest briefing found for that flight.
// Nothing is sent in dispatcher mode or when the plan has no full departure time.
void GuiManagerBase::sendPreflightAircraftState(const TFlightPlanElements& plan) {
    const std::string& etd = plan.outTime;
    // The cuts below need 19 characters, as in YYYY-MM-DDTHH:MM:SS: ten for the date, one
    // separator that is skipped, eight for the time. A text of exactly 18 is therefore turned away
    // too.
    if (isDispatcherMode() || etd.size() <= kEtdMinimumLength) {
        return;
    }
    const zuz::com::UniqueFlight flight(plan.flightIdentifier, etd.substr(0, 10), etd.substr(11, 8),
                                        plan.departureArrival.departureAirport.airportIcaoCode);
    preflight::PreflightBriefingFile briefing;
    if (mPbManager != nullptr) {
        briefing = mPbManager->findLatestBriefing(flight);
    }
    // Keeps the identifier below at four parts joined by underscores: flight, departure airport,
    // date and briefing time. Without a briefing it ends in _00:00:00.
    const std::string briefingTime = briefing.preflightTime.empty() ? "00:00:00" : briefing.preflightTime;
    const zuz::com::AocEfbStateNotification state(
        "preflight", "",
        flight.FlightID + "_" + flight.DepartureAirport + "_" + flight.DepartureDate + "_" + briefingTime,
        parseUtcDateTime(briefing.issueTime), -1);
    zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "notifications is nullptr in sendPreflightAircraftState");
        return;
    }
    notifications->notify("AircraftState", zuz::com::EncodeAocEfbStateNotification(state));
}

// sendPreflightAircraftState tests the mode again, but testing it here first keeps dispatcher mode
// from logging an error about absent storage.
void GuiManagerBase::sendPrimaryAircraftState() {
    if (isDispatcherMode()) {
        return;
    }
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in sendPrimaryAircraftState");
        return;
    }
    sendPreflightAircraftState(mFlightPlanStorage->getFlightPlan(kPrimaryPlan));
}

std::string GuiManagerBase::todayDateText() {
    return dateOfDateTime(formatUtcDateTime(currentTime()));
}

// The length alone picks the format, and the result is hours and minutes without a separator.
// "1030" is returned as it is, "10:30" becomes "1030", and a text like YYYY-MM-DDTHH:MM:SSZ gives
// the characters at 11 to 12 and 14 to 15. The same text without its last character has length 19
// and falls to the default, which answers with the current UTC time.
std::string GuiManagerBase::flightPlanEditTime(const std::string& text) {
    switch (text.size()) {
    case 4:
        return text;
    case 5:
        return text.substr(0, 2) + text.substr(3, 2);
    case 20:
        return text.substr(11, 2) + text.substr(14, 2);
    default:
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Unknown time format for edit flightplan: '" << text << "'. Using now.");
        return formatUtcDateTimeCompact(currentTime()).substr(9, 4);
    }
}

// Marks a customization as awaited whatever the result, even without windows;
// OnCustomizationReceived reads that mark to apply the next one instead of offering it as an
// update. The rest swaps the pop-ups so that only the one for this result remains.
void GuiManagerBase::onSignInResult(int result, const std::string& /*firstText*/, const std::string& secondText) {
    customizationPending = true;
    if (!mWindowManager) {
        return;
    }
    const std::map<int, Gui::NotificationData>& rows = mWindowManager->getNotificationWindowManager().getSignInTable();
    const Gui::NotificationData& requestSent = rows.at(kSignInRequestSent);
    HideNotification(requestSent.title, requestSent.text);
    // Only this refusal's answer names something of its own: the stored account file that did not read.
    const std::string unreadableFile = result == IAccountSignIn::kAccountUnreadable ? secondText : std::string();
    // Captures copies because the string parameters are references that may be gone when the task
    // runs. The window manager is tested again for the same reason: time has passed since the test
    // above.
    PostTask([this, result, unreadableFile] {
        if (!mWindowManager) {
            return;
        }
        // The file name goes into the table before the row is looked up, so the pop-up shown below
        // carries the new text.
        if (!unreadableFile.empty()) {
            mWindowManager->getNotificationWindowManager().setSignInText(IAccountSignIn::kAccountUnreadable,
                                                                         accountUnreadableText(unreadableFile));
        }
        const std::map<int, Gui::NotificationData>& table =
            mWindowManager->getNotificationWindowManager().getSignInTable();
        for (const auto& [number, row] : table) {
            if (number != result) {
                HideNotification(row.title, row.text);
                // Pop-ups are closed by title and text together, and a verified sign-in may have
                // been shown with the offline text instead of the row's own. Both forms have to be
                // closed, or the offline one would stay up beside a later refusal.
                if (number == kSignInVerified) {
                    HideNotification(row.title, kVerifiedOfflineText);
                }
            }
        }
        const auto shown = table.find(result);
        // By now the pop-ups of the other results have been told to close, so an unknown number
        // leaves none in their place.
        if (shown == table.end()) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Unknown sign-in result " << result);
            return;
        }
        // A copy, so that the offline text and the hide setting apply to this showing and do not
        // alter the table.
        Gui::NotificationData notification = shown->second;
        if (result != kSignInVerified) {
            // A refusal stays until read; a success is news for a moment only and leaves with its own time.
            Gui::NotificationWindowManager::disableAutoHide(notification);
        } else {
            if (!brokerConnected) {
                notification.text = kVerifiedOfflineText;
            }
            // A connection failure that had asked for a sign-in is now out of date: this call
            // either reports it as an unreachable data center or closes the request to sign in.
            onSignedInConnectionState();
        }
        ShowNotification(notification);
    });
}

void GuiManagerBase::RefreshWindows() {
    if (!mWindowManager) {
        return;
    }
    // Every failed reconnection attempt comes here: a download that waits for the connection keeps saying so,
    // or the crew would see nothing of it between two attempts for as long as the broker is down.
    if (statusNews.connectionDown()) {
        mWindowManager->getStatusWindow().hide();
    }
    mWindowManager->relayout();
}

// Opens the settings dialog on the routes of the active plan. Unforced calls, such as those after
// a customization change, do nothing in dispatcher mode or while nobody is signed in; force skips
// both tests.
void GuiManagerBase::ShowRouteText(bool force) {
    if (!force && (isDispatcherMode() || !isUserSignedIn())) {
        return;
    }
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in ShowRouteText");
        return;
    }
    Gui::SettingsDialog& settings = mWindowManager->getSettingsDialog();
    // The storage knows the active plan best; the name kept in this class serves only when there
    // is no storage.
    const std::string activePlan =
        mFlightPlanStorage != nullptr ? mFlightPlanStorage->getActiveFlightPlanName() : activeFlightPlanName;
    settings.setTargetFlightPlanId(activePlan);
    settings.setFlightPlanStorage(mFlightPlanStorage);
    settings.showRoutesOfFlights(activePlan);
    settings.show();
}

// Shows the text in the sign-in dialog, not in the status window. If that dialog is already open
// the call does nothing, so its message and whatever the user has typed stay.
void GuiManagerBase::ShowStatusMessage(bool inputValid, const std::string& text) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in ShowStatusMessage");
        return;
    }
    Gui::CredentialDialog& signIn = mWindowManager->getCredentialDialog();
    if (signIn.isVisible()) {
        return;
    }
    signIn.setMessage(text);
    signIn.setFieldsValid(inputValid);
    // Invalid input stays in the fields so that it can be corrected; otherwise the dialog opens
    // empty.
    if (inputValid) {
        signIn.clearFields();
    }
    signIn.show();
}

// The user's texts are fetched only for a signed-in user, so signing out hands the view a record
// without them.
void GuiManagerBase::SetUserInfo(bool signedIn) {
    ZavaViewMain::UserRecord record;
    record.signedIn = signedIn;
    if (signedIn && environment.userRecord) {
        record.texts = environment.userRecord();
    }
    if (mViewMain != nullptr) {
        // Set before applySignInState, because isUserSignedIn may take its answer from the view
        // and would otherwise still report the previous state.
        mViewMain->setSignInMode(signedIn ? ZavaViewMain::kSignedIn : ZavaViewMain::kSignedOut);
        mViewMain->setUserRecord(record);
    }
    applySignInState();
    if (mWindowManager) {
        mWindowManager->getTopMenu().setSignedIn(signedIn);
    }
}

// The environment's answer wins over the view's; with neither, the user counts as signed out.
bool GuiManagerBase::isUserSignedIn() const {
    if (environment.isSignedIn) {
        return environment.isSignedIn();
    }
    return mViewMain != nullptr && mViewMain->isSignedIn();
}
