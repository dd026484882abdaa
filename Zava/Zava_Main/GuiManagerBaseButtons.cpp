/*
 * Turns the numeric identifiers of the map screen's buttons into work on the controller, and
 * builds the account sign-in object that some of them use. A press enters through ButtonPressed,
 * CheckButtonPressed or ButtonStateChanged, which throw on an identifier they do not know and
 * otherwise run the action or pass it to a helper. Missing windows and managers are tested where
 * they are used, so much of the work still runs without a window manager. The flight plan request
 * runs on its own thread; requestRunning is the flag it shares with the buttons that start and
 * cancel it.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/LocalAccountSignIn.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ShellOpenPolicy.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/manager/IFplManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/menus/ProductMenu.h"
#include "services/customization/CustomizationManager.h"
#include "weather/records/WxProductCatalogue.h"

#include <openssl/crypto.h>

#include <array>
#include <exception>
#include <string>

// Button dispatch and the push and check buttons of the map screen that have no other topic.

namespace {

using zuz::modules::CORE;

// Highest product identifier that ButtonStateChanged accepts, itself included, so the range is 0
// to 11.
constexpr int kLastProduct = 11;
const char* const kNoPasswordPage = "Password reset page not available";
const char* const kAskAdministrator = "No password-reset page is configured. Ask your administrator to reset it.";
const char* const kPageNotOpened = "The password-reset page could not be opened. Ask your administrator to reset it.";
const char* const kNoOwnPosition = "No own position yet";
const char* const kWaitForPosition =
    "The map centres on the aircraft once its position arrives from the aircraft or the GPS.";

const char* const kSignInNotSaved = "Sign-in not saved";
const char* const kSignInNotSavedWhy = "UserData.json cannot be written: after a restart, sign in again";

// Positions in the notification tables of the window manager. They are read with at(), which
// throws if a table is shorter than the position asks for.
constexpr int kSignInRequestSent = 1;
constexpr int kSignInToRetrieveData = 6;

// Layer commands of centring on the own position.
constexpr unsigned kCentreMarkOn = 8;
constexpr unsigned kCentreMarkOff = 9;
// This pair is sent only when map_centering.enabled is off and ownship_position.enabled is on;
// otherwise the centring mark's pair takes precedence.
constexpr unsigned kOwnShipOn = 12;
constexpr unsigned kOwnShipOff = 13;

}  // namespace

// Fills in userRecord only when the caller supplied none, so a supplied source is kept. The lambda
// looks at accountSignIn when it is called, not now, so this can run before the sign-in object
// exists; until then it answers with an empty record. It captures this, so the returned
// environment must not be used after the controller is gone.
GuiManagerBase::Environment GuiManagerBase::withAccountSignIn(Environment env) {
    if (!env.userRecord) {
        env.userRecord = [this] {
            return accountSignIn ? accountSignIn->userRecord() : IAccountSignIn::UserRecord{};
        };
    }
    return env;
}

// Wires the sign-in object to the controller through callbacks that capture this, so the object
// must not call them after the controller has ended. The environment has to be set before this
// runs, because accountPath is called right here; with no accountPath function the file name is
// empty.
std::unique_ptr<IAccountSignIn> GuiManagerBase::makeAccountSignIn() {
    LocalAccountSignIn::Sources sources;
    sources.accountFile = environment.accountPath ? environment.accountPath() : std::string();
    // The configuration manager is looked up at each call instead of being stored as a pointer, so
    // one that is created or replaced later is still found.
    sources.settings = []() -> const zuz::IConfigManager* { return getAppConfigManager(); };
    IAccountSignIn::Answers answers;
    answers.userInfo = [this](bool signedIn) { SetUserInfo(signedIn); };
    // The result is handled first and isUserSignedIn is asked afterwards. An attempt that leaves
    // nobody signed in therefore requests no customization.
    answers.result = [this](int result, const std::string& first, const std::string& second) {
        onSignInResult(result, first, second);
        // The signed-in crew's customization: once applied, the start-up goes on to the weather settings.
        if (isUserSignedIn()) {
            if (Services* services = Services::existingInstance()) {
                if (zuz::CustomizationManager* customization = services->getCustomizationManager()) {
                    customization->Request();
                }
            }
        }
    };
    answers.notSaved = [this] { showFailure(kSignInNotSaved, kSignInNotSavedWhy); };
    // The queue itself, not PostTask: the check's thread may still post while the controller is being destroyed.
    LocalAccountSignIn::Post post = [this](std::function<void()> task) { taskQueue.post(std::move(task)); };
    return std::make_unique<LocalAccountSignIn>(std::move(sources), userData, std::move(answers), std::move(post));
}

// Brings a weather product's state to the map, the issue time, both product lists, the flight
// level selector, the vertical profile, the configuration and the usage tracking. An identifier
// outside the range throws, while a missing map manager is logged and ends the call before
// anything has changed. The map manager holds the state that the new one is compared with.
void GuiManagerBase::ButtonStateChanged(int productId, bool on) {
    if (productId < 0 || productId > kLastProduct) {
        throw LoggedException("Bad ButtonStateChanged identifier " + std::to_string(productId), CORE);
    }
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in ButtonStateChanged");
        return;
    }
    const auto product = static_cast<unsigned>(productId);
    // A call that repeats the current state stops here, so it writes no setting and counts no
    // usage event. For example, product 3 switched on while it is already on does nothing.
    if (mMapManager->GetProductState(product) == on) {
        return;
    }
    const std::string& key = WxProductCatalogue::getGroupKey(productId);
    ZUZ_LOG(zuz::LOG_INFO, CORE, key << " button " << (on ? "pressed" : "released"));
    mMapManager->setProductState(product, on);
    showOrHideIssueTime(productId, on);
    if (mWindowManager) {
        mWindowManager->getDispatcherWeatherWindow().setProductChecked(productId, on);
        mWindowManager->getProductMenu().setProductCheckedSilently(productId, on);
    }
    updateFlightLevelSelectorProducts();
    notifyVerticalProfileProductChanged();
    if (zuz::IZavaConfigManager* config = getAppConfigManager()) {
        // The setting is named after the product's group key with "_Visible" added, so a changed
        // group key would leave the remembered state under the old name.
        config->setBool(key + "_Visible", on, "Display");
    }
    UsageEventTracker::getInstance().trackProductOnOff(productId, on);
}

// The identifier is the index into the table, so an entry's position is part of the contract with
// the buttons. Inserting or removing an entry would shift the meaning of those after it; an
// identifier that is no longer needed has to become nullptr instead.
void GuiManagerBase::ButtonPressed(int identifier) {
    using Action = void (*)(GuiManagerBase&);
    // Identifiers 12 and 23 are not assigned and are rejected like identifiers outside the table.
    static const std::array<Action, 25> actions = {
        [](GuiManagerBase& self) {
            // Acknowledging comes first because it sets settingsFlag and downloadRequestedByUser,
            // which then hold their new values while confirmSettings runs. The call to
            // takePendingPeriodicDialog afterwards both updates the dialog state and tells whether
            // a periodic profile was held back.
            self.acknowledgeSettings(true);
            self.confirmSettings();
            if (self.takePendingPeriodicDialog()) {
                self.showPreparedSettingsState();
            }
        },
        [](GuiManagerBase& self) {
            // Cancelling also has to go through takePendingPeriodicDialog. Otherwise a periodic
            // profile that waited behind other dialogs would stay waiting.
            self.cancelTiles(false);
            if (self.takePendingPeriodicDialog()) {
                self.showPreparedSettingsState();
            }
        },
        [](GuiManagerBase& self) {
            // The refusal is reported with code "2", and confirmSettings still runs after it.
            self.acknowledgeSettings(false);
            self.confirmSettings();
        },
        [](GuiManagerBase& self) { self.cancelTiles(true); },
        [](GuiManagerBase& self) {
            // Makes the same two calls as identifier 0 but leaves the waiting periodic dialog
            // alone.
            self.acknowledgeSettings(true);
            self.confirmSettings();
        },
        [](GuiManagerBase& self) { self.confirmUplink(); },
        [](GuiManagerBase& self) { self.uplinkDispatcher(); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToOne("once"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToOne("periodic"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToMany("once"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToMany("periodic"); },
        [](GuiManagerBase& self) { self.confirmAiracDownload(); },
        nullptr,
        [](GuiManagerBase& self) { self.requestFlightPlan(); },
        [](GuiManagerBase& self) {
            // The loading notice's Cancel, for a plan requested or read from a file.
            const bool fileLoad = self.fileLoadRunning;
            // Lowering the flag lets a later requestFlightPlan pass its guard. The thread is not
            // joined here; the next request does that before it starts a new one.
            self.requestRunning = false;
            self.cancelFileLoad();
            // Uses the value taken before cancelFileLoad ran, so the test tells what was going on
            // when Cancel was pressed. A file being loaded has no request at the flight plan
            // manager to cancel.
            if (!fileLoad && self.mFlightPlanManager != nullptr) {
                self.mFlightPlanManager->cancelFlightPlanRequest();
            }
        },
        [](GuiManagerBase& self) { self.requestCurrentFlightBriefing(); },
        [](GuiManagerBase& self) { self.ShowManual(); },
        [](GuiManagerBase& /*self*/) { ZUZ_LOG(zuz::LOG_INFO, CORE, "Google analytics enabled."); },
        [](GuiManagerBase& /*self*/) { ZUZ_LOG(zuz::LOG_INFO, CORE, "Google analytics disabled."); },
        [](GuiManagerBase& self) {
            if (self.mWindowManager) {
                self.mWindowManager->relayoutKeepingPanels();
            }
        },
        [](GuiManagerBase& self) { self.submitSignIn(); },
        [](GuiManagerBase& /*self*/) {},
        [](GuiManagerBase& self) { self.openForgottenPasswordPage(); },
        nullptr,
        [](GuiManagerBase& self) { self.signOut(); },
    };
    // The negative test has to come before the cast: -1 converted to size_t would be a huge index.
    // The range is also settled before the table is read for nullptr.
    if (identifier < 0 || identifier >= static_cast<int>(actions.size()) ||
        actions[static_cast<std::size_t>(identifier)] == nullptr) {
        throw LoggedException("Bad ButtonPressed identifier " + std::to_string(identifier), CORE);
    }
    actions[static_cast<std::size_t>(identifier)](*this);
}

// Identifiers 0 to 3 and 9 have their own cases in runCheckButton, and 4 to 8 are the map-layer
// buttons. The range check here is what keeps other values away from the table lookup there.
void GuiManagerBase::CheckButtonPressed(int identifier, bool state) {
    if (identifier < 0 || identifier > 9) {
        throw LoggedException("Bad CheckButtonPressed identifier " + std::to_string(identifier), CORE);
    }
    runCheckButton(identifier, state);
}

void GuiManagerBase::runCheckButton(int identifier, bool state) {
    // The map-layer buttons: what each logs, the layer commands for on and off, and the remembered key.
    struct LayerButton {
        const char* pressed;
        const char* released;
        unsigned on;
        unsigned off;
        const char* key;
    };
    // The rows belong to identifiers 4 to 8 in this order. The two zeros in the PLAIN row are not
    // sent as layer commands, because identifier 7 goes to setPlainMap instead.
    static const std::array<LayerButton, 5> layerButtons = {{
        {"ARPT button pressed", "ARPT button released", 0, 1, "AirportsVisible"},
        {"Nav Aid button pressed", "Nav Aid button released", 2, 3, "NavAidsVisible"},
        {"Waypoint button pressed", "Waypoint button released", 4, 5, "WaypointsVisible"},
        {"PLAIN button pressed", "PLAIN button released", 0, 0, "MonoTerrain"},
        {"Lat Lon grid button pressed", "Lat Lon grid button released", 16, 17, "LatLonGridVisible"},
    }};
    switch (identifier) {
    case 0:
        ZUZ_LOG(zuz::LOG_INFO, CORE, (state ? "Airport List button pressed" : "Airport List closed"));
        if (mWindowManager) {
            // A press while the list is open closes it, and a release closes it in either case.
            // Only a press with the list closed gives true && !false and opens it. The vertical
            // profile and the flight lists below follow the same rule.
            mWindowManager->setAirportListOpen(state && !mWindowManager->isAirportListOpen());
        }
        return;
    case 1:
        ZUZ_LOG(zuz::LOG_INFO, CORE, (state ? "Vertical button pressed" : "Vertical button released"));
        if (mWindowManager) {
            mWindowManager->setVerticalProfileOpen(state && !mWindowManager->isVerticalProfileOpen());
        }
        return;
    case 2:
        if (mWindowManager) {
            mWindowManager->setFlightListsVisible(state && !mWindowManager->isFlightListsVisible());
        }
        return;
    case 3:
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Dispatcher profile view not implemented!");
        return;
    // Handled before the table lookup: 9 - 4 would give index 5, which is past the last of the
    // five rows.
    case 9:
        centreOnOwnPosition(state);
        return;
    default:
        break;
    }
    // Identifier 6 gives index 2, the waypoint row: command 4 when pressed, 5 when released,
    // remembered as "WaypointsVisible".
    const LayerButton& button = layerButtons.at(static_cast<std::size_t>(identifier - 4));
    ZUZ_LOG(zuz::LOG_INFO, CORE, (state ? button.pressed : button.released));
    if (mMapManager) {
        if (identifier == 7) {
            mMapManager->setPlainMap(state);
        } else {
            mMapManager->setLayerState(state ? button.on : button.off);
        }
    }
    // The choice is remembered even when there is no map manager to apply it to.
    if (zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->setBool(button.key, state, "Display");
    }
}

// Without a main view the position counts as unknown, so callers need no null test of their own
// before asking.
bool GuiManagerBase::ownPositionKnown() {
    return mViewMain != nullptr && mViewMain->hasOwnPosition();
}

void GuiManagerBase::tellNoOwnPosition() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "No own position to centre the map on.");
    showFailure(kNoOwnPosition, kWaitForPosition);
}

// A press centres the map and starts following the aircraft; a release stops following and leaves
// the map where it is. The early return for an unknown position leaves both the layers and
// followOwnPosition as they were.
void GuiManagerBase::centreOnOwnPosition(bool pressed) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "CENTER MAP button pressed");
    // Without a fix there is nothing to centre on: the map would fly to 0 N 0 E.
    if (pressed && !ownPositionKnown()) {
        tellNoOwnPosition();
        if (mWindowManager) {
            // The press has no effect here, so the button must not go on looking selected.
            mWindowManager->getMapCenterButton().setSelected(false);
        }
        return;
    }
    const bool centringMark = getCustomizationBool("map_centering.enabled");
    const bool ownShip = getCustomizationBool("ownship_position.enabled");
    // With both options on, only the centring mark is switched: 8 for a press, 9 for a release.
    // With only the own ship on it is 12 and 13. With neither, no layer command is sent, but the
    // map still moves.
    if (mMapManager && (centringMark || ownShip)) {
        if (pressed) {
            mMapManager->setLayerState(centringMark ? kCentreMarkOn : kOwnShipOn);
        } else {
            mMapManager->setLayerState(centringMark ? kCentreMarkOff : kOwnShipOff);
        }
    }
    if (pressed) {
        if (mViewMain != nullptr) {
            LatLon position;
            mViewMain->getOwnPosition(position);
            // The current zoom is passed back in, so centring changes the place and not the scale.
            AnimateMapTo(position, MapManager::getZoom(), true);
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in centreOnOwnPosition");
        }
    }
    if (mWindowManager) {
        mWindowManager->getMapCenterButton().setSelected(pressed);
    }
    followOwnPosition = pressed;
}

// Starts the request on its own thread and returns at once. A second press while requestRunning is
// up is refused, not queued.
void GuiManagerBase::requestFlightPlan() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Flight plan requested.");
    if (requestRunning) {
        ZUZ_LOG(zuz::LOG_INFO, CORE,
                "Flight plan request already running. It must be stopped before starting a new one.");
        return;
    }
    // A stopped request's thread must see the flag down before a new request raises it, or it runs on and the
    // join never returns. Only this thread raises the flag.
    if (requestThread.joinable()) {
        // A finished thread stays joinable until it is joined, and assigning a new thread to a
        // joinable std::thread ends the program. The join blocks this thread until the old request
        // has left its body.
        requestThread.join();
    }
    // Raised before the thread exists, so a second press is refused even if the new thread has not
    // begun to run.
    requestRunning = true;
    requestThread = std::thread([this] {
        ThreadUtils::setCurrentThreadName("GuiManagerBase - Request flight plan thread");
        try {
            requestFlightPlanThread();
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Flight plan request failed: " << error.what());
            // After a failure the flag has to come down here, or later presses would be refused as
            // if a request were still running.
            requestRunning = false;
        } catch (const zuz::BaseException& error) {
            // What escapes a thread's body ends the program.
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Flight plan request failed: " << error.what());
            requestRunning = false;
        }
    });
}

void GuiManagerBase::requestCurrentFlightBriefing() {
    zuz::com::UniqueFlight flight = loadFlightIdentity();
    // The flight record keeps hours and minutes; the briefing request wants seconds as well.
    if (!flight.DepartureTime.empty()) {
        // A time of "14:05" becomes "14:05:00". An empty time stays empty; otherwise the request
        // would carry a bare ":00".
        flight.DepartureTime += ":00";
    }
    RequestPdfBriefing(flight);
}

void GuiManagerBase::submitSignIn() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in submitSignIn");
        return;
    }
    Gui::NotificationData requestSent =
        mWindowManager->getNotificationWindowManager().getSignInTable().at(kSignInRequestSent);
    // requestSent is a copy of the table's entry, so switching off its automatic hiding does not
    // change the entry for later uses.
    Gui::NotificationWindowManager::disableAutoHide(requestSent);
    ShowNotification(requestSent);
    // The password's one copy lives only as long as this attempt.
    Gui::CredentialDialog::Credentials credentials = mWindowManager->getCredentialDialog().getCredentials();
    if (accountSignIn) {
        accountSignIn->signIn(credentials.userId, credentials.password);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "accountSignIn is nullptr in submitSignIn");
    }
    // Runs whether or not there was a sign-in object, and only after signIn has returned, because
    // signIn is given this very string. OPENSSL_cleanse is used because a plain memset of memory
    // that is not read again may be optimised away.
    OPENSSL_cleanse(credentials.password.data(), credentials.password.size());
}

// Each failure ends with a message to the crew. A missing setting and a link the policy refuses
// both tell them to ask the administrator, while a link that passed but did not open has its own
// text.
void GuiManagerBase::openForgottenPasswordPage() {
    std::string url;
    const zuz::IZavaConfigManager* config = getAppConfigManager();
    if (config == nullptr || !config->getString("ForgotPasswordInfo", url, "Internet")) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Failed to find ForgotPasswordInfo URL among configuration data");
        showFailure(kNoPasswordPage, kAskAdministrator);
        return;
    }
    // The address comes from a file the user can edit: only a web link goes to the browser.
    const bool openable = ShellOpenPolicy::isOpenableLink(url);
    // The order matters: because of the short circuit, OpenURL is not called for a link that the
    // policy has refused.
    if (!openable || !OpenURL(url)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Failed to open browser with given url: " << url);
        showFailure(kNoPasswordPage, openable ? kPageNotOpened : kAskAdministrator);
        return;
    }
}

// The window manager is tested twice so that the account is signed out even when there are no
// windows. The hint is shown last, once signOut has been called.
void GuiManagerBase::signOut() {
    if (mWindowManager) {
        mWindowManager->getCredentialDialog().setFieldsValid(true);
    }
    if (accountSignIn) {
        accountSignIn->signOut();
    }
    if (mWindowManager) {
        Gui::NotificationData signInHint =
            mWindowManager->getNotificationWindowManager().getConnectionTable().at(kSignInToRetrieveData);
        Gui::NotificationWindowManager::disableAutoHide(signInHint);
        ShowNotification(signInHint);
    }
}
