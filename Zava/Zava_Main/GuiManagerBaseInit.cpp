/*
 * Wires the GUI together at start: it builds the map from its collaborators, gives windows and
 * dialogs their data sources and callbacks, and picks flight plan, route layer and start position
 * from the application mode and sign-in state. Several wiring methods use the window manager
 * untested, so it has to exist before they run. Weather takes a separate path: setWxDataManager
 * registers observers on the products, onProductData turns a notification into a queued event, and
 * unsetService removes the observers again. The map, the related airports and the data managers
 * are handed out as plain pointers, so they must stay alive while the windows use them.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Map/services/AirportInfo.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayDevice.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/IAiracDataManager.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/map/DataRecencyWindow.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/floating/AiracFloatingWindow.h"
#include "screens/search/AirportSearchWindow.h"
#include "screens/debug/DebugWindow.h"
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/flightlists/FlightListWindow.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/dialogs/PreflightDialog.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "screens/uplink/SettingsDialog.h"
#include "screens/map/VerticalProfileWindow.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "weather/data/IWxDataManager.h"
#include "weather/download/WxDownloader.h"
#include "weather/products/BasicData.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/MetarReport.h"

#include <cstdio>
#include <sstream>

namespace {

using zuz::modules::CORE;

/// The AIRAC data manager's point sources.
constexpr int kAirportSource = 0;
constexpr int kWaypointSource = 1;
constexpr int kNavaidSource = 2;

/// Product objects in the order their data callbacks are registered and removed.
constexpr int kProductOrder[] = {0, 1, 2, 3, 7, 4, 8, 6, 9, 10, 11};
constexpr int kSearchUsageEvent = 6;

/// The id the airport reports queue.
constexpr int kAirportWeatherEvent = 5;

// Both ends belong to the list, so 60 to 500 in steps of 10 makes 45 entries, and 360 is entry 30
// counted from zero.
constexpr int kFirstLevel = 60;
constexpr int kLastLevel = 500;
constexpr int kLevelStep = 10;
constexpr int kInitialLevel = 360;

// Commands for MapManager::setLayerState. The two route commands are alternatives, chosen by mode
// in initApplicationMode.
constexpr unsigned kHideSelectedNavPoint = 7;
constexpr unsigned kDispatcherRouteLayer = 14;
constexpr unsigned kPilotRouteLayer = 15;

}  // namespace

// Selects the active flight plan and the matching route layer, then continues with the sign-in
// state. Outside dispatcher mode the plan "PRIMARY" becomes active.
void GuiManagerBase::initApplicationMode() {
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in initApplicationMode");
    } else {
        const bool dispatcher = isDispatcherMode();
        mFlightPlanStorage->setActiveFlightPlan(dispatcher ? std::string() : std::string("PRIMARY"));
        // The plan is selected even when there is no map yet; just the route layer is skipped
        // then.
        if (mMapManager) {
            mMapManager->setLayerState(dispatcher ? kDispatcherRouteLayer : kPilotRouteLayer);
        }
    }
    // Stands outside the else branch, so the sign-in state is applied even without a flight plan
    // storage.
    applySignInState();
}

// Restores what fits the sign-in mode and then positions the map. A mode other than signed in or
// signed out changes nothing, not even the map position.
void GuiManagerBase::applySignInState() {
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in applySignInState");
        return;
    }
    switch (mViewMain->getSignInMode()) {
    case ZavaViewMain::kSignedIn:
        // Must come before LoadInitialPosition, which asks the map whether it has a route: a plan
        // put on the map afterwards could no longer decide the start position.
        initAiracAndSavedPlan();
        LoadInitialPosition();
        break;
    case ZavaViewMain::kSignedOut:
        if (mWindowManager) {
            mWindowManager->getSettingsDialog().setUplinkEnabled(false);
        }
        // The same order holds here: the restored plan has to be in place before the position is
        // loaded. Dispatcher mode skips both restores but still gets a start position.
        if (!isDispatcherMode()) {
            restoreFavouriteAirports();
            restoreSavedFlightPlan();
        }
        LoadInitialPosition();
        break;
    default:
        break;
    }
}

// Creates the map and connects it to the dispatcher controller and the window manager. The window
// manager, the profile manager and the weather data manager must exist beforehand, otherwise it
// throws before anything is created. airac is not part of that check and is passed on as given.
void GuiManagerBase::InitMap(nav::IAiracDataManager* airac) {
    if (!mWindowManager || !mVertProfileManager || mWxDataManager == nullptr) {
        throw LoggedException("GuiManagerBase::InitMap: uninitialized prerequisities", CORE);
    }
    MapCollaborators collaborators;
    // The map gets plain pointers and this class keeps the ownership. relatedAirports is read at
    // this moment, so the model has to be created earlier for the map to receive it.
    collaborators.screen = mWindowManager.get();
    collaborators.weather = mWxDataManager;
    collaborators.airac = airac;
    collaborators.mainView = mViewMain;
    collaborators.airportLists = relatedAirports.get();
    // Only the tiles the download asks for can miss weather; the map shows its terrain everywhere else.
    ZavaViewMain* view = mViewMain;
    // Captures a copy of the view pointer instead of this, so a later change of mViewMain does not
    // reach the map's callback.
    collaborators.requestedTiles = [view](std::vector<std::string>& tiles) { view->getRequestedTiles(tiles); };
    // No layer builder of its own: the map's default one also registers its console command "TOGGLE-LAYER".
    mMapManager = std::make_unique<MapManager>(std::move(collaborators));
    // The map is a new object, so the controller needs its address again whenever InitMap runs.
    // Without a controller this step is left out.
    if (dispatcherController) {
        dispatcherController->setMapManager(mMapManager.get());
        dispatcherController->setFlightManager(flightManager.get());
    }
    // Can run only after the map has been made, because the window manager receives its pointer
    // here.
    mWindowManager->initialize(mMapManager.get(), mViewMain, this);
    // The large download's "Download" ends in the same hand-over as a small download.
    mWindowManager->setStartupWindowClosedAction([this] { onStartupWindowClosed(); });
}

// Builds the search function that the dialogs and the airport model share; source picks airports,
// waypoints or navaids. The function holds copies of airac and source and nothing of this object,
// so airac has to outlive every window that keeps it. With a null airac it adds no results.
std::function<void(const std::string&, std::vector<nav::SearchResultEntry>&)> GuiManagerBase::navPointSearch(
    nav::IAiracDataManager* airac, int source) {
    return [airac, source](const std::string& text, std::vector<nav::SearchResultEntry>& results) {
        if (airac == nullptr) {
            return;
        }
        // The navigation data names an airport (name, IATA, ICAO) and a navaid or waypoint (longitude,
        // latitude, identifier); the search lists pick by the first text and read navaids' and waypoints'
        // positions as latitude, longitude: identifier first, then the rest in the other order.
        std::vector<nav::SearchResultEntry> found;
        // The hits go to a local list first because their texts need reordering. results is
        // appended to and not cleared, so entries the caller already has stay in front.
        airac->searchNavPoints(text, found, {source});
        for (nav::SearchResultEntry& entry : found) {
            // An airport found as "Zurich", "ZRH", "LSZH" becomes "LSZH", "ZRH", "Zurich"; a
            // navaid found as "8.5", "47.4", "KLO" becomes "KLO", "47.4", "8.5". Moving the texts
            // is fine because found is dropped right after the loop.
            results.push_back({std::move(entry.ident), std::move(entry.subtitle), std::move(entry.title)});
        }
    };
}

// Shared by the close callback of the AIRAC window and the focus-lost callback of the METAR
// window. These can fire while no map exists, hence the test.
void GuiManagerBase::hideSelectedNavPoint() {
    if (mMapManager) {
        mMapManager->setLayerState(kHideSelectedNavPoint);
    }
}

// Connects the windows of the map screen to weather times, airport search and AIRAC data.
// mWindowManager is used without a test and must be set.
void GuiManagerBase::wireMapScreenWindows(nav::IAiracDataManager* airac) {
    Gui::ZavaWindowManager& windows = *mWindowManager;
    // The badge is built naming no link at all: it shows only once an aircraft link is in use.
    showConnectionWindowFor(connectionServices().getComAdapterType());
    // The weather pointer is passed as it stands now. setWxDataManager does not touch these
    // windows, so a manager set later needs this method to run again.
    windows.getDispatcherWeatherWindow().setTimeSource(mWxDataManager);
    windows.getFlightListWindow().setProductTimeSource(mWxDataManager);
    windows.getLoadRouteDialog().setAirportSearch(navPointSearch(airac, kAirportSource));
    windows.getManualFplDialog().setAirportSearch(navPointSearch(airac, kAirportSource));
    // Looks up mWindowManager when the window closes, not now, and lets a panel that was waiting
    // come back.
    windows.getVerticalProfileWindow().setClosedCallback([this] { mWindowManager->reopenPendingPanel(); });
    windows.getAiracFloatingWindow().setCloseCallback([this] { hideSelectedNavPoint(); });
    // The cycle is read when the dialog asks for it, so it shows the data loaded by then. Without
    // AIRAC data both texts stay as the dialog passed them.
    windows.getAboutDialog().setAiracSource([airac](std::string& cycle, std::string& validFrom) {
        if (airac != nullptr) {
            cycle = airac->getCurrentCycle();
            validFrom = airac->getCurrentValidFrom();
        }
    });
    Gui::DataRecencyWindow& recency = windows.getDataRecencyWindow();
    recency.clearLines();
    recency.setTimeSource(mWxDataManager);
}

// Prepares the preflight briefing dialog, the one window handled here. Without a briefing manager
// it logs an error and leaves the dialog unwired.
void GuiManagerBase::InitWindows(nav::IAiracDataManager* airac) {
    if (mPbManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mPbManager is nullptr in InitWindows");
        return;
    }
    Gui::PreflightDialog& briefing = mWindowManager->getPreflightDialog();
    briefing.setAirportSearch(navPointSearch(airac, kAirportSource));
    briefing.setRecentFolder(mPbManager->getPath());
    // A fault found while the services started came before anyone listened.
    tellBriefingFolderFault();
}

// Gives the search window its three lookups, which differ just in the source number, and sends a
// selected item to the map.
void GuiManagerBase::wireSearchWindow(nav::IAiracDataManager* airac) {
    Gui::AirportSearchWindow& search = mWindowManager->getAirportSearchWindow();
    search.setAirportSearch(navPointSearch(airac, kAirportSource));
    search.setNavaidSearch(navPointSearch(airac, kNavaidSource));
    search.setWaypointSearch(navPointSearch(airac, kWaypointSource));
    // position may be null; ShowPositionOnMap then looks an airport up by name. The usage event is
    // counted even when no position is found, since ShowPositionOnMap reports no result.
    search.setOnItemSelected([this](const std::string& name, NavPointType type, const LatLon* position) {
        ShowPositionOnMap(name, type, position);
        UsageEventTracker::getInstance().trackEvent(kSearchUsageEvent);
    });
}

// Connects the airport list to the related airports model, which must already exist because its
// plain pointer is handed over here.
void GuiManagerBase::wireAirportListWindow() {
    Gui::AirportListWindow& list = mWindowManager->getAirportListWindow();
    list.setClosedCallback([this] { mWindowManager->reopenPendingPanel(); });
    // The callback receives no airport; all it does is bring the "METAR" tab of the weather window
    // to the front.
    list.setItemClickCallback([this] { mWindowManager->getMetarFloatingWindow().selectTabByName("METAR"); });
    list.setModel(relatedAirports.get());
}

// Connects the weather window, the device selection and the startup warning, again relying on an
// existing window manager.
void GuiManagerBase::wireFloatingWindows() {
    Gui::MetarFloatingWindow& weather = mWindowManager->getMetarFloatingWindow();
    weather.setAirportLists(relatedAirports.get());
    weather.setFocusLostCallback([this] { hideSelectedNavPoint(); });
    mWindowManager->getAidSelectionWindow().setOnSelected(
        [this](const std::string& device) { onAidDeviceSelected(device); });
    // The warning's OK and the device selection take turns at start: whichever shows first, the other waits.
    mWindowManager->getStartupWarningDialog().setClaimSettings([this] { return claimWxSettings(); });
    // An empty file name means no settings file was set aside, and the warning then gets no
    // notice.
    if (const zuz::IZavaConfigManager* config = getAppConfigManager(); config && !config->setAsideFile().empty()) {
        mWindowManager->getStartupWarningDialog().setNotice(
            Gui::StartupWarningDialog::settingsResetNotice(config->setAsideFile()));
    }
}

// Adds two commands to the debug console. "SIMULATE-CONNECTION" passes its argument on, while
// "SHOW-SETTINGS" ignores it and calls ShowRouteText(true).
void GuiManagerBase::registerConsoleCommands() {
    Gui::DebugWindow& console = mWindowManager->getDebugWindow();
    console.addCommand(
        "SIMULATE-CONNECTION", [this](const std::string& argument) { debugWindowToggleConnection(argument); },
        "Toggle connection availability in GuiManager.");
    console.addCommand(
        "SHOW-SETTINGS", [this](const std::string&) { ShowRouteText(true); }, "Force show settings dialog");
}

// Gives five dialogs the same storage pointer as it stands at the call, so a change of
// mFlightPlanStorage reaches them only through another call.
void GuiManagerBase::bindFlightPlanStorageToDialogs() {
    Gui::ZavaWindowManager& windows = *mWindowManager;
    windows.getPeriodicReceivedSettingsDialog().setFlightPlanStorage(mFlightPlanStorage);
    windows.getOnceReceivedSettingsDialog().setFlightPlanStorage(mFlightPlanStorage);
    windows.getSendWeatherToMany().setFlightPlanStorage(mFlightPlanStorage);
    windows.getSendWeatherToOne().setFlightPlanStorage(mFlightPlanStorage);
    windows.getDispatcherProfilesDialog().setFlightPlanStorage(mFlightPlanStorage);
}

// Translates the dialog's three actions into the button ids 20, 21 and 22. ButtonPressed must know
// the same numbers, so change them in both places.
void GuiManagerBase::wireSignInDialog() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in wireSignInDialog");
        return;
    }
    Gui::CredentialDialog& dialog = mWindowManager->getCredentialDialog();
    dialog.setOnSignIn([this] { ButtonPressed(20); });
    dialog.setOnCancel([this] { ButtonPressed(21); });
    dialog.setOnForgotPassword([this] { ButtonPressed(22); });
    // The button can be unavailable although the position is known; the message is therefore shown
    // only after asking ownPositionKnown.
    mWindowManager->getMapCenterButton().setOnUnavailable([this] {
        if (!ownPositionKnown()) {
            tellNoOwnPosition();
        }
    });
}

// Creates the airport model and leaves its ownership to the caller. Its callbacks capture this and
// read mViewMain and mWxDataManager when called, so the model may be made before those are set but
// must not be used after this object is gone.
std::unique_ptr<RelatedAirports> GuiManagerBase::createRelatedAirports(nav::IAiracDataManager* airac) {
    auto model = std::make_unique<RelatedAirports>();
    model->setSearchCallback(navPointSearch(airac, kAirportSource));
    model->setAirportInfoCallback([this](const std::string& code) { return airportInfoFor(code); });
    model->setAirportWeatherCallback([this](const std::string& code) { return airportWeatherFor(code); });
    // Uses the services only if they already exist and does not create them; otherwise the model
    // stays without a downloader.
    if (Services* services = Services::existingInstance()) {
        model->setWxDownloader(services->getWxDownloader());
    }
    return model;
}

// Without a main view the caller gets a default-constructed record, not an error.
AirportInfo GuiManagerBase::airportInfoFor(const std::string& code) {
    AirportInfo info;
    if (mViewMain != nullptr) {
        mViewMain->getAirportInfo(code, info);
    }
    return info;
}

AirportWxRecord GuiManagerBase::airportWeatherFor(const std::string& code) {
    AirportWxRecord record;
    if (mWxDataManager != nullptr) {
        // The cast also yields null for a null product, so a missing product and one of another
        // type both end in the default record.
        if (auto* reports = dynamic_cast<CAirportWx*>(mWxDataManager->getAirportWxProduct())) {
            reports->GetAirportWx(code, record);
        }
    }
    return record;
}

std::vector<std::string> GuiManagerBase::flightLevelTexts() {
    std::vector<std::string> texts;
    for (int level = kFirstLevel; level <= kLastLevel; level += kLevelStep) {
        char text[16];
        // The precision pads with zeros to three digits: 60 becomes "FL060" and 360 becomes
        // "FL360", so the texts have equal length.
        std::snprintf(text, sizeof text, "FL%.3d", level);
        texts.emplace_back(text);
    }
    return texts;
}

void GuiManagerBase::fillFlightLevelList() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in fillFlightLevelList");
        return;
    }
    Gui::FlightLevelSelector& selector = mWindowManager->getFlightLevelSelector();
    selector.setItems(flightLevelTexts());
    // The range has to match the texts: entry i stands for level 60 + 10 * i. Both come from the
    // same constants, and the selection follows once list and range are set.
    selector.setLevelRange(kFirstLevel, kLevelStep);
    selector.selectLevel(kInitialLevel);
}

// Logs the display's data and returns the resolution in pixels; size, density and scale go to the
// log alone. Throws when there is no display device, so callers never get a made-up size.
std::pair<int, int> GuiManagerBase::getAndLogResolution() {
    DisplayDevice* device = getDisplayDevice();
    if (device == nullptr) {
        throw LoggedException("displayDevice is nullptr in getAndLogResolution", CORE);
    }
    int width = 0;
    int height = 0;
    device->getResolution(width, height);
    double widthInches = 0.0;
    double heightInches = 0.0;
    device->getSizeInches(widthInches, heightInches);
    std::ostringstream text;
    text << "Display parameters:\n"
         << "    Resolution: " << width << " x " << height << " pixels\n"
         << "    Dimensions: " << widthInches << " x " << heightInches << " in\n"
         << "    PPI:        " << device->getPixelsPerInch() << "\n"
         << "    Scale ratio:" << DisplayScale::getInstance().getScaleRatio();
    ZUZ_LOG(zuz::LOG_INFO, CORE, text.str());
    return {width, height};
}

// Starts or stops the dispatcher's automatic update according to the mode. If no dispatcher is
// available, pollingForDispatcher keeps its earlier value.
void GuiManagerBase::ApplyProductMinIntervals() {
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dispatcher is nullptr in ApplyProductMinIntervals");
        return;
    }
    pollingForDispatcher = isDispatcherMode();
    if (!pollingForDispatcher) {
        dispatcher->stopAutoUpdate();
        return;
    }
    dispatcher->startAutoUpdate();
    // The order matters: the minimum intervals are applied before saving, so that the stored
    // settings contain them, and the download starts last so that it runs with them.
    wxDownloadSettings.applyProductMinIntervals();
    wxDownloadSettings.save();
    DownloadWeatherData();
}

// context is the address of an entry in productBindings, which carries the controller and the
// product id. The callback just queues the id, so the entry must live as long as it is registered.
void GuiManagerBase::onProductData(void* context) {
    const auto* binding = static_cast<const ProductBinding*>(context);
    binding->controller->queueProductEvent(binding->productId);
}

// Stores the manager and registers for its products. Observers on an earlier manager are not
// removed here, so unsetService has to run before another manager is set.
void GuiManagerBase::setWxDataManager(IWxDataManager* manager) {
    mWxDataManager = manager;
    if (manager == nullptr) {
        return;
    }
    // The binding is chosen by product id and not by loop position: product 7 is registered fifth
    // but uses entry 7. Products the manager does not have are skipped.
    for (const int id : kProductOrder) {
        if (CBasicData* product = manager->GetWxProduct(id)) {
            product->addObserver(Zava::CallbackBinding{&productBindings.at(static_cast<std::size_t>(id)), &onProductData});
        }
    }
    // The reports use entry 5, an id that kProductOrder leaves out, so they share no binding with
    // another product.
    if (CBasicData* reports = manager->getAirportWxProduct()) {
        reports->addObserver(
            Zava::CallbackBinding{&productBindings.at(static_cast<std::size_t>(kAirportWeatherEvent)), &onProductData});
    }
}

// Undoes setWxDataManager. It works on the stored manager and ignores the argument, so the stored
// one must still be alive when this is called.
void GuiManagerBase::unsetService(IWxDataManager* /*manager*/) {
    if (mWxDataManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Calling unsetService(IWxDataManager*) on nullptr mWxDataManager");
        return;
    }
    for (const int id : kProductOrder) {
        if (CBasicData* product = mWxDataManager->GetWxProduct(id)) {
            // The address of the binding identifies the observer, so it must be the same entry
            // that was used to register.
            product->removeObserver(&productBindings.at(static_cast<std::size_t>(id)));
        }
    }
    if (CBasicData* reports = mWxDataManager->getAirportWxProduct()) {
        reports->removeObserver(&productBindings.at(static_cast<std::size_t>(kAirportWeatherEvent)));
    }
    // Cleared last, because the removals above still need the manager.
    mWxDataManager = nullptr;
}

// After this InitWindows logs an error and returns, until a briefing manager is set again.
void GuiManagerBase::unsetPbManager() {
    mPbManager = nullptr;
}

// Without a path function in the environment the result is a bare file name, which resolves
// against the working directory.
std::string GuiManagerBase::userDataPath() const {
    return environment.userDataPath ? environment.userDataPath() : std::string("UserData.json");
}
