#pragma once

#include "Zava/Zava_Main/AidConnectionRelay.h"
#include "Zava/Zava_Main/FlagByte.h"
#include "Zava/Zava_Main/GuardedStringList.h"
#include "Zava/Zava_Main/IAccountSignIn.h"
#include "Zava/Zava_Main/StatusWindowNews.h"
#include "Zava/Zava_Main/TaskQueue.h"
#include "Zava/Zava_Main/UserDAta.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "services/dispatcher/WeatherProfile.h"
#include "weather/download/WxDownloadSettings.h"

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

class AnimationQueue;
class DispatcherController;
class FlightManager;
class IWxDataManager;
class MapManager;
class RelatedAirports;
namespace ThreadUtils {
class TimedSignal;
}
class VerticalProfileManager;
class ZavaViewMain;
struct AirportInfo;
struct AirportWxRecord;
struct TFlightPlanElements;

namespace Gui {
struct KeyEvent;
struct PointerEvent;
}  // namespace Gui
namespace Zava {
class Position;
}
namespace dispatcher {
class IDispatcherManager;
class IProfilesManager;
}  // namespace dispatcher
namespace flight {
class IAircraftsAndFlights;
class IFlightPlanNumbers;
}  // namespace flight
namespace fpln {
class IFlightPlanStorage;
class IFplManager;
}  // namespace fpln
namespace nav {
class IAiracDataManager;
struct SearchResultEntry;
}  // namespace nav
namespace preflight {
class IPreflightBriefingManager;
}
namespace zuz {
class ICustomizationManager;
class IDataPool;
class INotificationManager;
}  // namespace zuz
namespace zuz::com {
struct AocProfileAssignment;
class IEfbClient;
}
namespace zuz::fplparser {
class IIcaoParser;
}

/// The application controller of the map screen: the one ApplicationDelegate
/// of the process. It owns the window tree, the map engine objects, the flight
/// and dispatcher models, the GUI thread's task queue and the listeners of the
/// service notifications. The class is split by topic over several source
/// files that share this header.
///
/// Threads: construction, initialisation, update, draw, input and every
/// operation not marked otherwise run on the GUI thread; other threads reach it
/// through PostTask, the notification handlers and the product-data callbacks.
class GuiManagerBase : public ApplicationDelegate {
public:
    /// The process-wide services the controller reads at construction and at
    /// start; tests replace them.
    struct Environment {
        std::function<zuz::INotificationManager*()> notifications;
        std::function<dispatcher::IDispatcherManager*()> dispatcher;
        /// The account sign-in's answer, asked by the start-up task.
        std::function<bool()> isSignedIn;
        /// The signed-in user's three texts as the account sign-in keeps them.
        std::function<std::array<std::string, 3>()> userRecord;
        std::function<zuz::IDataPool*()> dataPool;
        /// Full path of "UserData.json".
        std::function<std::string()> userDataPath;
        /// Full path of "account.json", the local account's entry; none: the application state's only.
        std::function<std::string()> accountPath;
        /// Whether the EFB client reaches the ground service now; unset asks the services' client.
        std::function<bool()> isClientReady;
        /// The client whose pending weather requests a lost connection cancels; unset: the services' client.
        std::function<zuz::com::IEfbClient*()> efbClient;
        /// The customization whose switches a change is applied from; unset: the services' one.
        std::function<zuz::ICustomizationManager*()> customization;
    };
    static Environment globalEnvironment();

    static constexpr std::int64_t kTaskBudgetMs = 1000;
    static constexpr int kTimerTickMs = 500;
    static constexpr int kTimerPeriodMs = 1000;

    explicit GuiManagerBase(Environment environment = globalEnvironment());
    ~GuiManagerBase() override;
    GuiManagerBase(const GuiManagerBase&) = delete;
    GuiManagerBase& operator=(const GuiManagerBase&) = delete;

    // Service bindings; none of them is owned.
    void setIcaoParser(zuz::fplparser::IIcaoParser* parser) { mIcaoParser = parser; }
    /// Also registers the product-data callbacks.
    void setWxDataManager(IWxDataManager* manager);
    void setFlightPlanManager(fpln::IFplManager* manager) { mFlightPlanManager = manager; }
    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    void setPbManager(preflight::IPreflightBriefingManager* manager) { mPbManager = manager; }
    void setAuxiliaryManager(IAuxiliaryService* service) { auxiliaryService = service; }
    /// Unregisters the product-data callbacks and forgets the manager.
    void unsetService(IWxDataManager* manager);
    void unsetPbManager();

    /// Throws when the weather data manager is missing or a step fails; then no
    /// window manager or profile manager is left.
    void InitWindow(nav::IAiracDataManager* airac, ZavaViewMain* view);
    void update(double seconds);
    void draw();
    int getScreenHeight();
    void setAboutCallback(std::function<void()> callback);

    // Input entry points of the window procedure.
    void onKeyCommand(Gui::KeyEvent& event);
    void onCharacter(int code);
    void onMouseDown(Gui::PointerEvent& event);
    void onMouseUp(Gui::PointerEvent& event);
    void onMouseDrag(Gui::PointerEvent& event);
    void onMouseMove(Gui::PointerEvent& event);
    void onMouseWheel(double amount);
    void onMouseCancel();
    void onScreenResized(int width, int height);
    void onClosing();
    void onFocusLost();

    // ApplicationDelegate, in the interface's order.
    DisplayDevice* getDisplayDevice() override { return displayDevice; }
    IClipboardManager* getClipboardManager() override { return clipboardManager; }
    IAuxiliaryService* getAuxiliaryManager() override { return auxiliaryService; }
    Gui::ZavaWindowManager* getWindowManager() override { return mWindowManager.get(); }
    IFlightManager* getFlightManager() override;
    void PostTask(Callable task) override;
    void AppWillEnterForeground() override;
    void AppDidBecomeActive() override;
    void AppWillResignActive() override;
    void ButtonStateChanged(int productId, bool on) override;
    void ButtonPressed(int identifier) override;
    void CheckButtonPressed(int identifier, bool state) override;
    void getScreenMetrics(double& left, double& bottom, double& width, double& height) override;
    void RequestPdfBriefing(const zuz::com::UniqueFlight& flight) override;
    void DeleteAllPreflightBriefings() override;
    void ShowNotification(const Gui::NotificationData& notification) override;
    void ShowNotificationText(const std::string& title, const std::string& text, const std::string& icon) override;
    void HideNotification(const std::string& title, const std::string& text) override;
    void DragMapTo(int x, int y) override;
    void CenterMapOn(double latitude, double longitude) override;
    void ZoomInAt(double x, double y) override;
    void ZoomOutAt(double x, double y) override;
    void SetZoom(double zoom, bool keepLayers, bool moveSlider) override;
    void ZoomChangeEnded() override;
    void HandleTouchGesture(const TouchGesture& gesture) override;
    void ZoomGestureEnded() override;
    double getZoomLevel() override;
    void SetFlightLevel(int flightLevel, bool updateProfile, bool updateSelector) override;
    void ShowPositionOnMap(const std::string& name, NavPointType type, const LatLon* position) override;
    void ClearMapLayers() override;
    void LoadInitialPosition() override;
    void SaveInitialPosition() override;
    void AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) override;
    void AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) override;
    void RefreshMapLayers() override;
    void initApplicationMode() override;
    void ApplyProductMinIntervals() override;
    bool ConfirmFlightPlanFromFile(const std::string& path) override;
    void ClearRoute() override;
    void OnFlightPlanStorageChange() override;
    void OnActiveFPChange() override;
    bool LoadFullIcaoFlightPlan(const std::string& message, int& errorCode, int& errorPosition) override;
    bool LoadIcaoFlightPlanRoute(const std::string& departure, const std::string& destination,
                                 const std::string& route, int& errorPart, int& errorCode,
                                 int& errorPosition) override;
    void GetManualFlightPlanFields(std::string& departure, std::string& destination, std::string& route) override;
    void DownloadWeatherData() override;
    void ApplySelectedTiles() override;
    void SetSelectedProducts(const std::vector<WxProductChoice>& products, const std::vector<bool>& tiles) override;
    int EstimateUplinkSize(const std::vector<std::pair<int, int>>& products, const std::vector<bool>& tiles) override;
    void DataDownloadingWillStart() override;
    void DataDownloadingDidFinish() override;
    void DataDownloadingProgress(float fraction) override;
    void DataDownloadingError(const std::string& error) override;
    void DataDownloadingSupress() override;
    void RefreshWindows() override;
    void SetObservationTime(std::int64_t time, bool duringAnimation) override;
    void SetForecastTime(std::int64_t time) override;
    bool UpdateProductTimes(std::int64_t time) override;
    bool isSecondStateFlagSet() override;
    bool isFirstStateFlagSet() override;
    bool isLargeDownloadOverAcars() override;
    void OnCustomizationReceived() override;
    void ShowRouteText(bool force) override;
    void findCurrentSettings(WeatherProfile& settings) override;
    void ShowStatusMessage(bool inputValid, const std::string& text) override;
    void SetUserInfo(bool signedIn) override;
    UserDAta* getUserData() override { return &userData; }
    WxDownloadSettings* getWxDownloadSettings() override { return &wxDownloadSettings; }

    // The controller's own virtual operations.
    /// `archiveNote` says why no archive is attached, when `archivePath` is empty for a failure.
    virtual void SendReport(const std::string& archivePath, const std::string& archiveNote = {});
    virtual void NotifyWindowManagerValue(float value, bool notify);
    virtual void InitMapAndServices(nav::IAiracDataManager* airac);
    virtual bool isWindowOnTop(int x, int y);
    virtual void ShowManual() = 0;

    // Start-up window arbitration between the device selection and the weather settings.
    bool claimAidSelection();
    bool claimWxSettings();
    void onStartupWindowClosed();

    // Thread-safe event queues drained by the frame update.
    void queueMapEvent(int event);
    void queueProductEvent(int productId);

    /// The flight-level rows "FL060" to "FL500".
    static std::vector<std::string> flightLevelTexts();

    /// The account sign-in's answer to a sign-in request: a result number of the
    /// pop-ups' sign-in table and the answer's two texts, which are not shown.
    void onSignInResult(int result, const std::string& firstText, const std::string& secondText);

protected:
    // Map-screen operations that the topic files share; protected so tests reach
    // them before their callers are built.
    void notifyVerticalProfileFlightPlanChanged(const TFlightPlanElements& plan);
    void updateFlightLevelSelectorProducts();
    void updateRouteVisibility();
    void resetStatusWindow();
    void showDownloadProgress(float fraction);
    /// Whether the EFB client reaches the ground service now.
    bool isClientReadyNow() const;
    void showStatusText(const std::string& text, bool sticky);
    void showOrHideIssueTime(int productId, bool show);
    void sendPreflightAircraftState(const TFlightPlanElements& plan);
    void sendPrimaryAircraftState();
    std::string todayDateText();
    std::string flightPlanEditTime(const std::string& text);

    /// Zooms the map to the level around a screen point, clamped to the map's range.
    void zoomAt(double zoom, double x, double y);

    /// Selects the coverage tiles along a stored plan in the settings dialog; false when the plan is
    /// unknown or yields no tile. Protected so tests reach it before its caller is built.
    bool autoTileSelection(const std::string& flightPlanId);
    /// A newly active plan with tiles reopens the settings dialog for it.
    void selectTilesForActivePlan(const std::string& flightPlanId);

    /// Body of the navigation data event on the GUI thread; protected so tests reach it before its
    /// listener is built.
    void onAiracEvent(const std::string& name, const std::string& text);
    /// Body of the profile store's set-aside notice on the GUI thread; protected so tests reach it.
    void onProfilesSetAside(const std::string& name, const std::string& text);
    /// Drops an offer of navigation data still waiting for its turn once there is nothing left to offer, and
    /// puts a notice in the place of one on screen once the data came.
    void dropAnsweredAiracOffer();
    /// Shows the offer of navigation data, when there is still something to offer and the connection is up.
    void offerAiracData();
    /// An offer held for the customization the sign-in awaits is made now, or dropped if moot.
    void releaseHeldAiracOffer();
    /// Makes a held offer once the customization has been awaited for too long.
    void ageHeldAiracOffer(double seconds);
    /// Once a navigation database asked for has been on its way for longer than a download usually takes, the
    /// crew is told that it comes, until it is in force or given up: a long wait must not look like a stuck one.
    void tellNavigationDataComing();
    /// How long a navigation database is on its way before the crew is told that it comes.
    static constexpr std::int64_t kNavigationComingNoticeAfterSeconds = 120;

    // Saved flight plan, favourite airports and navigation data events; protected so tests reach them
    // before all their callers are built.
    std::string latestFlightPlanPath() const;
    std::string userDataPath() const;
    void saveLatestFlightPlan(const TFlightPlanElements& plan);
    void restoreSavedFlightPlan();
    /// The plan of "LatestFlightPlan.json" as the "PRIMARY" plan.
    void restoreLatestFlightPlan();
    /// The flight-plan manager restores its own saved copy as the services start, before the alerts listen: what
    /// that restore announced to no one is announced again now that they do, unless a plan is in place.
    void tellUnheardRestoreOutcome();
    void restoreFavouriteAirports();
    void addRouteFavourites(const TFlightPlanElements& plan);
    void initAiracAndSavedPlan();
    void postAiracEvent(const std::string& name, const std::string& text);
    void postPendingAiracEvent();
    void confirmAiracDownload();
    void checkAiracCycleOfPlan(const TFlightPlanElements& plan);
    std::string routeKey(const TFlightPlanElements& plan);

    DisplayDevice* displayDevice = nullptr;
    IClipboardManager* clipboardManager = nullptr;

    /// Tells the user in a pop-up what failed and what to do; the log has the details.
    void showFailure(const std::string& what, const std::string& whatToDo);
    /// A failure that leaves airports and route points missing: its pop-up stays until navigation data is in
    /// force again, then closes; the crew may close it before.
    void showNavigationDataMissing(const std::string& what, const std::string& whatToDo);
    /// Whether navigation data is in force, so that a notice of it missing would not be true.
    bool navigationDataInForce() const;

private:
    /// One product object's callback context: the controller and the id it queues.
    struct ProductBinding {
        GuiManagerBase* controller = nullptr;
        int productId = 0;
    };

    // Construction and notifications.
    void registerConstructorNotifications();
    void registerFlightPlanNotifications();
    int listen(const std::string& name, std::function<void(const std::string&, const std::string&)> handler);
    void unlisten(const std::string& name, int& handle);
    void postNotificationTask(const std::string& name, const std::string& text,
                              void (GuiManagerBase::*body)(const std::string&, const std::string&));
    void runStartupTask();
    static void onProductData(void* context);

    // Notification bodies on the GUI thread.
    void onConnectionEvent(const std::string& name, const std::string& text);
    /// Shows the connection state's pop-up, naming the address tried where the state is a failure to reach it.
    void showConnectionState(int state);
    /// After a sign-in: a stale "sign in" request gives way to what is true now.
    void onSignedInConnectionState();
    void onCustomizationChanged(const std::string& name, const std::string& text);
    void onCustomizationNotAvailable(const std::string& name, const std::string& text);
    void onCustomizationUnchanged(const std::string& name, const std::string& text);
    void onBriefingReceived(const std::string& name, const std::string& text);
    void onBriefingFiles(const std::string& name, const std::string& text);
    void onBriefingFolder(const std::string& name, const std::string& text);
    /// Tells the crew, in a pop-up kept until closed, why briefings cannot be stored, if they cannot.
    void tellBriefingFolderFault();
    void onFlightPlanChange(const std::string& text);
    void checkChangedFlightPlans();
    void showAidDeviceList(const std::vector<std::string>& devices);
    void onAidDeviceSelected(const std::string& device);
    bool checkDelegate(const void* delegate, const std::string& prefix) const;
    bool checkServices(const void* services, const std::string& prefix) const;
    void onCustomizationChangedForFlightPlan();
    bool isFeatureOn(const std::string& key);

    // Download reports.
    void OnEfbWxDownloadStart(const std::string& name, const std::string& text);
    void OnEfbWxDownloadProgress(const std::string& name, const std::string& text);
    void OnEfbWxDownloadError(const std::string& name, const std::string& text);
    void OnEfbWxDownloadSuppress(const std::string& name, const std::string& text);

    // Initialisation and wiring.
    void applySignInState();
    void InitMap(nav::IAiracDataManager* airac);
    void wireMapScreenWindows(nav::IAiracDataManager* airac);
    void InitWindows(nav::IAiracDataManager* airac);
    void wireSearchWindow(nav::IAiracDataManager* airac);
    void wireAirportListWindow();
    void wireFloatingWindows();
    /// The map hides and forgets the selected navigation point.
    void hideSelectedNavPoint();
    void registerConsoleCommands();
    void bindFlightPlanStorageToDialogs();
    void wireSignInDialog();
    std::unique_ptr<RelatedAirports> createRelatedAirports(nav::IAiracDataManager* airac);
    AirportInfo airportInfoFor(const std::string& code);
    AirportWxRecord airportWeatherFor(const std::string& code);
    void fillFlightLevelList();
    std::pair<int, int> getAndLogResolution();
    static std::function<void(const std::string&, std::vector<nav::SearchResultEntry>&)> navPointSearch(
        nav::IAiracDataManager* airac, int source);


    // Flight plans.
    /// Body of requestThread.
    void requestFlightPlanThread();

    // Button dispatch.
    void runCheckButton(int identifier, bool state);
    void centreOnOwnPosition(bool pressed);
    bool ownPositionKnown();
    void tellNoOwnPosition();
    void requestFlightPlan();
    /// Cancel of the loading notice: the plan of the file being read is discarded, unless it
    /// is being stored already.
    void cancelFileLoad();
    void requestCurrentFlightBriefing();
    void submitSignIn();
    void openForgottenPasswordPage();
    void signOut();
    /// The environment with the user record answered by the account sign-in when it names none.
    Environment withAccountSignIn(Environment env);
    std::unique_ptr<IAccountSignIn> makeAccountSignIn();

    // Dispatch flows.
    void startDispatch(const std::string& flightId);
    void stopDispatch();
    void dispatchToFpln(const std::string& flightPlanId);
    bool checkAutoDispatchWindow(const std::string& etd, const std::string& eta);
    void handleAutoDispatchTimer();
    void checkDispatcherSettingsReceived();
    void handleProfileRename();
    void processReceivedProfiles(const std::map<std::string, WeatherProfile>& profiles);
    void applyReceivedProfile(const WeatherProfile& profile);
    /// Keeps a received profile as put before the crew for the active flight.
    void rememberProfileShown(const WeatherProfile& profile);
    /// Forgets a received profile that is the sending put before the crew already, answered again.
    void dropProfileShownBefore(const WeatherProfile*& profile) const;
    void showPreparedSettingsState();
    bool takePendingPeriodicDialog();
    bool isPreparedSettingsCurrent(const WeatherProfile& profile, const WxDownloadValues& values);
    void sendProfileState(const WeatherProfile& profile, const std::string& code);
    void acknowledgeSettings(bool accepted);
    void resendSettingsState();
    void dispatcherAssociateProfile(const zuz::com::AocProfileAssignment& assignment);
    /// The assignment did not go out: its "Action Needed" must not stand over the failure notice.
    void onAssignmentFailed();
    /// A weather request was reported failed for good: what waited for it is over.
    void onWeatherRequestFailed();
    /// The crew's download ended: its state goes to the ground once, with the current settings profile.
    void reportRequestedDownloadState(const std::string& code);
    void dispatcherAssociateProfileToMany(const std::string& subType);
    void dispatcherAssociateProfileToOne(const std::string& subType);
    void uplinkDispatcher();
    void showDispatchModeDialog(const std::string& title, const std::string& message);
    /// The dispatcher manager's profile manager; null without either.
    std::shared_ptr<dispatcher::IProfilesManager> profilesManager();

    // Connection management.
    void pickAndSetConnectionType();
    void handleConnectionEvent();
    void switchCommunicationManager(int connectionType);
    void applyConnectionTypeFromSettings();
    bool isAirbusClass2ConnectionEnabled();
    void showConnectionWindowFor(int connectionType);
    void disconnectAid();
    void debugWindowToggleConnection(const std::string& argument);

    // Map-screen buttons, own position, data events and status texts.
    void tryUpdateLocation();
    void tryPerformDataEvent();
    void notifyAirportWxListProductChanged();
    void notifyVerticalProfileProductChanged();
    bool isUserSignedIn() const;

    // Weather settings confirmation, download start and tiles.
    void confirmSettings();
    /// Puts the saved download settings in force; the tiles asked for decide where the map misses weather.
    void readDownloadSettings();
    void confirmUplink();
    void cancelTiles(bool answer);
    void logSettingsConfirm();

    const Environment environment;

    // Members in the controller's declaration order.
    std::unique_ptr<Gui::ZavaWindowManager> mWindowManager;
    std::unique_ptr<MapManager> mMapManager;
    zuz::fplparser::IIcaoParser* mIcaoParser = nullptr;
    std::unique_ptr<Zava::Position> mPosition;
    ZavaViewMain* mViewMain = nullptr;
    std::unique_ptr<VerticalProfileManager> mVertProfileManager;
    IWxDataManager* mWxDataManager = nullptr;
    fpln::IFplManager* mFlightPlanManager = nullptr;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
    preflight::IPreflightBriefingManager* mPbManager = nullptr;
    IAuxiliaryService* auxiliaryService = nullptr;
    AidConnectionRelay aidRelay;
    // The dispatcher manager's caches that flightManager observes, kept alive while it does.
    std::shared_ptr<flight::IAircraftsAndFlights> flightsCache;
    std::shared_ptr<flight::IFlightPlanNumbers> numbersCache;
    std::unique_ptr<FlightManager> flightManager;
    std::unique_ptr<AnimationQueue> animationQueue;
    std::set<int> pendingMapEvents;
    std::set<int> pendingProductEvents;
    std::mutex eventMutex;
    TaskQueue taskQueue;
    std::unique_ptr<DispatcherController> dispatcherController;
    std::unique_ptr<RelatedAirports> relatedAirports;
    std::mutex dispatchStateMutex;
    std::atomic<bool> dispatcherSettingsReceived{false};
    std::atomic<bool> profileRenamed{false};
    std::string profileRenameText;
    std::atomic<bool> connectionPreferenceChanged{false};
    std::string connectionPreferenceText;
    // Set on notification threads, read by the frame update.
    std::atomic<bool> flightPlanStorageChanged{false};
    std::atomic<bool> activeFlightPlanChanged{false};
    std::atomic<bool> activeFlightPlanNameChanged{false};
    /// Dispatcher mode: the flights whose plans changed, matched against the selected flight by the frame update.
    GuardedStringList changedFlightPlans;
    std::atomic<bool> flightVisibilityChanged{false};
    std::string activeFlightPlanName;
    std::string airportListsRouteKey;
    std::thread requestThread;
    std::atomic<bool> requestRunning{false};
    /// Reads and parses a flight-plan file the user chose, away from the GUI thread.
    std::thread fileLoadThread;
    std::atomic<bool> fileLoadRunning{false};
    /// Whether the plan of the file being read is wanted: decided once, by the reading thread
    /// when the plan is read or by Cancel before that.
    enum FileLoadOutcome : int { kFileLoadPending, kFileLoadKept, kFileLoadCancelled };
    std::atomic<int> fileLoadOutcome{kFileLoadPending};
    /// Handle per registered notification name; "AiracDB" is airacListener.
    std::map<std::string, int> notificationHandles;
    int airacListener = 0;
    bool followOwnPosition = false;
    bool autoTileSelectionDone = false;
    std::unique_ptr<ThreadUtils::TimedSignal> autoDispatchTimer;
    std::unique_ptr<ThreadUtils::TimedSignal> autoUndispatchTimer;
    std::atomic<bool> dispatchTimerFired{false};
    std::atomic<bool> dispatchRequested{false};
    UserDAta userData;
    std::unique_ptr<IAccountSignIn> accountSignIn;
    WxDownloadSettings wxDownloadSettings;
    int expectedDownloadSize = 0;
    bool downloadRequestedByUser = false;
    /// GUI thread only: what the status window tells of the weather asked for.
    StatusWindowNews statusNews;
    bool settingsFlag = false;
    std::mutex startupWindowsMutex;
    bool aidSelectionShowing = false;
    bool wxSettingsShowing = false;
    bool wxSettingsPending = false;
    bool aidSelectionPending = false;
    bool downloadAfterAidSelection = false;
    bool customizationPending = false;
    /// GUI thread only: the broker connection is up, and the mode the dispatch side's polling was last set for.
    bool brokerConnected = false;
    /// GUI thread only: a connection existed in this run; the last connection state the pop-ups reported;
    /// the navigation-data offer that came while offline, made once the connection is up.
    bool brokerEverConnected = false;
    int connectionState = 0;
    bool airacOfferPending = false;
    /// GUI thread only: the offer of navigation data made while the customization the sign-in awaits is on its
    /// way: how long it has waited, none while no offer is held. Applied, that customization may have the
    /// program fetch the cycle itself.
    std::optional<double> airacOfferHeldSeconds;
    /// GUI thread only: the title and text of each pop-up shown by showNavigationDataMissing, closed once data is in.
    std::set<std::pair<std::string, std::string>> navigationMissingNotices;
    /// GUI thread only: the title and text of the pop-up that a navigation database is on its way, while shown.
    std::optional<std::pair<std::string, std::string>> navigationComingNotice;
    /// GUI thread only: the title and text of the pop-up that says briefings are not stored; empty when none.
    std::pair<std::string, std::string> briefingFolderNotice;
    bool pollingForDispatcher = false;
    FlagByte settingsDialogState{{1, 2, 4}};
    WeatherProfile preparedSettings;
    /// GUI thread only: by mode ("once", "periodic"), the flight and the dispatcher's profile last put before the
    /// crew. The flight's profile is asked at each load of its plan, so a restore and a sign-in ask twice, and the
    /// second answer, coming after the crew answered the first, must not bring the same dialog back; a new sending
    /// of the same profile must. Cleared when the crew asks the dispatcher itself.
    std::map<std::string, std::pair<std::string, WeatherProfile>> receivedProfilesShown;

    std::array<ProductBinding, 12> productBindings{};
};

/// Builds the controller of this platform.
std::unique_ptr<GuiManagerBase> createGuiManager();
