#pragma once

#include "Zava/Map/Base/FramePacing.h"
#include "Zava/Zava_Main/WorkingFolders.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ApplicationModeSync;
class CAircraftState;
class FlightPlanPostProcessHandler;
class GlState;
class Profiler;
class GuiManagerBase;
class IUserSettingsStore;
class IWxDataManager;
class IWxDownloader;
class RequestFailureNotifier;
class ZavaViewMain;
namespace fpln {
class IFlightPlanStorage;
class IFplManager;
}  // namespace fpln
namespace nav {
class IAiracDataManager;
}
namespace preflight {
class IPreflightBriefingManager;
}

/// The application object: builds the drawing state, the working folders, the
/// back-end services, the colours, the weather settings, the main view and the
/// GUI controller, connects the ground link, and tears all of it down in a
/// fixed order. Everything runs on the GUI thread with the window's OpenGL
/// context current, apart from the customization listeners.
class ZavaApp final {
public:
    using ControllerFactory = std::function<std::unique_ptr<GuiManagerBase>()>;

    /// Throws std::bad_function_call for an empty factory; the services stay
    /// built then and are released by stop.
    ZavaApp(const std::string& applicationRoot, ControllerFactory factory);
    ~ZavaApp();
    ZavaApp(const ZavaApp&) = delete;
    ZavaApp& operator=(const ZavaApp&) = delete;

    /// The seconds until the next frame is due: 0 after a frame update.
    double Update();
    /// Draws one frame; afterDraw (when set) runs after it.
    void Draw();
    /// The tear-down; runs once, later calls do nothing.
    void stop();

    void setAiracDataManager(nav::IAiracDataManager* manager) { mAiracDataManager = manager; }
    void unsetAiracDataManager(nav::IAiracDataManager* /*manager*/) { mAiracDataManager = nullptr; }

    /// The controller while the application runs; none after stop.
    GuiManagerBase* controller() const { return mGuiManager.get(); }
    const WorkingFolders& folders() const { return mFolders; }
    /// Called after each drawn frame; the platform ends the log's start-up phase with it.
    void setAfterDraw(std::function<void()> afterDraw) { mAfterDraw = std::move(afterDraw); }

private:
    void initDataFolders(const std::string& applicationRoot);
    void createWxDataFolder();
    void initServices();
    void loadColors();
    void initWeatherData();
    void createMainView();
    void createGuiController(const ControllerFactory& factory);
    void sendReport();
    bool registerNotifications();
    void unbindGuiController();
    /// Loads the flight plan kept from the last run, once, as soon as the customization is initialised.
    void restoreLastFlightPlan();
    static void initGoogleAnalytics();
    static void initUtas();

    WorkingFolders mFolders;
    bool mStopped = false;
    FramePacing mFrameTimer;
    std::unique_ptr<Profiler> mProfiler;
    std::unique_ptr<GlState> mGlState;
    std::unique_ptr<RequestFailureNotifier> mRequestFailureNotifier;
    /// Keeps the mode the windows are built for equal to the customization's.
    std::unique_ptr<ApplicationModeSync> mModeSync;
    std::unique_ptr<FlightPlanPostProcessHandler> mPostProcessHandler;
    /// Where the agreement is recorded; the window tree reads it, so it outlives the controller.
    std::unique_ptr<IUserSettingsStore> mUserSettings;
    std::unique_ptr<GuiManagerBase> mGuiManager;
    IWxDataManager* mWxDataManager = nullptr;
    IWxDownloader* mWxDownloader = nullptr;
    nav::IAiracDataManager* mAiracDataManager = nullptr;
    fpln::IFplManager* mFplManager = nullptr;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
    preflight::IPreflightBriefingManager* mPbManager = nullptr;
    std::unique_ptr<CAircraftState> mAircraftState;
    std::unique_ptr<ZavaViewMain> mViewMain;
    int mCustomizationChangedHandle = 0;
    int mCustomizationWillChangeHandle = 0;
    /// Written by the "will change" listener, read by the "changed" one; both
    /// run in this order on the posting thread.
    bool mUtasWasEnabled = false;
    std::atomic<bool> mLastFlightPlanRestored{false};
    std::function<void()> mAfterDraw;
};
