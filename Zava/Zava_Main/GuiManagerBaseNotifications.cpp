#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/ConnectionNotification.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/ConnectionType.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/NavigationDataNotices.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/StoredFileNotices.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/JsonMembers.h"
#include "screens/dialogs/CustomizationNotAvailableDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/PreflightDialog.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "services/customization/CustomizationManager.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

// Service notifications: their bodies on the GUI thread, the pop-ups, the aircraft interface device
// hand-over and the arbitration between the two windows that may open at start.

namespace {

using zuz::modules::CORE;

constexpr int kBroadband = 0;
constexpr int kPilotClientMode = 2;
constexpr int kDispatcherClientMode = 1;

// Connection states, as the pop-ups' connection table numbers them.
constexpr int kUnknownState = 0;
constexpr int kConnecting = 1;
constexpr int kEstablished = 2;
constexpr int kRefused = 3;
constexpr int kLost = 4;
constexpr int kNoInternet = 5;
constexpr int kSignInNeeded = 6;
constexpr int kNoDataCenter = 8;

// Map layer commands.
constexpr unsigned kFollowOwnPositionCentred = 8;
constexpr unsigned kOwnShipOnly = 9;
constexpr unsigned kFollowOwnShip = 12;
constexpr unsigned kCentringAndOwnShip = 13;
constexpr unsigned kDispatcherRouteLayer = 14;
constexpr unsigned kPilotRouteLayer = 15;

constexpr int kAiracMapEvent = 3;

constexpr int kRadarProduct = 0;

/// Features that switch their product off when disabled, in the order they are applied.
const std::pair<const char*, int> kProductFeatures[] = {
    {"weather.observations.products.sat.enabled", 1},
    {"weather.observations.products.lightning.enabled", 2},
    {"weather.observations.products.pireps.enabled", 10},
    {"weather.forecasts.products.winds.enabled", 6},
    {"weather.observations.products.cb_nowcast.enabled", 11},
    {"weather.observations.products.conrad.enabled", 3},
};

/// Radar is shown only where every regional radar source is allowed.
const char* const kRadarFeatures[] = {
    "weather.observations.products.nex_rad.enabled",
    "weather.observations.products.europe.enabled",
    "weather.observations.products.australia.enabled",
    "weather.observations.products.japan.enabled",
};

int connectionStateOf(const std::string& text, bool internetAvailable, bool signedIn) {
    static const std::map<std::string, int> kStates = {
        {"INIT", kConnecting}, {"ESTABLISHED", kEstablished}, {"REFUSED", kRefused}, {"LOST", kLost}};
    if (const auto found = kStates.find(text); found != kStates.end()) {
        return found->second;
    }
    if (text == "FAILED") {
        if (!internetAvailable) {
            return kNoInternet;
        }
        return signedIn ? kNoDataCenter : kSignInNeeded;
    }
    return kUnknownState;
}

}  // namespace

void GuiManagerBase::ShowNotification(const Gui::NotificationData& notification) {
    // Any thread may ask; the pop-ups belong to the GUI thread.
    PostTask([this, notification] {
        if (!mWindowManager) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in ShowNotification");
            return;
        }
        mWindowManager->getNotificationWindowManager().showNotification(notification);
    });
}

void GuiManagerBase::ShowNotificationText(const std::string& title, const std::string& text, const std::string& icon) {
    Gui::NotificationData notification;
    notification.title = title;
    notification.text = text;
    notification.icon = icon;
    ShowNotification(notification);
}

void GuiManagerBase::showFailure(const std::string& what, const std::string& whatToDo) {
    ShowNotificationText(what, whatToDo, "Misc/AlertCircle.png");
}

bool GuiManagerBase::navigationDataInForce() const {
    // Without a map there is nothing drawn from the data to be missing.
    return mViewMain == nullptr || mViewMain->hasAiracData();
}

void GuiManagerBase::showNavigationDataMissing(const std::string& what, const std::string& whatToDo) {
    Gui::NotificationData notification;
    notification.title = what;
    notification.text = whatToDo;
    notification.icon = "Misc/AlertCircle.png";
    // True until data is in: gone after a fixed time, it may never have been read, as under a dialog.
    Gui::NotificationWindowManager::disableAutoHide(notification);
    navigationMissingNotices.emplace(what, whatToDo);
    ShowNotification(notification);
}

void GuiManagerBase::HideNotification(const std::string& title, const std::string& text) {
    PostTask([this, key = title + text] {
        if (!mWindowManager) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in HideNotification");
            return;
        }
        mWindowManager->getNotificationWindowManager().closeNotification(key);
    });
}

void GuiManagerBase::OnCustomizationReceived() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OnCustomizationReceived(...): ZavaWindowManager is nullptr");
        return;
    }
    zuz::ICustomizationManager* customization = nullptr;
    if (environment.customization) {
        customization = environment.customization();
    } else if (Services* services = Services::existingInstance()) {
        customization = services->getCustomizationManager();
    }
    if (!customizationPending) {
        // Each connection of a start asks for the customization: the second answer repeats the first,
        // which is already applied, and there is no update to offer.
        if (customization == nullptr || !customization->IsReceivedCustomizationInForce()) {
            mWindowManager->getCustomizationUpdatedDialog().show();
        }
        return;
    }
    if (customization == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OnCustomizationReceived(...): customization manager is nullptr");
    } else {
        customization->ApplyReceivedCustomization();
    }
    customizationPending = false;
    // Applied: the navigation data manager has asked for the cycle by now, if the new data type wants one.
    releaseHeldAiracOffer();
}

bool GuiManagerBase::claimAidSelection() {
    const std::lock_guard lock(startupWindowsMutex);
    if (wxSettingsShowing) {
        aidSelectionPending = true;
        return true;
    }
    aidSelectionShowing = true;
    return false;
}

bool GuiManagerBase::claimWxSettings() {
    const std::lock_guard lock(startupWindowsMutex);
    if (aidSelectionShowing) {
        wxSettingsPending = true;
        return true;
    }
    wxSettingsShowing = true;
    return false;
}

void GuiManagerBase::onStartupWindowClosed() {
    enum class Next { nothing, wxSettings, aidSelection };
    Next next = Next::nothing;
    {
        const std::lock_guard lock(startupWindowsMutex);
        if (wxSettingsPending) {
            wxSettingsShowing = true;
            wxSettingsPending = false;
            aidSelectionShowing = false;
            next = Next::wxSettings;
        } else if (aidSelectionPending) {
            aidSelectionPending = false;
            aidSelectionShowing = true;
            next = Next::aidSelection;
        } else {
            aidSelectionShowing = false;
        }
    }
    // Shown outside the lock: showing may close a window and come back here.
    if (next == Next::wxSettings) {
        ShowRouteText(false);
    } else if (next == Next::aidSelection && mWindowManager) {
        mWindowManager->getAidSelectionWindow().show();
    }
}

bool GuiManagerBase::checkDelegate(const void* delegate, const std::string& prefix) const {
    if (delegate != nullptr) {
        return true;
    }
    ZUZ_LOG(zuz::LOG_ERROR, CORE, prefix << "appDelegate is NULL");
    return false;
}

bool GuiManagerBase::checkServices(const void* services, const std::string& prefix) const {
    if (services != nullptr) {
        return true;
    }
    ZUZ_LOG(zuz::LOG_ERROR, CORE, prefix << "services is NULL");
    return false;
}

bool GuiManagerBase::isFeatureOn(const std::string& key) {
    if (!environment.customization) {
        return getCustomizationBool(key);
    }
    zuz::ICustomizationManager* customization = environment.customization();
    return customization != nullptr && customization->QueryBool(key);
}

void GuiManagerBase::onConnectionEvent(const std::string& name, const std::string& text) {
    const std::string prefix = "ConnectionEvent(...): ";
    const bool overAcars = connectionServices().isAcarsAdapter();
    if (overAcars) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Messages are disabled. Hidden message: (" << name << " " << text << ")");
    }
    zuz::com::IEfbClient* client = nullptr;
    if (environment.efbClient) {
        client = environment.efbClient();
    } else if (Services* services = Services::existingInstance()) {
        client = services->getEfbClient();
    }
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (!checkDelegate(delegate, prefix) || !checkServices(client, prefix)) {
        return;
    }
    const int state = connectionStateOf(text, IsInternetAvailable(), isUserSignedIn());
    brokerConnected = state == kEstablished;
    if (state == kConnecting &&
        (connectionState == kNoInternet || connectionState == kSignInNeeded || connectionState == kNoDataCenter)) {
        // Another attempt after a failure: the failure stays the news until one succeeds, rather than the two
        // pop-ups taking turns every few seconds.
        return;
    }
    if (state == kEstablished) {
        brokerEverConnected = true;
        if (mWindowManager) {
            hideOtherConnectionNotifications(*delegate, state);
            ApplyProductMinIntervals();
        }
        if (airacOfferPending) {
            airacOfferPending = false;
            // Held since it was made: the offer is made only if the data is neither on its way nor in by now.
            onAiracEvent("AiracDB", "NEW_DATA");
        }
    } else if (!overAcars) {
        // Before the first connection there is nothing to lose: the failure that follows says why.
        if (state != kLost || brokerEverConnected) {
            showConnectionState(state);
        }
    }
    connectionState = state;
    if (state != kConnecting && state != kEstablished) {
        client->CancelWxDownload();
        RefreshWindows();
    }
}

void GuiManagerBase::showConnectionState(int state) {
    if (mWindowManager && (state == kNoInternet || state == kNoDataCenter)) {
        // The crew, or whoever they call, needs to know what could not be reached.
        const std::string address = connectionServices().brokerAddress();
        mWindowManager->getNotificationWindowManager().setConnectionText(
            state, address.empty() ? std::string() : "Cannot reach " + address);
    }
    showConnectionNotification(state);
}

void GuiManagerBase::onSignedInConnectionState() {
    // A failure reported while nobody was signed in asked for the sign-in that has now happened.
    if (connectionState == kSignInNeeded && !connectionServices().isAcarsAdapter()) {
        connectionState = kNoDataCenter;
        showConnectionState(kNoDataCenter);
    } else if (mWindowManager) {
        const Gui::NotificationData& signInNeeded =
            mWindowManager->getNotificationWindowManager().getConnectionTable().at(kSignInNeeded);
        HideNotification(signInNeeded.title, signInNeeded.text);
    }
}

void GuiManagerBase::onCustomizationChanged(const std::string& /*name*/, const std::string& /*text*/) {
    auto setLayer = [this](unsigned command) {
        if (mMapManager) {
            mMapManager->setLayerState(command);
        }
    };
    if (isFeatureOn("map_centering.enabled")) {
        setLayer(kCentringAndOwnShip);
        if (followOwnPosition) {
            setLayer(kFollowOwnPositionCentred);
        }
    } else if (!isFeatureOn("ownship_position.enabled")) {
        RefreshMapLayers();
    } else {
        setLayer(kOwnShipOnly);
        if (followOwnPosition) {
            setLayer(kFollowOwnShip);
        }
    }

    onCustomizationChangedForFlightPlan();

    bool radarAllowed = true;
    for (const char* feature : kRadarFeatures) {
        radarAllowed = radarAllowed && isFeatureOn(feature);
    }
    if (!radarAllowed) {
        ButtonStateChanged(kRadarProduct, false);
    }
    for (const auto& [feature, product] : kProductFeatures) {
        if (!isFeatureOn(feature)) {
            ButtonStateChanged(product, false);
        }
    }

    updateFlightLevelSelectorProducts();
    pickAndSetConnectionType();

    const bool dispatcherMode = isDispatcherMode();
    if (dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr) {
        dispatcher->setMode(dispatcherMode ? kDispatcherClientMode : kPilotClientMode);
    }
    // The mode usually arrives with the sign-in, after the connection came up: the dispatcher's flight lists
    // would otherwise never be polled.
    if (brokerConnected && dispatcherMode != pollingForDispatcher) {
        ApplyProductMinIntervals();
    }
    if (!dispatcherMode && relatedAirports) {
        relatedAirports->clearFavoriteAirports();
    }
    if (mVertProfileManager) {
        mVertProfileManager->setRouteColorScheme(dispatcherMode);
    }
    if (mWindowManager) {
        mWindowManager->refresh();
    }
    ShowRouteText(false);
}

void GuiManagerBase::onCustomizationChangedForFlightPlan() {
    if (!isFeatureOn("flightplan.enabled")) {
        ClearRoute();
    }
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in CustomizationChangedForFlightPlan");
        return;
    }
    const bool dispatcherMode = isDispatcherMode();
    mFlightPlanStorage->setActiveFlightPlan(dispatcherMode ? std::string() : std::string("PRIMARY"));
    if (mMapManager) {
        mMapManager->setLayerState(dispatcherMode ? kDispatcherRouteLayer : kPilotRouteLayer);
    }
}

void GuiManagerBase::onCustomizationNotAvailable(const std::string& /*name*/, const std::string& /*text*/) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OnCustomizationNotAvailable(...): ZavaWindowManager is nullptr");
        return;
    }
    releaseHeldAiracOffer();
    if (!brokerConnected) {
        // Offline the customization cannot come at all; the connection pop-up already says why.
        ZUZ_LOG(zuz::LOG_INFO, CORE, "OnCustomizationNotAvailable(...): offline, no dialog");
        return;
    }
    mWindowManager->getCustomizationNotAvailableDialog().show();
}

void GuiManagerBase::onCustomizationUnchanged(const std::string& /*name*/, const std::string& /*text*/) {
    if (!customizationPending) {
        return;
    }
    // The customization awaited is the one in force, applied before the sign-in came: the sign-in
    // goes on as if it had just been applied, to the crew's uplink settings.
    customizationPending = false;
    releaseHeldAiracOffer();
    ShowRouteText(false);
}

void GuiManagerBase::onBriefingReceived(const std::string& /*name*/, const std::string& text) {
    if (text == "EMPTY" || text == "INVALID") {
        return;
    }
    if (isDispatcherMode()) {
        std::istringstream paths(text);
        for (std::string path; std::getline(paths, path, ';');) {
            OpenDPF(path);
        }
        return;
    }
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in onBriefingReceived");
        return;
    }
    Gui::PreflightDialog& dialog = mWindowManager->getPreflightDialog();
    if (mPbManager != nullptr) {
        dialog.setRecentFolder(mPbManager->getPath());
    }
    dialog.show();
    dialog.refreshCurrentTab();
    sendPrimaryAircraftState();
}

void GuiManagerBase::onBriefingFiles(const std::string& /*name*/, const std::string& /*text*/) {
    if (mWindowManager && mPbManager != nullptr) {
        Gui::PreflightDialog& dialog = mWindowManager->getPreflightDialog();
        dialog.setRecentFolder(mPbManager->getPath());
        dialog.refreshCurrentTab();
    }
    if (!isDispatcherMode()) {
        sendPrimaryAircraftState();
    }
}

void GuiManagerBase::onProfilesSetAside(const std::string& /*name*/, const std::string& text) {
    // The profiles are the dispatcher's: a crew never sees them, and the store logged what it did.
    if (!isDispatcherMode()) {
        return;
    }
    zuz::com::JsonDocument content;
    if (!zuz::com::StringToJson(text, content) || !content.IsObject()) {
        return;
    }
    Gui::NotificationData notification;
    notification.title = kProfilesUnreadableTitle;
    notification.text = profilesSetAsideText(zuz::com::GetStringMember(content, "file"),
                                             zuz::com::GetStringMember(content, "setAsideAs"));
    notification.icon = "Misc/AlertCircle.png";
    // Told once: gone after a fixed time, it may never have been read.
    Gui::NotificationWindowManager::disableAutoHide(notification);
    ShowNotification(notification);
}

void GuiManagerBase::onAiracEvent(const std::string& /*name*/, const std::string& text) {
    if (text == "DATA_UNREADABLE") {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Navigation data cannot be read: the crew is told");
        showNavigationDataMissing(
            "Navigation data cannot be read",
            "Airports and route points are missing until\na new navigation database is downloaded.");
        return;
    }
    if (text == "DATA_UNREPLACEABLE") {
        // Only someone with access to the place can mend this: the crew is told which file refused, and why, as
        // the navigation data found it.
        const std::string path = mViewMain == nullptr ? std::string() : mViewMain->airacDatabasePath();
        const std::optional<nav::DatabasePlaceRefusal> refusal =
            mViewMain == nullptr ? std::nullopt : mViewMain->airacPlaceRefusal();
        ZUZ_LOG(zuz::LOG_WARN, CORE,
                "A new navigation database cannot be put in place ("
                    << (refusal ? refusal->describe() : "the navigation database " + path) << "): the crew is told");
        const std::string what = kNavigationUnreplaceableTitle;
        const std::string whatToDo = navigationRefusalText(refusal, path);
        if (navigationDataInForce()) {
            showFailure(what, whatToDo);
        } else {
            showNavigationDataMissing(what, whatToDo);
        }
        return;
    }
    if (text == "DATA_ERROR") {
        // A download that failed its check was thrown away: what the crew has is what they had before.
        const bool dataInForce = navigationDataInForce();
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Downloaded navigation data refused: the crew is told");
        const std::string what = "New navigation data refused";
        if (dataInForce) {
            showFailure(what, "The downloaded database failed its check.\nThe navigation data in use stays.");
        } else {
            showNavigationDataMissing(what,
                                      "The downloaded database failed its check.\nAirports and route points are "
                                      "missing until\na new navigation database is downloaded.");
        }
        return;
    }
    if (text == "DATA_NOT_RECEIVED") {
        // Given up, so that a later reply cannot come on top of the one asked again: the crew's "Yes" asked.
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Navigation data asked for did not come: the crew is told");
        showFailure("Navigation data did not come",
                    "The ground service did not send the navigation database.\nIt is offered again.");
        return;
    }
    if (text != "NEW_DATA" && text != "DATA_SWITCH" && text != "DATA_SET") {
        return;
    }
    if (text == "NEW_DATA") {
        if (brokerConnected && customizationPending && isUserSignedIn()) {
            // A customization applied after the sign-in makes the program fetch the cycle of its data type
            // itself: the offer of it would be moot, so it waits to see.
            if (!airacOfferHeldSeconds) {
                ZUZ_LOG(zuz::LOG_INFO, CORE, "Navigation data offer held until the customization is in");
                airacOfferHeldSeconds = 0.0;
            }
            return;
        }
        offerAiracData();
        return;
    }
    if (navigationDataInForce()) {
        // What they told is no longer true.
        for (const auto& [what, whatToDo] : navigationMissingNotices) {
            HideNotification(what, whatToDo);
        }
        navigationMissingNotices.clear();
    }
    if (text == "DATA_SWITCH" && mWindowManager) {
        mWindowManager->getAiracSwitchedDialog().show();
    }
    queueMapEvent(kAiracMapEvent);
    if (relatedAirports) {
        relatedAirports->refreshFavoriteAirports();
    }
}

void GuiManagerBase::offerAiracData() {
    if (!brokerConnected) {
        // Nothing can be fetched offline: the offer waits for the connection.
        airacOfferPending = true;
        return;
    }
    // Posted before it is shown: the data may be on its way or in by now.
    if (mViewMain != nullptr && !mViewMain->isNewAiracDataPending()) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Navigation data offer dropped: the data is on its way or came meanwhile");
        return;
    }
    if (!connectionServices().isAcarsAdapter() && mWindowManager) {
        mWindowManager->getNewAiracDialog().show();
    }
}

void GuiManagerBase::releaseHeldAiracOffer() {
    if (!airacOfferHeldSeconds) {
        return;
    }
    airacOfferHeldSeconds.reset();
    offerAiracData();
}

void GuiManagerBase::ageHeldAiracOffer(double seconds) {
    // As long as the customization's first reply is awaited: a reply that never comes must not cost the offer.
    constexpr double kLongestHold = 30.0;
    if (!airacOfferHeldSeconds) {
        return;
    }
    *airacOfferHeldSeconds += seconds;
    if (*airacOfferHeldSeconds >= kLongestHold) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "No customization came: the navigation data offer is made");
        releaseHeldAiracOffer();
    }
}

void GuiManagerBase::tellNavigationDataComing() {
    const std::optional<std::int64_t> since =
        mViewMain == nullptr ? std::nullopt : mViewMain->airacDownloadAwaitedSince();
    const bool due = since && currentTime() - *since >= kNavigationComingNoticeAfterSeconds;
    const std::string text = due ? navigationComingText(*since) : std::string();
    if (navigationComingNotice && navigationComingNotice->second == text) {
        return;
    }
    // In force, given up (which the crew is told of apart), refused, or asked again since another time.
    if (navigationComingNotice) {
        HideNotification(navigationComingNotice->first, navigationComingNotice->second);
        navigationComingNotice.reset();
    }
    if (!due) {
        return;
    }
    ZUZ_LOG(
        zuz::LOG_INFO, CORE,
        "Navigation data asked for at " << formatUtcDateTime(*since) << " UTC is still on its way: the crew is told");
    Gui::NotificationData notification;
    notification.title = kNavigationComingTitle;
    notification.text = text;
    notification.icon = "Misc/LoadingCircle.png";
    // Up for as long as it is true: the wait may last most of an hour.
    Gui::NotificationWindowManager::disableAutoHide(notification);
    navigationComingNotice.emplace(notification.title, notification.text);
    ShowNotification(notification);
}

void GuiManagerBase::dropAnsweredAiracOffer() {
    if (!mWindowManager || mViewMain == nullptr) {
        return;
    }
    // After a first sign-in the program fetches the missing cycle by itself while the offer is on screen or
    // waits behind another dialog; once the cycle is in use, "Yes" would fetch the next one, which nobody
    // offered. One on screen gives way to a notice in its place rather than closing: a click meant for it then
    // lands on the notice, never on the dialog that would come next.
    Gui::ButtonDialog& offer = mWindowManager->getNewAiracDialog();
    const bool shown = offer.isVisible();
    if (!shown && !mWindowManager->isModalQueued(&offer)) {
        return;
    }
    if (mViewMain->isNewAiracDataPending()) {
        return;
    }
    if (shown) {
        if (mViewMain->isAiracDownloadNeeded()) {
            // On its way, not in yet: the offer stays, and its "Yes" fetches nothing twice.
            return;
        }
        mWindowManager->showInPlaceOf(&offer, &mWindowManager->getAiracUpToDateDialog());
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Navigation data offer replaced by a notice: the data came meanwhile");
        return;
    }
    offer.hide();
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Navigation data offer dropped: the data is on its way or came meanwhile");
}

void GuiManagerBase::onFlightPlanChange(const std::string& text) {
    if (!isDispatcherMode()) {
        if (text == "PRIMARY") {
            flightPlanStorageChanged = true;
            activeFlightPlanChanged = true;
            activeFlightPlanNameChanged = true;
        }
        return;
    }
    // The selection belongs to the GUI thread: the frame update compares.
    changedFlightPlans.add(text);
}

void GuiManagerBase::checkChangedFlightPlans() {
    const std::vector<std::string> changed = changedFlightPlans.copy();
    if (changed.empty()) {
        return;
    }
    for (const std::string& flight : changed) {
        changedFlightPlans.remove(flight);
    }
    if (flightManager &&
        std::find(changed.begin(), changed.end(), flightManager->getSelectedFlight()) != changed.end()) {
        activeFlightPlanChanged = true;
        activeFlightPlanNameChanged = false;
    }
}

void GuiManagerBase::showAidDeviceList(const std::vector<std::string>& devices) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in showAidDeviceList");
        return;
    }
    Gui::AidSelectionWindow& window = mWindowManager->getAidSelectionWindow();
    window.setDevices(devices);
    if (!claimAidSelection()) {
        window.show();
    }
}

void GuiManagerBase::onAidDeviceSelected(const std::string& device) {
    zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "notifications is nullptr in aidSelectionWindow callback");
        return;
    }
    if (device.empty()) {
        wxDownloadSettings.currentSettings().connectionType = connectionTypeById(kBroadband).name;
        onStartupWindowClosed();
    }
    notifications->notify("UTAS: device selected", device);
}
