/*
 * Connects the services, the platform's input and the window tree. The constructor hooks up the
 * flight stores and notifications, InitWindow() builds the windows, InitMapAndServices() adds the
 * map, and update() then does the work once per round. Listeners mostly do little themselves: they
 * raise a flag, store a text or post a task, and update() picks up the tasks and several of the
 * flags. Until the windows exist, update() returns at once and input is dropped, while posted
 * tasks stay queued. The destructor stops threads and removes observers and listeners before it
 * destroys the objects they reach.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/position/Position.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "flightplan/manager/IFplManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/TimedSignal.h"
#include "framework/time/CurrentTime.h"
#include "messaging/com/RequestFailure.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/LoadInProgressDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/VerticalProfileWindow.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "services/dispatcher/IProfilesManager.h"

#include <stdexcept>

namespace {

using zuz::modules::CORE;

// These two are the values passed to the dispatcher manager's setMode(); the constructor picks one
// of them from isDispatcherMode().
constexpr int kPilotClientMode = 2;
constexpr int kDispatcherClientMode = 1;
/// The Cancel of the loading notice.
constexpr int kCancelRequestButton = 14;
/// The dispatcher's weather assignment as "RequestFailed" names it.
constexpr const char* kAssignProfileRequest = "AocAssignProfile";
/// A weather request as "RequestFailed" names it.
constexpr const char* kWeatherRequest = "WeatherData";

/// The notifications the destructor removes, in its order.
const char* const kUnregisterOrder[] = {
    "AiracDB",
    "FlightPlan changed",
    "Active FlightPlan changed",
    "Flight visibility changed",
    "PreflightBriefing files",
    "PreflightBriefing received",
    fpln::IFplManager::kRequestNotice,
    "CustomizationUnchanged",
    "CustomizationChanged",
    "CustomizationNotAvailable",
    "CustomizationReceived",
    "ProfileRename",
    dispatcher::kProfilesSetAsideNotification,
    "RequestFailed",
    "DispatcherSettingsReceived",
    preflight::kBriefingFolderNotification,
    "Connection",
    "WxDownload suppress",
    "WxDownload error",
    "WxDownload start",
    "WxDownload progress",
    "airbusClass2Connection",
    "UTAS: device list updated",
    "UTAS: device disconnected",
    "UTAS: device connected",
};

// Only logs. The caller decides whether to return or, as the constructor does without a
// dispatcher, to carry on.
void logMissing(const char* member, const char* operation) {
    ZUZ_LOG(zuz::LOG_ERROR, CORE, member << " is nullptr in " << operation);
}

}  // namespace

// Fills in functions rather than the objects themselves, so each service is looked up when it is
// needed and may be created after this manager. The data pool function uses existingInstance() and
// gives null when there is no Services object, so its callers must cope with null.
GuiManagerBase::Environment GuiManagerBase::globalEnvironment() {
    Environment environment;
    environment.notifications = [] { return getNotifications(); };
    environment.dispatcher = [] { return getDispatcherManager(); };
    environment.dataPool = []() -> zuz::IDataPool* {
        Services* services = Services::existingInstance();
        return services != nullptr ? services->getDataPool() : nullptr;
    };
    // The file name is appended as it stands, so the folder path has to end with a separator.
    environment.userDataPath = [] { return PlatformHelpers::getInstance().folderPath(1, "") + "UserData.json"; };
    environment.accountPath = [] { return PlatformHelpers::getInstance().folderPath(1, "") + "account.json"; };
    return environment;
}

// Members are initialised in the order the class declares them, so environment must be declared
// before userData, whose initialiser reads it. The parameter env has been moved from by then; code
// in the body must use environment instead.
GuiManagerBase::GuiManagerBase(Environment env)
    : environment(withAccountSignIn(std::move(env))),
      aidRelay([this](bool /*connected*/) { pickAndSetConnectionType(); },
               [this](const std::vector<std::string>& devices) { showAidDeviceList(devices); }),
      taskQueue(kTaskBudgetMs),
      userData(environment.userDataPath ? environment.userDataPath() : std::string("UserData.json")),
      accountSignIn(makeAccountSignIn()) {
    const bool dispatcherMode = isDispatcherMode();
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    // Without a dispatcher manager both caches stay null and construction goes on: FlightManager
    // is then given null stores, and the observer calls below are skipped.
    if (dispatcher != nullptr) {
        dispatcher->setMode(dispatcherMode ? kDispatcherClientMode : kPilotClientMode);
        flightsCache = dispatcher->getAircraftsAndFlights();
        numbersCache = dispatcher->getFlightPlanNumbers();
    } else {
        logMissing("dispatcher", "GuiManagerBase");
    }
    // FlightManager keeps plain pointers to the two stores, so the caches that own them must live
    // at least as long as it does. It is fully built before it is added as an observer, because
    // reports may arrive on service threads from that moment.
    flightManager = std::make_unique<FlightManager>(flightsCache.get(), numbersCache.get());
    if (flightsCache) {
        flightsCache->addObserver(flightManager.get());
    }
    if (numbersCache) {
        numbersCache->addObserver(flightManager.get());
    }

    // Builds the callback for either timer; both write the same two members. The direction is
    // stored before the flag is raised, since the other way round a reader could see the flag and
    // still take the old direction. The work itself is left to handleAutoDispatchTimer() in
    // update().
    auto timerCallback = [this](bool dispatch) {
        return [this, dispatch] {
            dispatchRequested = dispatch;
            dispatchTimerFired = true;
        };
    };
    autoDispatchTimer = std::make_unique<ThreadUtils::TimedSignal>(timerCallback(true), kTimerTickMs, kTimerPeriodMs, true);
    autoUndispatchTimer = std::make_unique<ThreadUtils::TimedSignal>(timerCallback(false), kTimerTickMs, kTimerPeriodMs, true);
    dispatchTimerFired = false;
    settingsFlag = true;

    animationQueue = std::make_unique<AnimationQueue>();

    WxDownloadValues& values = wxDownloadSettings.currentSettings();
    values.autoUpdate = false;
    // Clears the entries but keeps their number: a coverage of three stays three long, all false.
    values.coverage.assign(values.coverage.size(), false);

    // Each binding holds this object's address and its own index, so the bindings are valid only
    // while this object stays where it is.
    for (std::size_t i = 0; i < productBindings.size(); ++i) {
        productBindings[i] = ProductBinding{this, static_cast<int>(i)};
    }

    // From here on the notification manager holds handlers that capture this, so both ways out,
    // the destructor and the catch block below, have to unregister them.
    registerConstructorNotifications();

    // The task runs in the first update() that finds the windows built and updates enabled, not
    // here, where the sign-in dialog does not exist yet.
    taskQueue.post([this] { runStartupTask(); });

    // An instance that is already registered is only logged; construction still goes on to
    // setInstance(), and an exception from that call ends it.
    if (ApplicationDelegate::getInstance() != nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Multiple GuiManager instances!");
    }
    try {
        ApplicationDelegate::setInstance(this);
    } catch (...) {
        // The object is not complete, so its destructor will not run: undo what must not outlive it.
        for (auto& [name, handle] : notificationHandles) {
            if (zuz::INotificationManager* notifications = environment.notifications ? environment.notifications()
                                                                                      : nullptr) {
                notifications->unregister(name, handle);
            }
        }
        notificationHandles.clear();
        // The stores may outlive this failed object, so they must drop their pointer to the flight
        // manager before it is destroyed with the other members.
        if (numbersCache) {
            numbersCache->removeObserver(flightManager.get());
        }
        if (flightsCache) {
            flightsCache->removeObserver(flightManager.get());
        }
        throw;
    }
}

GuiManagerBase::~GuiManagerBase() {
    // The flag is cleared before the join, which waits for the thread to finish. Both threads are
    // joined ahead of all other teardown, so that they cannot meet windows or managers that are
    // already gone.
    requestRunning = false;
    if (requestThread.joinable()) {
        requestThread.join();
    }
    if (fileLoadThread.joinable()) {
        fileLoadThread.join();
    }

    // The stores hold a plain pointer to the flight manager, so it is taken off both of them well
    // before it is reset further down.
    if (numbersCache) {
        numbersCache->removeObserver(flightManager.get());
    }
    if (flightsCache) {
        flightsCache->removeObserver(flightManager.get());
    }
    // The controller outlives the flight manager in this teardown, so its pointer is cleared
    // first. It is destroyed last because the window manager was built with a plain pointer to it.
    if (dispatcherController) {
        dispatcherController->setFlightManager(nullptr);
    }

    // The loop follows the table, not the map of handles. A name newly passed to listen() must
    // therefore be added to kUnregisterOrder as well, or its handler would stay registered with a
    // dangling this.
    for (const char* name : kUnregisterOrder) {
        // This listener's handle is kept in airacListener instead of the map, so it takes its own
        // path.
        if (std::string(name) == "AiracDB") {
            unlisten(name, airacListener);
            continue;
        }
        // A name can be absent: the flight plan notifications, for instance, are registered only
        // by InitMapAndServices(), which may not have run.
        const auto found = notificationHandles.find(name);
        if (found != notificationHandles.end()) {
            unlisten(found->first, found->second);
        }
    }

    // The slot is cleared only if it still points here, so another instance that has taken it over
    // stays registered.
    if (ApplicationDelegate::getInstance() == this) {
        ApplicationDelegate::setInstance(nullptr);
    }

    // The timers' threads go before anything their callbacks could touch.
    autoDispatchTimer.reset();
    autoUndispatchTimer.reset();

    mMapManager.reset();
    animationQueue.reset();
    // The window tree draws through the profile manager, so it goes first of the
    // two, and its flight lists observe the flight manager, so that goes after it.
    mWindowManager.reset();
    flightManager.reset();
    mVertProfileManager.reset();
    dispatcherController.reset();
}

// Keeps one handle per name, so a name may be listened to only once: a second registration would
// overwrite the first handle, which could then no longer be unregistered. The result 0 means that
// there was no notification manager, and unlisten() treats 0 as nothing to remove.
int GuiManagerBase::listen(const std::string& name,
                           std::function<void(const std::string&, const std::string&)> handler) {
    zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
    if (notifications == nullptr) {
        logMissing("notifications", "GuiManagerBase");
        return 0;
    }
    const int handle = notifications->registerListener(name, std::move(handler));
    notificationHandles[name] = handle;
    return handle;
}

// Takes the handle by reference and sets it to 0, even when the notification manager is already
// gone, so a repeated call does nothing.
void GuiManagerBase::unlisten(const std::string& name, int& handle) {
    if (handle == 0) {
        return;
    }
    if (zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr) {
        notifications->unregister(name, handle);
    }
    handle = 0;
}

// Moves the handling of a notification into update(). The name and text are captured by value
// because the listener's references may be gone by the time the task runs.
void GuiManagerBase::postNotificationTask(const std::string& name, const std::string& text,
                                          void (GuiManagerBase::*body)(const std::string&, const std::string&)) {
    PostTask([this, name, text, body] { (this->*body)(name, text); });
}

// Three ways of handing over are used here: the relay for the device events, a flag with or
// without a text under dispatchStateMutex, and a posted task for what touches windows. A new
// listener should use one of them rather than act on the notifying thread.
void GuiManagerBase::registerConstructorNotifications() {
    listen("UTAS: device connected", [this](const std::string&, const std::string&) { aidRelay.pushState(true); });
    listen("UTAS: device disconnected",
           [this](const std::string&, const std::string&) { aidRelay.pushState(false); });
    listen("UTAS: device list updated",
           [this](const std::string&, const std::string& text) { aidRelay.setDeviceList(text); });
    // The flag is reset before the listener exists; done afterwards, it could wipe out an event
    // that had just come in. The flags for the dispatcher settings and the profile rename follow
    // the same order.
    connectionPreferenceChanged = false;
    listen("airbusClass2Connection", [this](const std::string&, const std::string& text) {
        {
            // Text and flag change under one lock, so a reader holding it never sees a raised flag
            // with the previous text. Only the latest text is kept: if two events come before the
            // flag is read, the first is overwritten. The inner block releases the lock before the
            // log call.
            const std::lock_guard lock(dispatchStateMutex);
            connectionPreferenceText = text;
            connectionPreferenceChanged = true;
        }
        ZUZ_LOG(zuz::LOG_INFO, CORE, "GuiManagerBase received AirbusClass2 connection event " << text);
    });
    listen("WxDownload progress", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::OnEfbWxDownloadProgress);
    });
    listen("WxDownload start", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::OnEfbWxDownloadStart);
    });
    listen("WxDownload error", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::OnEfbWxDownloadError);
    });
    listen("WxDownload suppress", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::OnEfbWxDownloadSuppress);
    });
    listen("Connection", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onConnectionEvent);
    });
    listen(preflight::kBriefingFolderNotification, [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onBriefingFolder);
    });
    dispatcherSettingsReceived = false;
    listen("DispatcherSettingsReceived", [this](const std::string&, const std::string&) {
        const std::lock_guard lock(dispatchStateMutex);
        dispatcherSettingsReceived = true;
    });
    // The failed request's name is parsed on the notifying thread, and only the reaction is
    // posted. A failure with the name "WeatherData" leads to onWeatherRequestFailed(); a name that
    // matches neither constant is ignored.
    listen("RequestFailed", [this](const std::string&, const std::string& text) {
        const std::string request = zuz::com::RequestFailure::fromContent(text).name;
        if (request == kAssignProfileRequest) {
            PostTask([this] { onAssignmentFailed(); });
        } else if (request == kWeatherRequest) {
            PostTask([this] { onWeatherRequestFailed(); });
        }
    });
    // Registered before the windows are built: building the profiles dialog opens the store.
    listen(dispatcher::kProfilesSetAsideNotification, [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onProfilesSetAside);
    });
    profileRenamed = false;
    listen("ProfileRename", [this](const std::string&, const std::string& text) {
        // The same pairing as for the connection event: the text and its flag belong together
        // under dispatchStateMutex.
        const std::lock_guard lock(dispatchStateMutex);
        profileRenameText = text;
        profileRenamed = true;
    });
    // Both act on windows and on state the GUI thread owns, so they only hand the work over.
    listen("CustomizationReceived", [this](const std::string& name, const std::string&) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "OnCustomizationReceived(...)");
        if (name == "CustomizationReceived") {
            // The delegate is looked up when the task runs, not when the notification arrives,
            // because the registered instance may have changed or been cleared in between.
            PostTask([this] {
                ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
                if (checkDelegate(delegate, "OnCustomizationReceived(...): ")) {
                    delegate->OnCustomizationReceived();
                }
            });
        }
    });
    listen("CustomizationNotAvailable", [this](const std::string& name, const std::string& text) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "OnCustomizationNotAvailable(...)");
        if (name == "CustomizationNotAvailable") {
            postNotificationTask(name, text, &GuiManagerBase::onCustomizationNotAvailable);
        }
    });
    listen("CustomizationChanged", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onCustomizationChanged);
    });
    listen("CustomizationUnchanged", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onCustomizationUnchanged);
    });
    listen(fpln::IFplManager::kRequestNotice, [this](const std::string&, const std::string& text) {
        // Compared here so that the task carries only a bool. Any text other than kRequestWaiting
        // counts as the end of the wait and hides the notice.
        const bool waiting = text == fpln::IFplManager::kRequestWaiting;
        PostTask([this, waiting] {
            // The request thread and a file load show and hide the notice themselves while they run.
            if (!mWindowManager || requestRunning || fileLoadRunning) {
                return;
            }
            Gui::LoadInProgressDialog& dialog = mWindowManager->getLoadInProgressDialog();
            if (waiting) {
                dialog.setText(Gui::LoadInProgressDialog::TEXT);
                dialog.setCancelButtonId(kCancelRequestButton);
                dialog.show();
            } else {
                dialog.hide();
            }
        });
    });
}

// Called from InitMapAndServices() once InitMap() has returned, so these events are not listened
// to before there is a map. The visibility and active plan listeners only set flags, which
// update() turns into calls.
void GuiManagerBase::registerFlightPlanNotifications() {
    listen("FlightPlan changed", [this](const std::string&, const std::string& text) { onFlightPlanChange(text); });
    listen("Active FlightPlan changed", [this](const std::string&, const std::string& text) {
        // A flight the ground service lists under a new key is still the flight the map was brought to.
        activeFlightPlanNameChanged =
            text != activeFlightPlanName && !(flightManager && flightManager->isSameSelection(activeFlightPlanName, text));
        // Raised even when only the key changed, so OnActiveFPChange() still runs. With
        // activeFlightPlanName "A", a text "A" leaves the name flag false, and so does "B" if the
        // selection followed the flight from "A" to "B"; "B" as a newly chosen flight sets it to
        // true.
        activeFlightPlanChanged = true;
    });
    listen("Flight visibility changed", [this](const std::string&, const std::string&) { flightVisibilityChanged = true; });
    listen("PreflightBriefing received", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onBriefingReceived);
    });
    listen("PreflightBriefing files", [this](const std::string& name, const std::string& text) {
        postNotificationTask(name, text, &GuiManagerBase::onBriefingFiles);
    });
}

// Decides between the signed-in and signed-out start. The environment's isSignedIn function takes
// precedence; without it the view is asked, and with neither the user counts as signed out.
void GuiManagerBase::runStartupTask() {
    wireSignInDialog();
    bool signedIn = false;
    if (environment.isSignedIn) {
        signedIn = environment.isSignedIn();
    } else if (mViewMain != nullptr) {
        signedIn = mViewMain->getSignInMode() == ZavaViewMain::kSignedIn;
    }
    if (signedIn) {
        SetUserInfo(true);
    } else {
        SetUserInfo(false);
        // The connection asks for the customization at once, so its answer may come before the sign-in:
        // it is the customization that sign-in awaits, applied rather than offered as an update.
        customizationPending = true;
        ShowStatusMessage(true, "");
    }
}

// Builds the window tree in order of dependency: the profile manager and dispatcher controller
// come first because the window manager receives plain pointers to them, and the wiring follows
// because it needs the windows. mWxDataManager must be set before the call. After a caught failure
// the caller gets a std::runtime_error that carries only the message, not the original exception
// type.
void GuiManagerBase::InitWindow(nav::IAiracDataManager* airac, ZavaViewMain* view) {
    try {
        mViewMain = view;
        // The download settings save the crew's product choices into the view's product list.
        wxDownloadSettings.setView(view);
        if (mWxDataManager == nullptr) {
            throw LoggedException("GuiManagerBase mWxDataManager == nullptr!", CORE);
        }
        const auto [width, height] = getAndLogResolution();
        mVertProfileManager = std::make_unique<VerticalProfileManager>(mWxDataManager);
        mVertProfileManager->setRouteColorScheme(isDispatcherMode());
        dispatcherController = std::make_unique<DispatcherController>();
        relatedAirports = createRelatedAirports(airac);
        mWindowManager = std::make_unique<Gui::ZavaWindowManager>(mVertProfileManager.get(), dispatcherController.get());
        mWindowManager->screenResized(width, height);
        wireMapScreenWindows(airac);
        InitWindows(airac);
        wireSearchWindow(airac);
        wireAirportListWindow();
        wireFloatingWindows();
        registerConsoleCommands();
        bindFlightPlanStorageToDialogs();
    } catch (const std::exception& error) {
        // The windows go before the profile manager they point to. With mWindowManager null again,
        // update() and the input handlers do nothing.
        mWindowManager.reset();
        mVertProfileManager.reset();
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "GuiManagerBase::InitWindow: Caught exception: " << error.what() << ". Re-throwing.");
        throw std::runtime_error(error.what());
    }
}

void GuiManagerBase::InitMapAndServices(nav::IAiracDataManager* airac) {
    InitMap(airac);
    fillFlightLevelList();
    wxDownloadSettings.load();
    pickAndSetConnectionType();
    registerFlightPlanNotifications();
    // This may be null, either because the environment has no such function or because no Services
    // object exists yet; Position is then built with a null pool.
    zuz::IDataPool* pool = environment.dataPool ? environment.dataPool() : nullptr;
    mPosition = std::make_unique<Zava::Position>(pool);
    // One clock reading serves both calls, so the forecast and the observations start from the
    // same moment.
    const std::int64_t now = currentTime();
    SetForecastTime(now);
    SetObservationTime(now, false);
    ApplySelectedTiles();
}

// Runs one round of the main loop. When it returns early, nothing is lost: queued tasks and raised
// flags wait for a later round.
void GuiManagerBase::update(double seconds) {
    if (!mWindowManager || !mWindowManager->isUpdateEnabled()) {
        return;
    }
    // Posted tasks run first, so a flag raised by one of them is handled in this same round.
    taskQueue.runPending();
    ageHeldAiracOffer(seconds);
    dropAnsweredAiracOffer();
    tellNavigationDataComing();
    // A flag stands for any number of changes since the last round, so five storage changes lead
    // to one call.
    if (flightPlanStorageChanged) {
        OnFlightPlanStorageChange();
        flightPlanStorageChanged = false;
    }
    checkChangedFlightPlans();
    if (activeFlightPlanChanged) {
        OnActiveFPChange();
        activeFlightPlanChanged = false;
    }
    if (flightVisibilityChanged) {
        updateRouteVisibility();
        flightVisibilityChanged = false;
    }
    handleAutoDispatchTimer();
    // The mode alone picks the branch: a dispatcher client without a controller does not fall back
    // to the related airports.
    if (isDispatcherMode()) {
        if (dispatcherController) {
            dispatcherController->update();
        }
    } else if (relatedAirports) {
        relatedAirports->update();
    }
    checkDispatcherSettingsReceived();
    handleProfileRename();
    handleConnectionEvent();
    mWindowManager->update(seconds);
    tryUpdateLocation();
    // A redraw is requested only while an animation is running, so an idle queue does not cause
    // frames to be drawn.
    if (animationQueue && animationQueue->isRunning()) {
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        animationQueue->step(seconds);
    }
    tryPerformDataEvent();
    aidRelay.deliver();
    if (mVertProfileManager) {
        // Without a map manager the distance passed is -1.0, a value that no real distance can
        // have.
        mVertProfileManager->setMapRouteDistanceKm(mMapManager ? mMapManager->getVisibleRouteMidKm() : -1.0);
    }
}

void GuiManagerBase::draw() {
    if (mWindowManager) {
        mWindowManager->draw();
    }
}

int GuiManagerBase::getScreenHeight() {
    return mWindowManager ? mWindowManager->height() : 0;
}

void GuiManagerBase::setAboutCallback(std::function<void()> callback) {
    if (!mWindowManager) {
        logMissing("mWindowManager", "setAboutCallback");
        return;
    }
    mWindowManager->getAboutDialog().setReportAction(std::move(callback));
}

// Key commands are for dispatcher clients only, whereas onCharacter() accepts keys in both modes.
void GuiManagerBase::onKeyCommand(Gui::KeyEvent& event) {
    if (!mWindowManager || !isDispatcherMode()) {
        return;
    }
    mWindowManager->setFrenzyMode(false);
    mWindowManager->keyCommand(event);
}

void GuiManagerBase::onCharacter(int code) {
    if (mWindowManager) {
        mWindowManager->setFrenzyMode(false);
        // Keys from the platform come from a real keyboard, which needs no half screen of on-screen keys.
        if (Gui::Keyboard* keyboard = mWindowManager->getKeyboard(); keyboard != nullptr) {
            keyboard->useHardwareKeyboard();
        }
        mWindowManager->hardwareKeyDown(code);
    }
}

// Pressing a button ends frenzy mode, as do both key handlers; releasing, dragging, moving and the
// wheel leave it as it is.
void GuiManagerBase::onMouseDown(Gui::PointerEvent& event) {
    if (mWindowManager) {
        mWindowManager->setFrenzyMode(false);
        mWindowManager->mouseDown(event);
    }
}

void GuiManagerBase::onMouseUp(Gui::PointerEvent& event) {
    if (mWindowManager) {
        mWindowManager->mouseUp(event);
    }
}

void GuiManagerBase::onMouseDrag(Gui::PointerEvent& event) {
    if (mWindowManager) {
        mWindowManager->mouseDrag(event);
    }
}

void GuiManagerBase::onMouseMove(Gui::PointerEvent& event) {
    if (mWindowManager) {
        mWindowManager->mouseMove(event);
    }
}

void GuiManagerBase::onMouseWheel(double amount) {
    if (mWindowManager) {
        mWindowManager->mouseWheel(amount);
    }
}

void GuiManagerBase::onMouseCancel() {
    if (mWindowManager) {
        mWindowManager->mouseCancel();
    }
}

// A resize that arrives before the windows exist can be dropped, because InitWindow() reads the
// resolution itself.
void GuiManagerBase::onScreenResized(int width, int height) {
    if (mWindowManager) {
        mWindowManager->screenResized(width, height);
    }
}

// Does not close anything; it only brings up the shutdown dialog and gives it the focus.
void GuiManagerBase::onClosing() {
    if (!mWindowManager) {
        logMissing("mWindowManager", "onClosing");
        return;
    }
    Gui::ButtonDialog& dialog = mWindowManager->getShutdownDialog();
    dialog.setVisibleFlag(true);
    mWindowManager->setFocus(&dialog);
}

// The manager stays owned here: the pointer must not be deleted and becomes invalid when this
// object is destroyed.
IFlightManager* GuiManagerBase::getFlightManager() {
    return flightManager.get();
}

// The task does not run during this call but in a later runPending(), so whatever it captures must
// still be valid then.
void GuiManagerBase::PostTask(Callable task) {
    taskQueue.post(std::move(task));
}

void GuiManagerBase::AppWillEnterForeground() {
    if (!mWindowManager) {
        logMissing("mWindowManager", "AppWillEnterForeground");
        return;
    }
    mWindowManager->resetMenuCollapse();
}

void GuiManagerBase::AppDidBecomeActive() {
    if (zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr) {
        notifications->notify("AppDidBecomeActive", "");
    } else {
        logMissing("notifications", "AppDidBecomeActive");
    }
    // Both timers are created in the constructor and released only in the destructor, so no null
    // check is needed here or in AppWillResignActive().
    autoDispatchTimer->resume();
    autoUndispatchTimer->resume();
}

void GuiManagerBase::AppWillResignActive() {
    autoDispatchTimer->pause();
    autoUndispatchTimer->pause();
    if (mWindowManager) {
        // AppDidBecomeActive() resumes the timers but does not itself restart this animation.
        mWindowManager->stopObservationsAnimation();
    }
}

// Reports the vertical profile window's rectangle, not the whole screen. Without windows the four
// outputs are left untouched, so the caller should set them beforehand.
void GuiManagerBase::getScreenMetrics(double& left, double& bottom, double& width, double& height) {
    if (!mWindowManager) {
        logMissing("mWindowManager", "getScreenMetrics");
        return;
    }
    const Gui::Window& profile = mWindowManager->getVerticalProfileWindow();
    left = profile.left();
    bottom = profile.bottom();
    width = profile.width();
    height = profile.height();
}

void GuiManagerBase::HandleTouchGesture(const TouchGesture& /*gesture*/) {}

// True when the child found at the point is the first in the window manager's list. The empty
// check comes first because front() needs at least one child.
bool GuiManagerBase::isWindowOnTop(int x, int y) {
    if (!mWindowManager || mWindowManager->children().empty()) {
        return false;
    }
    return mWindowManager->childAt(x, y) == mWindowManager->children().front();
}

// Despite the numbering in their names, this one reports the relay's connection and
// isFirstStateFlagSet() whether it has a device list.
bool GuiManagerBase::isSecondStateFlagSet() {
    return aidRelay.isConnected();
}

bool GuiManagerBase::isFirstStateFlagSet() {
    return aidRelay.hasDeviceList();
}

// Only records the event; nothing is carried out during the call. Map and product events share
// eventMutex, so code that takes either collection must hold it.
void GuiManagerBase::queueMapEvent(int event) {
    const std::lock_guard lock(eventMutex);
    pendingMapEvents.insert(event);
}

void GuiManagerBase::queueProductEvent(int productId) {
    const std::lock_guard lock(eventMutex);
    pendingProductEvents.insert(productId);
}

