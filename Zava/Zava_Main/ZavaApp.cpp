/*
 * Builds the application in the constructor, drives it frame by frame through Update and Draw, and
 * tears it down in stop. The init methods hand results to each other through members: initServices
 * fetches the manager pointers from the Services singleton, and later steps pass them to the
 * post-processing handler, the main view and the controller, so the call order in the constructor
 * is binding. stop releases the users of an object before the object itself, and it copes with an
 * application that was only partly built.
 */
#include "Zava/Zava_Main/ZavaApp.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/ApplicationColors.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/ApplicationModeSync.h"
#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/HmiScaleOverride.h"
#include "Zava/Zava_Main/IssueReportPackage.h"
#include "Zava/Zava_Main/RequestFailureNotifier.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/WeatherHistory.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "flightplan/manager/FplManager.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/postprocess/FlightPlanPostProcessHandler.h"
#include "flightplan/storage/FlightPlanStorage.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/profiler/Profiler.h"
#include "navdata/airac/AiracDataManager.h"
#include "platform/settings/SettingsFileStore.h"
#include "screens/map/ZavaWindowManager.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/FeatureKeys.h"
#include "weather/convective/CAircraftState.h"
#include "weather/data/DataManagerParam.h"
#include "weather/data/WxDataManager.h"
#include "weather/download/WxDownloader.h"
#include "weather/tiledata/BaseTileData.h"

#include <functional>
#include <vector>

namespace {

using zuz::modules::CORE;

// Starting value for PurgeIntervalSec, three days: 3 * 86400 = 259200.
constexpr int kDefaultPurgeSeconds = 259200;
// weatherHistoryLengths takes a negative interval as not configured. 0 would count as an interval
// and give forecasts a history of 0 + 1 = 1 second.
constexpr int kNoHistory = -1;
constexpr int kUpdatePeriodSeconds = 60;
constexpr const char* kCustomizationChanged = "CustomizationChanged";
constexpr const char* kCustomizationWillChange = "CustomizationWillChange";

void logInfo(const char* text) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, text);
}

}  // namespace

ZavaApp::ZavaApp(const std::string& applicationRoot, ControllerFactory factory) {
    logInfo("Initializing app instance...");
    mProfiler = std::make_unique<Profiler>();
    frameProfiler = mProfiler.get();
    // The shaders compile here, so the window's context must be current.
    mGlState = std::make_unique<GlState>();
    glState = mGlState.get();
    try {
        initDataFolders(applicationRoot);
        createWxDataFolder();
        // Sets the manager pointers, so it has to precede the steps that pass them on.
        initServices();
        // Before the windows are built: the cached customization decides their mode.
        mModeSync = std::make_unique<ApplicationModeSync>();
        loadColors();
        initWeatherData();
        createMainView();
        mViewMain->setSignInMode(ZavaViewMain::kSignedOut);
        initGoogleAnalytics();
        createGuiController(factory);
        mRequestFailureNotifier = std::make_unique<RequestFailureNotifier>(mGuiManager.get());
        mRequestFailureNotifier->registerListeners();
        initUtas();
        Services::Instance()->ConnectComAdapter();
        // A failed registration is logged and the application still starts; it then does not hear
        // of customization changes.
        if (!registerNotifications()) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "ZavaApp::ZavaApp(...): registerNotifications(...) failed");
        }
    } catch (...) {
        // What was built must not outlive the window's context or keep threads running.
        stop();
        // An object whose constructor throws gets no destructor call, so stop has to run here. The
        // caller still sees the original exception.
        throw;
    }
}

ZavaApp::~ZavaApp() {
    stop();
}

void ZavaApp::initDataFolders(const std::string& applicationRoot) {
    // The folders are formed by kind, so the root only tells where the program runs.
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Application root: " << applicationRoot);
    mFolders = WorkingFolders::resolve();
}

// The body needs the leading :: to reach the free function, because this member of the same name
// hides it. A failure is logged there and start-up goes on.
void ZavaApp::createWxDataFolder() {
    ::createWxDataFolder(mFolders.wxData);
}

void ZavaApp::initServices() {
    ServicesSettings settings;
    settings.clientFolder = mFolders.client;
    settings.preflightBriefingFolder = mFolders.preflightBriefing;
    settings.groundServicesEnabled = true;
    Services* services = Services::Instance();
    services->Init(settings);
    // The pointers fetched here are borrowed from the services and hold until stop shuts those
    // down.
    mWxDataManager = services->getWxDataManager();
    mWxDownloader = services->getWxDownloader();
    setAiracDataManager(services->getAiracDataManager());
    mFlightPlanStorage = services->getFlightPlanStorage();
    mFplManager = services->getFplManager();
    mPbManager = services->getPreflightBriefingManager();
}

void ZavaApp::loadColors() {
    loadApplicationColors();
}

void ZavaApp::initWeatherData() {
    int purgeSeconds = kDefaultPurgeSeconds;
    int observationHistory = kNoHistory;
    int forecastHistory = kNoHistory;
    std::vector<WxProductSettings> products;
    // Without a configuration manager the product list stays empty, so no product gets a keep time
    // of its own and maxAge is the three-day default.
    if (const zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->getInt("PurgeIntervalSec", purgeSeconds, "Setup");
        config->readWxProducts(products);
        config->getInt("ObservationHistoryIntervalSec", observationHistory, "Setup");
        config->getInt("ForecastHistoryIntervalSec", forecastHistory, "Setup");
    }
    DataManagerParam param;
    param.dataFolder = mFolders.wxData;
    param.maxAge = purgeSeconds;
    param.maxAgeByProduct = weatherHistoryLengths(products, observationHistory, forecastHistory);
    param.updatePeriod = kUpdatePeriodSeconds;
    if (mWxDataManager != nullptr) {
        mWxDataManager->Init(param);
    }
    Services* services = Services::Instance();
    // Takes the value mAiracDataManager has at this moment, so initServices must have run.
    mPostProcessHandler = std::make_unique<FlightPlanPostProcessHandler>(mAiracDataManager,
                                                                         services->getIcaoParser(), false);
    mPostProcessHandler->setCustomizationManager(services->getCustomizationManager());
    if (mFplManager != nullptr) {
        // The lambda holds the bare handler pointer. stop therefore clears it from the flight plan
        // manager before it frees the handler.
        const FlightPlanPostProcessHandler* handler = mPostProcessHandler.get();
        mFplManager->setPostProcessingHandler([handler](TFlightPlanElements& plan) { handler->postProcessing(plan); });
        mFplManager->setPersistLastFlightPlan(true);
        restoreLastFlightPlan();
    }
}

// Called at start-up and again on each customization change. The checks come before the flag is
// touched, so a call that comes too early does not use up the one load.
void ZavaApp::restoreLastFlightPlan() {
    Services* services = Services::Instance();
    zuz::IFeatureQueries* customization = services != nullptr ? services->getCustomizationManager() : nullptr;
    if (mFplManager == nullptr || customization == nullptr || !customization->IsInitialized()) {
        return;
    }
    // exchange sets the flag and returns the old value in one atomic step. If start-up and a
    // notification on another thread meet here, just one of them sees false and loads the plan.
    if (!mLastFlightPlanRestored.exchange(true)) {
        mFplManager->loadLastFpln();
    }
}

void ZavaApp::createMainView() {
    // The view gets a raw pointer to this object, so it is created before the view and released
    // after it in stop.
    mAircraftState = std::make_unique<CAircraftState>();
    ZavaViewMainParam param;
    param.ownAircraft = mAircraftState.get();
    param.wxDataManager = mWxDataManager;
    param.wxDownloader = mWxDownloader;
    param.airacDataManager = mAiracDataManager;
    param.fplManager = mFplManager;
    param.preflightBriefingManager = mPbManager;
    mViewMain = std::make_unique<ZavaViewMain>(param);
}

void ZavaApp::createGuiController(const ControllerFactory& factory) {
    mGuiManager = factory();
    // Calling an empty factory already throws std::bad_function_call. A factory that returns no
    // controller ends in the same exception, so the creator of the application has one case to
    // handle.
    if (!mGuiManager) {
        throw std::bad_function_call();
    }
    DisplayScale& scale = DisplayScale::getInstance();
    scale.setDisplayDevice(mGuiManager->getDisplayDevice());
    double overrideHmiScale = 0.0;
    if (const zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->getDouble("OverrideHmiScale", overrideHmiScale, "Display");
    }
    // hmiScaleFactor may give no value; the scale factor is then not set here.
    if (const auto factor = hmiScaleFactor(isDispatcherMode(), overrideHmiScale)) {
        scale.setScaleFactor(*factor);
    }
    Services* services = Services::Instance();
    mGuiManager->setIcaoParser(services->getIcaoParser());
    mGuiManager->setWxDataManager(mWxDataManager);
    mGuiManager->setFlightPlanStorage(mFlightPlanStorage);
    mGuiManager->setFlightPlanManager(mFplManager);
    mGuiManager->setPbManager(mPbManager);
    mGuiManager->InitWindow(mAiracDataManager, mViewMain.get());
    // The agreement window shows only until the user has accepted the agreement once.
    mUserSettings = std::make_unique<SettingsFileStore>(
        PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "."));
    // The window manager gets a raw pointer. It stays valid because stop resets the controller
    // while mUserSettings still exists.
    if (Gui::ZavaWindowManager* windows = mGuiManager->getWindowManager()) {
        windows->setUserSettingsStore(mUserSettings.get());
    }
    mGuiManager->InitMapAndServices(mAiracDataManager);
    // Capturing this is sound as long as the controller does not outlive this object, which owns
    // it and resets it in stop.
    mGuiManager->setAboutCallback([this] { sendReport(); });
}

void ZavaApp::sendReport() {
    const std::string folder = PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".");
    const std::string archive = packIssueReport(folder, zuz::FallbackFolders::forUserFiles(folder));
    if (mGuiManager) {
        // An empty archive name means that packing failed; the controller then gets a message
        // about the folder instead of an empty text.
        mGuiManager->SendReport(archive, archive.empty() ? issueReportNotPacked(folder) : std::string());
    }
}

bool ZavaApp::registerNotifications() {
    if (getNotifications() == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "ZavaApp::ZavaApp(...): Could not register customization notification, Services or "
                "NotifcationManager is NULL");
        return false;
    }
    mCustomizationChangedHandle = registerNotification(kCustomizationChanged, [this](const std::string&, const std::string&) {
        const bool enabled = getCustomizationBool(zuz::featureKeyUtasEnabled()) && mViewMain &&
                             mViewMain->getSignInMode() == ZavaViewMain::kSignedIn;
        // Reacts to the step from off to on: with false before and true now initUtas runs, with
        // true both times it does not. mUtasWasEnabled starts as false, so until the first "will
        // change" notification an enabled feature counts as newly switched on.
        if (enabled && enabled != mUtasWasEnabled) {
            initUtas();
        }
        // Second chance for the flight plan when the customization was not yet initialised at
        // start-up.
        restoreLastFlightPlan();
    });
    mCustomizationWillChangeHandle = registerNotification(kCustomizationWillChange, [this](const std::string&, const std::string&) {
        // The old value has to be taken here, since the listener above reads the setting only
        // after the change.
        mUtasWasEnabled = getCustomizationBool(zuz::featureKeyUtasEnabled());
    });
    return true;
}

// Takes back services that createGuiController handed over. stop calls it while the controller and
// the services both still exist, so the controller can let go of objects that are still valid.
void ZavaApp::unbindGuiController() {
    if (!mGuiManager) {
        return;
    }
    mGuiManager->unsetPbManager();
    mGuiManager->setFlightPlanStorage(nullptr);
    mGuiManager->setFlightPlanManager(nullptr);
    mGuiManager->unsetService(mWxDataManager);
    mGuiManager->setIcaoParser(nullptr);
}

void ZavaApp::initGoogleAnalytics() {
    logInfo("ZavaApp::initGoogleAnalytics(...)");
    logInfo("ZavaApp::initGoogleAnalytics(...): Not on Apple platform, returning");
}

void ZavaApp::initUtas() {
    logInfo("ZavaApp::initUtas(...): returning on this platform");
}

double ZavaApp::Update() {
    if (!mGuiManager) {
        return FramePacing::IDLE_PERIOD_SECONDS;
    }
    try {
        // No value means that the next frame is not due yet, and the caller is told to wait for
        // the idle period. Otherwise the value is the elapsed time the controller's update works
        // with.
        const auto elapsed = mFrameTimer.takeDueFrame();
        if (!elapsed) {
            return FramePacing::IDLE_PERIOD_SECONDS;
        }
        mGuiManager->update(*elapsed);
        UsageEventTracker::getInstance().tick();
        return 0.0;
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "ZavaApp::Update: Re-throwing exception.");
        throw;
    }
}

void ZavaApp::Draw() {
    try {
        if (mGuiManager) {
            mGuiManager->draw();
        }
        // Runs without a controller too. It sits inside the try so that an exception from the
        // callback is logged and passed on like one from drawing.
        if (mAfterDraw) {
            mAfterDraw();
        }
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "ZavaApp::Draw: Re-throwing exception.");
        throw;
    }
}

void ZavaApp::stop() {
    // The destructor, the constructor's catch block and the owner can all get here, so a finished
    // tear-down must not run again.
    if (mStopped) {
        return;
    }
    logInfo("Stopping application...");
    // There is no controller yet when start-up failed early, hence the check here and in
    // unbindGuiController.
    if (mGuiManager) {
        mGuiManager->SaveInitialPosition();
    }
    unbindGuiController();
    mModeSync.reset();
    // The "changed" listener uses mViewMain and mFplManager, so both listeners are removed before
    // those go.
    if (getNotifications() != nullptr) {
        unregisterNotification(kCustomizationChanged, mCustomizationChangedHandle);
        unregisterNotification(kCustomizationWillChange, mCustomizationWillChangeHandle);
    }
    mCustomizationChangedHandle = 0;
    mCustomizationWillChangeHandle = 0;
    // The notifier's listeners reach the controller, so they go first.
    mRequestFailureNotifier.reset();
    mGuiManager.reset();
    // The manager still exists at this point because the services are shut down further below.
    if (mFplManager != nullptr) {
        mFplManager->clearPostProcessingHandler();
    }
    mPostProcessHandler.reset();
    mViewMain.reset();
    mAircraftState.reset();
    if (Services* services = Services::existingInstance()) {
        services->shutdown();
    }
    Services::destroyInstance();
    // The controller, the view and the services still read these while they
    // go, so the process-wide objects are released after them.
    releaseAppConfigManager();
    DisplayScale::destroyInstance();
    RedrawDemand::destroyInstance();
    // Its creators were registered by the weather data manager that went with the
    // services; a later application object registers its own.
    Zava::TileDataFactory::DestroyInstance();
    SymbolManager::destroyInstance();
    UsageEventTracker::destroyInstance();
    // The global is cleared before its object is destroyed, so it does not point at a dead
    // GlState. The profiler below follows the same order.
    glState = nullptr;
    mGlState.reset();
    frameProfiler = nullptr;
    mProfiler.reset();
    // These point to objects of the services released above and would dangle otherwise.
    mWxDataManager = nullptr;
    mWxDownloader = nullptr;
    mAiracDataManager = nullptr;
    mFplManager = nullptr;
    mFlightPlanStorage = nullptr;
    mPbManager = nullptr;
    mStopped = true;
    logInfo("Application instance released.");
}
