/*
 * Turns calls on the delegate into lines of text and gives back whatever the test has set
 * beforehand. Apart from PostTask, the overrides build their line with the small formatting
 * helpers, hand it to record, and only then fill out-parameters or return an answer, so the log
 * holds the call even when the answer comes from a callback of the test. The log and the queue of
 * posted tasks share one mutex; the preset answers lie outside it. Posted tasks wait until
 * runPostedTasks takes them out, while the callable of a path animation is kept aside for the test
 * to run itself.
 */
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "Zava/Zava_Main/interfaces/TouchGesture.h"
#include "flightplan/geodesy/LatLon.h"
#include "messaging/payloads/FlightRecords.h"
#include "weather/download/WxDownloadSettings.h"

#include <algorithm>
#include <sstream>

namespace kivtest {

namespace {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

// Latitude first, then longitude, with a space and no comma, so that a point reads as one argument
// among the comma-separated ones: 47.5 and 8.25 give "47.5 8.25".
std::string position(const LatLon& point) {
    std::ostringstream text;
    text << point.latitude << " " << point.longitude;
    return text.str();
}

// Uses the stream's default of six significant digits without trailing zeros: 4.0 gives "4" and
// 1234567.0 gives "1.23457e+06". Values that differ only beyond the sixth digit look the same in
// the log, so expected lines must be written in this rounded form.
std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The quotes make an empty string visible as "" and keep a comma inside a text apart from the
// argument separators. Quotes within the text are not escaped.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// Takes the mutex itself, so it must not be called by code that already holds it: std::mutex is
// not recursive.
void RecordingApplicationDelegate::record(std::string call) {
    const std::lock_guard lock(mMutex);
    mCalls.push_back(std::move(call));
}

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// recording.
std::vector<std::string> RecordingApplicationDelegate::calls() const {
    const std::lock_guard lock(mMutex);
    return mCalls;
}

int RecordingApplicationDelegate::count(const std::string& operation) const {
    // The opening bracket ends the name, so counting "ShowNotification" does not also count lines
    // that start with "ShowNotificationText(". A line shorter than the prefix simply compares
    // unequal.
    const std::string prefix = operation + "(";
    const std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [&prefix](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Empties the log only. Posted tasks, preset answers and the last path callable stay as they are.
void RecordingApplicationDelegate::clear() {
    const std::lock_guard lock(mMutex);
    mCalls.clear();
}

// Looks at the queue afresh on each round, so tasks posted by a running task are run in the same
// call, after those already waiting. It returns once the queue is empty; a task that posts itself
// again every time would keep it going forever.
void RecordingApplicationDelegate::runPostedTasks() {
    for (;;) {
        Callable task;
        {
            // The lock covers only the removal and ends before the task runs. A task may therefore
            // call PostTask or any recorded operation, which would otherwise lock the same mutex a
            // second time.
            const std::lock_guard lock(mMutex);
            if (mTasks.empty()) {
                return;
            }
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }
        // An empty callable is taken off the queue but not invoked.
        if (task) {
            task();
        }
    }
}

std::size_t RecordingApplicationDelegate::postedTaskCount() const {
    const std::lock_guard lock(mMutex);
    return mTasks.size();
}

// The getters are logged like any other operation, so a test that compares the whole of calls()
// must expect these lines too.
DisplayDevice* RecordingApplicationDelegate::getDisplayDevice() {
    record("getDisplayDevice()");
    return mDisplayDevice;
}

IClipboardManager* RecordingApplicationDelegate::getClipboardManager() {
    record("getClipboardManager()");
    return mClipboard;
}

IAuxiliaryService* RecordingApplicationDelegate::getAuxiliaryManager() {
    record("getAuxiliaryManager()");
    return mAuxiliary;
}

Gui::ZavaWindowManager* RecordingApplicationDelegate::getWindowManager() {
    record("getWindowManager()");
    return mWindowManager;
}

IFlightManager* RecordingApplicationDelegate::getFlightManager() {
    record("getFlightManager()");
    return mFlightManager;
}

// Writes its line directly instead of through record because it already holds the mutex. One lock
// for both steps means no other thread can see the line without its task. The task itself leaves
// no detail in the log.
void RecordingApplicationDelegate::PostTask(Callable task) {
    const std::lock_guard lock(mMutex);
    mCalls.push_back("PostTask()");
    mTasks.push_back(std::move(task));
}

void RecordingApplicationDelegate::AppWillEnterForeground() {
    record("AppWillEnterForeground()");
}

void RecordingApplicationDelegate::AppDidBecomeActive() {
    record("AppDidBecomeActive()");
}

void RecordingApplicationDelegate::AppWillResignActive() {
    record("AppWillResignActive()");
}

// A product 12 switched on is logged as "ButtonStateChanged(12, true)".
void RecordingApplicationDelegate::ButtonStateChanged(int productId, bool on) {
    record("ButtonStateChanged(" + std::to_string(productId) + ", " + boolText(on) + ")");
}

void RecordingApplicationDelegate::ButtonPressed(int identifier) {
    record("ButtonPressed(" + std::to_string(identifier) + ")");
}

void RecordingApplicationDelegate::CheckButtonPressed(int identifier, bool state) {
    record("CheckButtonPressed(" + std::to_string(identifier) + ", " + boolText(state) + ")");
}

void RecordingApplicationDelegate::getScreenMetrics(double& left, double& bottom, double& width, double& height) {
    // Only the request is logged, not the values handed back. They come in the order given to
    // setScreenMetrics: left, bottom, width, height.
    record("getScreenMetrics()");
    left = mScreenMetrics[0];
    bottom = mScreenMetrics[1];
    width = mScreenMetrics[2];
    height = mScreenMetrics[3];
}

// Of the flight, only the identifier, departure date, departure time and departure airport enter
// the line, in that order.
void RecordingApplicationDelegate::RequestPdfBriefing(const zuz::com::UniqueFlight& flight) {
    record("RequestPdfBriefing(" + quoted(flight.FlightID) + ", " + quoted(flight.DepartureDate) + ", " +
           quoted(flight.DepartureTime) + ", " + quoted(flight.DepartureAirport) + ")");
}

void RecordingApplicationDelegate::DeleteAllPreflightBriefings() {
    record("DeleteAllPreflightBriefings()");
}

void RecordingApplicationDelegate::ShowNotification(const Gui::NotificationData& notification) {
    // The hide delay is the one unquoted argument, as in "ShowNotification("Title", "Text",
    // "icon", 5)".
    record("ShowNotification(" + quoted(notification.title) + ", " + quoted(notification.text) + ", " +
           quoted(notification.icon) + ", " + number(notification.autoHideSeconds) + ")");
}

void RecordingApplicationDelegate::ShowNotificationText(const std::string& title, const std::string& text,
                                                        const std::string& icon) {
    record("ShowNotificationText(" + quoted(title) + ", " + quoted(text) + ", " + quoted(icon) + ")");
}

void RecordingApplicationDelegate::HideNotification(const std::string& title, const std::string& text) {
    record("HideNotification(" + quoted(title) + ", " + quoted(text) + ")");
}

void RecordingApplicationDelegate::SystemMessage(const std::string& title, const std::string& text) {
    record("SystemMessage(" + quoted(title) + ", " + quoted(text) + ")");
}

bool RecordingApplicationDelegate::OpenURL(const std::string& url) {
    // The link is only written down; nothing is opened, and the caller gets the preset answer.
    record("OpenURL(" + quoted(url) + ")");
    return mOpensLinks;
}

void RecordingApplicationDelegate::OpenDPF(const std::string& path) {
    record("OpenDPF(" + quoted(path) + ")");
}

void RecordingApplicationDelegate::SendIssueReport(const std::string& address, const std::string& subject,
                                                   const std::string& body, const std::string& archivePath) {
    record("SendIssueReport(" + quoted(address) + ", " + quoted(subject) + ", " + quoted(body) + ", " +
           quoted(archivePath) + ")");
}

void RecordingApplicationDelegate::DragMapTo(int x, int y) {
    record("DragMapTo(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void RecordingApplicationDelegate::CenterMapOn(double latitude, double longitude) {
    record("CenterMapOn(" + number(latitude) + ", " + number(longitude) + ")");
}

void RecordingApplicationDelegate::ZoomInAt(double x, double y) {
    record("ZoomInAt(" + number(x) + ", " + number(y) + ")");
}

void RecordingApplicationDelegate::ZoomOutAt(double x, double y) {
    record("ZoomOutAt(" + number(x) + ", " + number(y) + ")");
}

// The zoom is only logged. It does not change what getZoomLevel answers, which comes from
// setZoomLevel alone.
void RecordingApplicationDelegate::SetZoom(double zoom, bool keepLayers, bool moveSlider) {
    record("SetZoom(" + number(zoom) + ", " + boolText(keepLayers) + ", " + boolText(moveSlider) + ")");
}

void RecordingApplicationDelegate::ZoomChangeEnded() {
    record("ZoomChangeEnded()");
}

void RecordingApplicationDelegate::HandleTouchGesture(const TouchGesture& gesture) {
    // The phase comes first as an integer, then the two points as space-separated pairs: phase 1
    // with points (10, 20) and (30, 40) gives "HandleTouchGesture(1, 10 20, 30 40)".
    record("HandleTouchGesture(" + std::to_string(gesture.phase) + ", " + number(gesture.x1) + " " +
           number(gesture.y1) + ", " + number(gesture.x2) + " " + number(gesture.y2) + ")");
}

void RecordingApplicationDelegate::ZoomGestureEnded() {
    record("ZoomGestureEnded()");
}

double RecordingApplicationDelegate::getZoomLevel() {
    record("getZoomLevel()");
    return mZoomLevel;
}

void RecordingApplicationDelegate::SetFlightLevel(int flightLevel, bool updateProfile, bool updateSelector) {
    record("SetFlightLevel(" + std::to_string(flightLevel) + ", " + boolText(updateProfile) + ", " +
           boolText(updateSelector) + ")");
}

void RecordingApplicationDelegate::ShowPositionOnMap(const std::string& name, NavPointType type,
                                                     const LatLon* point) {
    // The type is logged as its integer value. A null point is allowed and is written as none,
    // without quotes, so it cannot be mistaken for a quoted name.
    record("ShowPositionOnMap(" + quoted(name) + ", " + std::to_string(static_cast<int>(type)) + ", " +
           (point != nullptr ? position(*point) : std::string("none")) + ")");
}

void RecordingApplicationDelegate::ClearMapLayers() {
    record("ClearMapLayers()");
}

void RecordingApplicationDelegate::LoadInitialPosition() {
    record("LoadInitialPosition()");
}

void RecordingApplicationDelegate::SaveInitialPosition() {
    record("SaveInitialPosition()");
}

// A centre of 47.5, 8.25 with zoom 6 and a cleared queue gives "AnimateMapTo(47.5 8.25, 6, true)".
void RecordingApplicationDelegate::AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) {
    record("AnimateMapTo(" + position(centre) + ", " + number(zoom) + ", " + boolText(clearQueue) + ")");
}

void RecordingApplicationDelegate::AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) {
    record("AnimateMapPath(" + position(target) + ", " + boolText(clearQueue) + ")");
    // The callable is kept, not run, and does not show in the line. Each call replaces the
    // previous callable, even with an empty one, so a test with several moves must fetch each
    // callable before the next move starts.
    mLastPathCallable = std::move(whenDone);
}

void RecordingApplicationDelegate::RefreshMapLayers() {
    record("RefreshMapLayers()");
}

void RecordingApplicationDelegate::initApplicationMode() {
    record("initApplicationMode()");
}

void RecordingApplicationDelegate::ApplyProductMinIntervals() {
    record("ApplyProductMinIntervals()");
}

bool RecordingApplicationDelegate::ConfirmFlightPlanFromFile(const std::string& path) {
    record("ConfirmFlightPlanFromFile(" + quoted(path) + ")");
    return mFlightPlanResult;
}

void RecordingApplicationDelegate::ClearRoute() {
    record("ClearRoute()");
}

void RecordingApplicationDelegate::OnFlightPlanStorageChange() {
    record("OnFlightPlanStorageChange()");
}

void RecordingApplicationDelegate::OnActiveFPChange() {
    record("OnActiveFPChange()");
}

bool RecordingApplicationDelegate::LoadFullIcaoFlightPlan(const std::string& message, int& errorCode,
                                                          int& errorPosition) {
    record("LoadFullIcaoFlightPlan(" + quoted(message) + ")");
    // This operation has no error part, so element 0 is skipped: after setIcaoErrors(2, 7, 15) the
    // caller gets code 7 and position 15. Both are written whatever the result is.
    errorCode = mIcaoErrors[1];
    errorPosition = mIcaoErrors[2];
    return mFlightPlanResult;
}

bool RecordingApplicationDelegate::LoadIcaoFlightPlanRoute(const std::string& departure,
                                                           const std::string& destination, const std::string& route,
                                                           int& errorPart, int& errorCode, int& errorPosition) {
    record("LoadIcaoFlightPlanRoute(" + quoted(departure) + ", " + quoted(destination) + ", " + quoted(route) + ")");
    // All three preset values are handed back here, also when the result is true, so a test of the
    // success path sees zeros unless it has set something else.
    errorPart = mIcaoErrors[0];
    errorCode = mIcaoErrors[1];
    errorPosition = mIcaoErrors[2];
    return mFlightPlanResult;
}

void RecordingApplicationDelegate::GetManualFlightPlanFields(std::string& departure, std::string& destination,
                                                             std::string& route) {
    record("GetManualFlightPlanFields()");
    // The caller's strings are overwritten in any case; fields that were not set come back empty.
    departure = mManualFields[0];
    destination = mManualFields[1];
    route = mManualFields[2];
}

void RecordingApplicationDelegate::DownloadWeatherData() {
    record("DownloadWeatherData()");
}

void RecordingApplicationDelegate::ApplySelectedTiles() {
    record("ApplySelectedTiles()");
}

void RecordingApplicationDelegate::SetSelectedProducts(const std::vector<WxProductChoice>& products,
                                                       const std::vector<bool>& tiles) {
    // Packs the products into one argument as id:minutes, followed by + for enabled or - for
    // disabled. Products (3, 60, enabled) and (5, 30, disabled) give "3:60+ 5:30-". The space is
    // added only once the text is no longer empty, so there is none in front.
    std::string productText;
    for (const auto& product : products) {
        productText += (productText.empty() ? "" : " ") + std::to_string(product.productId) + ":" +
                       std::to_string(product.minutes) + (product.enabled ? "+" : "-");
    }
    // One digit for each tile in vector order: true, false, true gives "101".
    std::string tileText;
    for (const bool tile : tiles) {
        tileText += tile ? '1' : '0';
    }
    record("SetSelectedProducts(" + quoted(productText) + ", " + quoted(tileText) + ")");
}

int RecordingApplicationDelegate::EstimateUplinkSize(const std::vector<std::pair<int, int>>& products,
                                                     const std::vector<bool>& tiles) {
    // Same layout as in SetSelectedProducts but without the trailing sign, as the pairs carry no
    // enabled flag. A minus in this text therefore belongs to the minutes, as in "0:-30".
    std::string productText;
    for (const auto& [productId, minutes] : products) {
        productText += (productText.empty() ? "" : " ") + std::to_string(productId) + ":" + std::to_string(minutes);
    }
    std::string tileText;
    for (const bool tile : tiles) {
        tileText += tile ? '1' : '0';
    }
    record("EstimateUplinkSize(" + quoted(productText) + ", " + quoted(tileText) + ")");
    return mUplinkEstimate;
}

void RecordingApplicationDelegate::DataDownloadingWillStart() {
    record("DataDownloadingWillStart()");
}

void RecordingApplicationDelegate::DataDownloadingDidFinish() {
    record("DataDownloadingDidFinish()");
}

void RecordingApplicationDelegate::DataDownloadingProgress(float fraction) {
    // The float is widened to double first, but rounding to six digits hides the widening error:
    // 0.1f is logged as 0.1.
    record("DataDownloadingProgress(" + number(fraction) + ")");
}

void RecordingApplicationDelegate::DataDownloadingError(const std::string& error) {
    record("DataDownloadingError(" + quoted(error) + ")");
}

void RecordingApplicationDelegate::DataDownloadingSupress() {
    record("DataDownloadingSupress()");
}

bool RecordingApplicationDelegate::IsInternetAvailable() {
    record("IsInternetAvailable()");
    return mInternetAvailable;
}

void RecordingApplicationDelegate::RefreshWindows() {
    record("RefreshWindows()");
}

void RecordingApplicationDelegate::SetObservationTime(std::int64_t time, bool duringAnimation) {
    // Times go through std::to_string and keep all their digits, where number would shorten a
    // large value to an exponent form.
    record("SetObservationTime(" + std::to_string(time) + ", " + boolText(duringAnimation) + ")");
}

void RecordingApplicationDelegate::SetForecastTime(std::int64_t time) {
    record("SetForecastTime(" + std::to_string(time) + ")");
}

bool RecordingApplicationDelegate::UpdateProductTimes(std::int64_t time) {
    record("UpdateProductTimes(" + std::to_string(time) + ")");
    // The check comes first because calling an empty std::function throws; without a query the
    // answer is false. The query runs outside the lock, so it may use the delegate itself.
    return mObservationData && mObservationData(time);
}

bool RecordingApplicationDelegate::isSecondStateFlagSet() {
    record("isSecondStateFlagSet()");
    return mSecondStateFlag;
}

bool RecordingApplicationDelegate::isFirstStateFlagSet() {
    record("isFirstStateFlagSet()");
    return mFirstStateFlag;
}

bool RecordingApplicationDelegate::isLargeDownloadOverAcars() {
    record("isLargeDownloadOverAcars()");
    return mLargeDownloadOverAcars;
}

void RecordingApplicationDelegate::OnCustomizationReceived() {
    record("OnCustomizationReceived()");
}

void RecordingApplicationDelegate::ShowRouteText(bool force) {
    record("ShowRouteText(" + boolText(force) + ")");
}

void RecordingApplicationDelegate::findCurrentSettings(WeatherProfile& settings) {
    record("findCurrentSettings()");
    // Without a filler the settings are left exactly as the caller passed them in.
    if (mSettingsFiller) {
        mSettingsFiller(settings);
    }
}

void RecordingApplicationDelegate::ShowStatusMessage(bool inputValid, const std::string& text) {
    record("ShowStatusMessage(" + boolText(inputValid) + ", " + quoted(text) + ")");
}

void RecordingApplicationDelegate::SetUserInfo(bool signedIn) {
    record("SetUserInfo(" + boolText(signedIn) + ")");
}

UserDAta* RecordingApplicationDelegate::getUserData() {
    record("getUserData()");
    return mUserData;
}

WxDownloadSettings* RecordingApplicationDelegate::getWxDownloadSettings() {
    record("getWxDownloadSettings()");
    return mWxDownloadSettings;
}

}  // namespace kivtest
