#pragma once

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kivtest {

/// An application delegate that records every call as a line of text, such as
/// "ButtonPressed(19)" or "SetZoom(4, false, true)", and returns answers the
/// test sets. Register it with ApplicationDelegate::setInstance (GuiTest does).
/// Recording is thread-safe, as PostTask and the notification operations may
/// be called on any thread; posted tasks wait until runPostedTasks.
class RecordingApplicationDelegate : public ApplicationDelegate {
public:
    // These getters return the pointers given to the matching setters, null until one is set.
    DisplayDevice* getDisplayDevice() override;
    IClipboardManager* getClipboardManager() override;
    IAuxiliaryService* getAuxiliaryManager() override;
    Gui::ZavaWindowManager* getWindowManager() override;
    IFlightManager* getFlightManager() override;
    // Queues the task without running it, on whichever thread the call arrives.
    void PostTask(Callable task) override;
    void AppWillEnterForeground() override;
    void AppDidBecomeActive() override;
    void AppWillResignActive() override;
    void ButtonStateChanged(int productId, bool on) override;
    void ButtonPressed(int identifier) override;
    void CheckButtonPressed(int identifier, bool state) override;
    // Gives back the four values of setScreenMetrics, all zero until set.
    void getScreenMetrics(double& left, double& bottom, double& width, double& height) override;
    void RequestPdfBriefing(const zuz::com::UniqueFlight& flight) override;
    void DeleteAllPreflightBriefings() override;
    void ShowNotification(const Gui::NotificationData& notification) override;
    void ShowNotificationText(const std::string& title, const std::string& text, const std::string& icon) override;
    void HideNotification(const std::string& title, const std::string& text) override;
    void SystemMessage(const std::string& title, const std::string& text) override;
    bool OpenURL(const std::string& url) override;
    void OpenDPF(const std::string& path) override;
    void SendIssueReport(const std::string& address, const std::string& subject, const std::string& body,
                         const std::string& archivePath) override;
    void DragMapTo(int x, int y) override;
    void CenterMapOn(double latitude, double longitude) override;
    void ZoomInAt(double x, double y) override;
    void ZoomOutAt(double x, double y) override;
    void SetZoom(double zoom, bool keepLayers, bool moveSlider) override;
    void ZoomChangeEnded() override;
    void HandleTouchGesture(const TouchGesture& gesture) override;
    void ZoomGestureEnded() override;
    // Answers the value of setZoomLevel, whatever SetZoom or the zoom gestures have been called
    // with.
    double getZoomLevel() override;
    void SetFlightLevel(int flightLevel, bool updateProfile, bool updateSelector) override;
    // The position may be null; the line then ends in none.
    void ShowPositionOnMap(const std::string& name, NavPointType type, const LatLon* position) override;
    void ClearMapLayers() override;
    void LoadInitialPosition() override;
    void SaveInitialPosition() override;
    void AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) override;
    // Never runs whenDone itself: the test decides when the move ends, by way of lastPathCallable.
    void AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) override;
    void RefreshMapLayers() override;
    void initApplicationMode() override;
    void ApplyProductMinIntervals() override;
    // Reads no file; the path is logged and the preset flight plan result returned.
    bool ConfirmFlightPlanFromFile(const std::string& path) override;
    void ClearRoute() override;
    void OnFlightPlanStorageChange() override;
    void OnActiveFPChange() override;
    // Parses nothing. The message is logged, and the code and position come from setIcaoErrors,
    // independent of the result.
    bool LoadFullIcaoFlightPlan(const std::string& message, int& errorCode, int& errorPosition) override;
    bool LoadIcaoFlightPlanRoute(const std::string& departure, const std::string& destination,
                                 const std::string& route, int& errorPart, int& errorCode,
                                 int& errorPosition) override;
    void GetManualFlightPlanFields(std::string& departure, std::string& destination, std::string& route) override;
    void DownloadWeatherData() override;
    void ApplySelectedTiles() override;
    // Logged as two texts, for example "3:60+ 5:30-" for the products, with + for enabled, and
    // "101" for the tiles.
    void SetSelectedProducts(const std::vector<WxProductChoice>& products, const std::vector<bool>& tiles) override;
    /// Recorded as "EstimateUplinkSize(\"0:-30 6:120\", \"0100...\")"; answers setUplinkEstimate's size.
    int EstimateUplinkSize(const std::vector<std::pair<int, int>>& products, const std::vector<bool>& tiles) override;
    void DataDownloadingWillStart() override;
    void DataDownloadingDidFinish() override;
    void DataDownloadingProgress(float fraction) override;
    void DataDownloadingError(const std::string& error) override;
    void DataDownloadingSupress() override;
    bool IsInternetAvailable() override;
    void RefreshWindows() override;
    void SetObservationTime(std::int64_t time, bool duringAnimation) override;
    void SetForecastTime(std::int64_t time) override;
    // Passes the time on to the query of setObservationData and returns its answer.
    bool UpdateProductTimes(std::int64_t time) override;
    bool isSecondStateFlagSet() override;
    bool isFirstStateFlagSet() override;
    bool isLargeDownloadOverAcars() override;
    void OnCustomizationReceived() override;
    void ShowRouteText(bool force) override;
    void findCurrentSettings(WeatherProfile& settings) override;
    void ShowStatusMessage(bool inputValid, const std::string& text) override;
    void SetUserInfo(bool signedIn) override;
    UserDAta* getUserData() override;
    WxDownloadSettings* getWxDownloadSettings() override;

    /// Every call so far, oldest first.
    std::vector<std::string> calls() const;
    /// How many calls of that operation name.
    int count(const std::string& operation) const;
    // Forgets the recorded calls, for instance after a setup phase, but keeps waiting tasks and
    // all preset answers.
    void clear();
    /// Runs the tasks posted so far, oldest first, as the frame update would.
    void runPostedTasks();
    // Counts the tasks still waiting. A task that is being run has already left the queue.
    std::size_t postedTaskCount() const;

    // The setters store plain pointers and take no ownership, so each object must outlive its use
    // through the delegate or be reset to null first.
    void setDisplayDevice(DisplayDevice* device) { mDisplayDevice = device; }
    void setClipboardManager(IClipboardManager* clipboard) { mClipboard = clipboard; }
    void setAuxiliaryManager(IAuxiliaryService* service) { mAuxiliary = service; }
    void setWindowManager(Gui::ZavaWindowManager* manager) { mWindowManager = manager; }
    void setFlightManager(IFlightManager* manager) { mFlightManager = manager; }
    void setUserData(UserDAta* data) { mUserData = data; }
    void setWxDownloadSettings(WxDownloadSettings* settings) { mWxDownloadSettings = settings; }
    void setScreenMetrics(double left, double bottom, double width, double height) {
        mScreenMetrics = {left, bottom, width, height};
    }
    void setZoomLevel(double zoom) { mZoomLevel = zoom; }
    /// The answer of ConfirmFlightPlanFromFile, LoadFullIcaoFlightPlan and LoadIcaoFlightPlanRoute.
    void setFlightPlanResult(bool result) { mFlightPlanResult = result; }
    /// The error part, code and position those two ICAO operations give back.
    void setIcaoErrors(int part, int code, int position) { mIcaoErrors = {part, code, position}; }
    // Taken by value and moved into place, in the order in which GetManualFlightPlanFields hands
    // them out.
    void setManualFlightPlanFields(std::string departure, std::string destination, std::string route) {
        mManualFields = {std::move(departure), std::move(destination), std::move(route)};
    }
    void setInternetAvailable(bool available) { mInternetAvailable = available; }
    /// The answer of OpenURL.
    void setOpensLinks(bool opens) { mOpensLinks = opens; }
    /// The answer to UpdateProductTimes; none answers false.
    void setObservationData(std::function<bool(std::int64_t)> query) { mObservationData = std::move(query); }
    void setFirstStateFlag(bool set) { mFirstStateFlag = set; }
    void setSecondStateFlag(bool set) { mSecondStateFlag = set; }
    void setLargeDownloadOverAcars(bool large) { mLargeDownloadOverAcars = large; }
    /// The answer of EstimateUplinkSize; -1 until set.
    void setUplinkEstimate(int bytes) { mUplinkEstimate = bytes; }
    /// What findCurrentSettings does with its argument; nothing when unset.
    void setCurrentSettingsFiller(std::function<void(WeatherProfile&)> filler) { mSettingsFiller = std::move(filler); }
    /// The callable of the last AnimateMapPath, to finish the move when the test wants.
    const Callable& lastPathCallable() const { return mLastPathCallable; }

private:
    // Appends one finished line under the mutex. Must not be called with the mutex already held.
    void record(std::string call);

    // Guards mCalls and mTasks and nothing else. It is mutable so that the const readers calls,
    // count and postedTaskCount can lock it.
    mutable std::mutex mMutex;
    std::vector<std::string> mCalls;
    // Added at the back and taken from the front, which keeps tasks in posting order.
    std::deque<Callable> mTasks;

    // Not owned, as with the other pointers below; this class never deletes them.
    DisplayDevice* mDisplayDevice = nullptr;
    IClipboardManager* mClipboard = nullptr;
    IAuxiliaryService* mAuxiliary = nullptr;
    Gui::ZavaWindowManager* mWindowManager = nullptr;
    IFlightManager* mFlightManager = nullptr;
    UserDAta* mUserData = nullptr;
    WxDownloadSettings* mWxDownloadSettings = nullptr;
    // In the order left, bottom, width, height.
    std::array<double, 4> mScreenMetrics{};
    double mZoomLevel = 0;
    bool mFlightPlanResult = false;
    // In the order part, code, position; the full flight plan operation uses only the last two.
    std::array<int, 3> mIcaoErrors{};
    std::array<std::string, 3> mManualFields;
    // Defaults to true, like mOpensLinks, so a test has to ask for the offline or refused case
    // explicitly.
    bool mInternetAvailable = true;
    bool mOpensLinks = true;
    bool mFirstStateFlag = false;
    bool mSecondStateFlag = false;
    bool mLargeDownloadOverAcars = false;
    // Atomic because it is read outside the mutex: a test can change the estimate while another
    // thread asks for it.
    std::atomic<int> mUplinkEstimate{-1};
    std::function<void(WeatherProfile&)> mSettingsFiller;
    std::function<bool(std::int64_t)> mObservationData;
    // Holds on to whatever the callable has captured until the next AnimateMapPath or the end of
    // the delegate; clear does not release it.
    Callable mLastPathCallable;
};

}  // namespace kivtest
