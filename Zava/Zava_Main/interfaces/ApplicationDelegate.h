#pragma once

#include <functional>

class DisplayDevice;
class IClipboardManager;
class IFlightManager;
class LatLon;

/// The interface through which windows, the map and its layers reach the
/// application's GUI controller. Exactly one object implements it per process and
/// registers itself; callers that may run before it exists or after it is gone
/// test getInstance() for none. Operations are declared in the interface's fixed
/// order; this library declares those the toolkit and the map call.
class ApplicationDelegate {
public:
    /// A copyable function object without arguments and result.
    using Callable = std::function<void()>;

    virtual ~ApplicationDelegate() = default;

    virtual DisplayDevice* getDisplayDevice() = 0;
    /// The clipboard, or none.
    virtual IClipboardManager* getClipboardManager() = 0;
    virtual IFlightManager* getFlightManager() = 0;
    /// A push button or window event by identifier (19: a sliding panel moved).
    virtual void ButtonPressed(int identifier) = 0;
    /// The vertical-profile window's left, bottom, width and height in screen pixels.
    virtual void getScreenMetrics(double& left, double& bottom, double& width, double& height) = 0;
    /// Drags the map so that the map point under the pointer follows it; pixels
    /// from the map window's lower-left corner.
    virtual void SetMapCenter(int x, int y) = 0;
    virtual void SetZoom(double zoom, bool keepLayers, bool moveSlider) = 0;
    virtual void AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) = 0;
    /// Runs whenDone once the move has finished.
    virtual void AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) = 0;
    virtual void RefreshMapLayers() = 0;
    /// Sets up pilot or dispatcher mode; called once, by the map's first update.
    virtual void initApplicationMode() = 0;

    /// The registered controller, or none.
    static ApplicationDelegate* getInstance();
    /// Registers the controller (not owned); none unregisters it.
    static void setInstance(ApplicationDelegate* delegate);
};
