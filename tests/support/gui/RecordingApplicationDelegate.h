#pragma once

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <array>
#include <string>
#include <vector>

namespace kivtest {

/// An application delegate that records every call as a line of text, such as
/// "ButtonPressed(19)" or "SetZoom(4, false, true)", and returns answers the
/// test sets. Register it with ApplicationDelegate::setInstance (GuiTest does).
class RecordingApplicationDelegate : public ApplicationDelegate {
public:
    DisplayDevice* getDisplayDevice() override;
    IClipboardManager* getClipboardManager() override;
    IFlightManager* getFlightManager() override;
    void ButtonPressed(int identifier) override;
    void getScreenMetrics(double& left, double& bottom, double& width, double& height) override;
    void SetMapCenter(int x, int y) override;
    void SetZoom(double zoom, bool keepLayers, bool moveSlider) override;
    void AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) override;
    void AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) override;
    void RefreshMapLayers() override;
    void initApplicationMode() override;

    /// Every call so far, oldest first.
    const std::vector<std::string>& calls() const { return mCalls; }
    /// How many calls of that operation name.
    int count(const std::string& operation) const;
    void clear() { mCalls.clear(); }

    void setDisplayDevice(DisplayDevice* device) { mDisplayDevice = device; }
    void setClipboardManager(IClipboardManager* clipboard) { mClipboard = clipboard; }
    void setFlightManager(IFlightManager* manager) { mFlightManager = manager; }
    void setScreenMetrics(double left, double bottom, double width, double height) {
        mScreenMetrics = {left, bottom, width, height};
    }
    /// The callable of the last AnimateMapPath, to finish the move when the test wants.
    const Callable& lastPathCallable() const { return mLastPathCallable; }

private:
    void record(std::string call) { mCalls.push_back(std::move(call)); }

    std::vector<std::string> mCalls;
    DisplayDevice* mDisplayDevice = nullptr;
    IClipboardManager* mClipboard = nullptr;
    IFlightManager* mFlightManager = nullptr;
    std::array<double, 4> mScreenMetrics{};
    Callable mLastPathCallable;
};

}  // namespace kivtest
