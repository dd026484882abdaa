#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DisplayDevice;
class IAuxiliaryService;
class IClipboardManager;
class IFlightManager;
class LatLon;
class UserDAta;
class WxDownloadSettings;
struct TouchGesture;
struct WeatherProfile;
struct WxProductChoice;

namespace Gui {
class ZavaWindowManager;
struct NotificationData;
}  // namespace Gui

namespace zuz::com {
struct UniqueFlight;
}

/// The interface through which windows, the map and its layers, dialogs and
/// service callbacks reach the application's GUI controller. Exactly one object
/// implements it per process and registers itself; callers that may run before
/// it exists or after it is gone test getInstance() for none. The operations
/// keep the interface's fixed order.
///
/// Threads: PostTask, ShowNotification, ShowNotificationText and
/// HideNotification may be called on any thread (they only post work to the GUI
/// thread); every other operation only on the GUI thread.
class ApplicationDelegate {
public:
    /// A copyable function object without arguments and result.
    using Callable = std::function<void()>;

    /// The kind of a navigation point.
    enum class NavPointType : int { Airport = 0, Navaid = 1, Waypoint = 2 };

    virtual ~ApplicationDelegate() = default;

    virtual DisplayDevice* getDisplayDevice() = 0;
    /// The clipboard, or none.
    virtual IClipboardManager* getClipboardManager() = 0;
    /// A further bound service that nothing else uses.
    virtual IAuxiliaryService* getAuxiliaryManager() = 0;
    /// None before the window tree is built.
    virtual Gui::ZavaWindowManager* getWindowManager() = 0;
    virtual IFlightManager* getFlightManager() = 0;
    /// Any thread: the task runs on the GUI thread in the next frame update.
    virtual void PostTask(Callable task) = 0;
    virtual void AppWillEnterForeground() = 0;
    virtual void AppDidBecomeActive() = 0;
    virtual void AppWillResignActive() = 0;
    /// A weather product switched on or off.
    virtual void ButtonStateChanged(int productId, bool on) = 0;
    /// A push button or window event by identifier (19: a sliding panel moved).
    virtual void ButtonPressed(int identifier) = 0;
    virtual void CheckButtonPressed(int identifier, bool state) = 0;
    /// The vertical-profile window's left, bottom, width and height in screen pixels.
    virtual void getScreenMetrics(double& left, double& bottom, double& width, double& height) = 0;
    virtual void RequestPdfBriefing(const zuz::com::UniqueFlight& flight) = 0;
    virtual void DeleteAllPreflightBriefings() = 0;
    /// Any thread: the pop-up is shown on the GUI thread.
    virtual void ShowNotification(const Gui::NotificationData& notification) = 0;
    /// Any thread: a pop-up of title, text and icon image key.
    virtual void ShowNotificationText(const std::string& title, const std::string& text, const std::string& icon) = 0;
    /// Any thread: closes the pop-up keyed by title and text on the GUI thread.
    virtual void HideNotification(const std::string& title, const std::string& text) = 0;
    virtual void SystemMessage(const std::string& title, const std::string& text) = 0;
    /// Whether the link was handed to the application that opens it.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void OpenDPF(const std::string& path) = 0;
    virtual void SendIssueReport(const std::string& address, const std::string& subject, const std::string& body,
                                 const std::string& archivePath) = 0;
    /// Drags the map so that the map point under the pointer follows it; pixels
    /// from the map window's lower-left corner.
    virtual void DragMapTo(int x, int y) = 0;
    /// A new map centre without refreshing the layers.
    virtual void CenterMapOn(double latitude, double longitude) = 0;
    virtual void ZoomInAt(double x, double y) = 0;
    virtual void ZoomOutAt(double x, double y) = 0;
    virtual void SetZoom(double zoom, bool keepLayers, bool moveSlider) = 0;
    virtual void ZoomChangeEnded() = 0;
    virtual void HandleTouchGesture(const TouchGesture& gesture) = 0;
    virtual void ZoomGestureEnded() = 0;
    virtual double getZoomLevel() = 0;
    virtual void SetFlightLevel(int flightLevel, bool updateProfile, bool updateSelector) = 0;
    /// position may be none: the point is then looked up by name and kind.
    virtual void ShowPositionOnMap(const std::string& name, NavPointType type, const LatLon* position) = 0;
    virtual void ClearMapLayers() = 0;
    virtual void LoadInitialPosition() = 0;
    virtual void SaveInitialPosition() = 0;
    virtual void AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) = 0;
    /// Runs whenDone once the move has finished.
    virtual void AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) = 0;
    virtual void RefreshMapLayers() = 0;
    /// Sets up pilot or dispatcher mode; called once, by the map's first update.
    virtual void initApplicationMode() = 0;
    virtual void ApplyProductMinIntervals() = 0;
    /// The flight-plan manager's result for the file.
    virtual bool ConfirmFlightPlanFromFile(const std::string& path) = 0;
    virtual void ClearRoute() = 0;
    virtual void OnFlightPlanStorageChange() = 0;
    virtual void OnActiveFPChange() = 0;
    virtual bool LoadFullIcaoFlightPlan(const std::string& message, int& errorCode, int& errorPosition) = 0;
    virtual bool LoadIcaoFlightPlanRoute(const std::string& departure, const std::string& destination,
                                         const std::string& route, int& errorPart, int& errorCode,
                                         int& errorPosition) = 0;
    virtual void GetManualFlightPlanFields(std::string& departure, std::string& destination, std::string& route) = 0;
    virtual void DownloadWeatherData() = 0;
    virtual void ApplySelectedTiles() = 0;
    /// tiles: one flag per coverage tile.
    virtual void SetSelectedProducts(const std::vector<WxProductChoice>& products, const std::vector<bool>& tiles) = 0;
    /// Bytes an uplink of the (product group, minutes) pairs over the selected
    /// tiles would take, at most INT32_MAX; -1 when nothing can estimate it.
    virtual int EstimateUplinkSize(const std::vector<std::pair<int, int>>& products, const std::vector<bool>& tiles) = 0;
    virtual void DataDownloadingWillStart() = 0;
    virtual void DataDownloadingDidFinish() = 0;
    /// fraction from 0 to 1.
    virtual void DataDownloadingProgress(float fraction) = 0;
    virtual void DataDownloadingError(const std::string& error) = 0;
    virtual void DataDownloadingSupress() = 0;
    virtual bool IsInternetAvailable() { return true; }
    virtual void RefreshWindows() = 0;
    /// Times are seconds since 1970, UTC.
    virtual void SetObservationTime(std::int64_t time, bool duringAnimation) = 0;
    virtual void SetForecastTime(std::int64_t time) = 0;
    /// Whether any shown observation product has data for the time (each one looks its frames up).
    virtual bool UpdateProductTimes(std::int64_t time) = 0;
    /// The aircraft interface device is connected.
    virtual bool isSecondStateFlagSet() = 0;
    /// An aircraft interface device list is known.
    virtual bool isFirstStateFlagSet() = 0;
    virtual bool isLargeDownloadOverAcars() = 0;
    virtual void OnCustomizationReceived() = 0;
    virtual void ShowRouteText(bool force) = 0;
    /// Leaves settings unchanged when there is no periodic profile.
    virtual void findCurrentSettings(WeatherProfile& settings) = 0;
    virtual void ShowStatusMessage(bool inputValid, const std::string& text) = 0;
    virtual void SetUserInfo(bool signedIn) = 0;
    virtual UserDAta* getUserData() = 0;
    virtual WxDownloadSettings* getWxDownloadSettings() = 0;

    /// The registered controller, or none.
    static ApplicationDelegate* getInstance();
    /// Registers the controller (not owned); none unregisters it. Registering
    /// while one is registered (the same one too) throws LoggedException.
    static void setInstance(ApplicationDelegate* delegate);
};
