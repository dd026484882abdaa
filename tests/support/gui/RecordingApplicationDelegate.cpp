#include "tests/support/gui/RecordingApplicationDelegate.h"

#include "flightplan/geodesy/LatLon.h"

#include <algorithm>
#include <sstream>

namespace kivtest {

namespace {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string position(const LatLon& point) {
    std::ostringstream text;
    text << point.latitude << " " << point.longitude;
    return text.str();
}

std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

DisplayDevice* RecordingApplicationDelegate::getDisplayDevice() {
    record("getDisplayDevice()");
    return mDisplayDevice;
}

IClipboardManager* RecordingApplicationDelegate::getClipboardManager() {
    record("getClipboardManager()");
    return mClipboard;
}

IFlightManager* RecordingApplicationDelegate::getFlightManager() {
    record("getFlightManager()");
    return mFlightManager;
}

void RecordingApplicationDelegate::ButtonPressed(int identifier) {
    record("ButtonPressed(" + std::to_string(identifier) + ")");
}

void RecordingApplicationDelegate::getScreenMetrics(double& left, double& bottom, double& width, double& height) {
    record("getScreenMetrics()");
    left = mScreenMetrics[0];
    bottom = mScreenMetrics[1];
    width = mScreenMetrics[2];
    height = mScreenMetrics[3];
}

void RecordingApplicationDelegate::SetMapCenter(int x, int y) {
    record("SetMapCenter(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void RecordingApplicationDelegate::SetZoom(double zoom, bool keepLayers, bool moveSlider) {
    record("SetZoom(" + number(zoom) + ", " + boolText(keepLayers) + ", " + boolText(moveSlider) + ")");
}

void RecordingApplicationDelegate::AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) {
    record("AnimateMapTo(" + position(centre) + ", " + number(zoom) + ", " + boolText(clearQueue) + ")");
}

void RecordingApplicationDelegate::AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) {
    record("AnimateMapPath(" + position(target) + ", " + boolText(clearQueue) + ")");
    mLastPathCallable = std::move(whenDone);
}

void RecordingApplicationDelegate::RefreshMapLayers() {
    record("RefreshMapLayers()");
}

void RecordingApplicationDelegate::initApplicationMode() {
    record("initApplicationMode()");
}

int RecordingApplicationDelegate::count(const std::string& operation) const {
    const std::string prefix = operation + "(";
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [&prefix](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

}  // namespace kivtest
