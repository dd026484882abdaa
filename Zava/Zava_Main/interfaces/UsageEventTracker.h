#pragma once

#include "Zava/Zava_Main/interfaces/UsageEventCounter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Records how the program is used: counted events by id and events with a
/// detail text, handed to the analytics sink. Process-wide, created on first
/// use; GUI thread only.
class UsageEventTracker {
public:
    /// Event ids; 35 is not assigned and NO_EVENT marks a menu item without one.
    enum Event : std::int32_t {
        FCST_TIME = 0,
        OBS_TIME = 1,
        AUTOUPDATE = 2,
        PRODUCTS_ENABLED = 3,
        TILES_ENABLED = 4,
        UPLINK = 5,
        SEARCH = 6,
        OBS_BUTTON = 7,
        FCST_BUTTON = 8,
        FP_LOADED = 9,
        FP_EDITED = 10,
        ZOOM_BUTTON = 11,
        ZOOM_SLIDER = 12,
        ZOOM_GESTURE = 13,
        AIRPORT_WINDOW = 14,
        POPUP_WINDOW = 15,
        INSPECTOR_WINDOW = 16,
        FLIGHTLEVEL_SELECTOR = 17,
        MENU_LOAD_FP = 18,
        MENU_CREATE_FP = 19,
        MENU_EDIT_FP = 20,
        MENU_CLEAR_FP = 21,
        MENU_UPLINK = 22,
        MENU_UPLINK_DISPATCHER = 23,
        MENU_SETTINGS = 24,
        MENU_AIRPORTS = 25,
        MENU_NAVAIDS = 26,
        MENU_WAYPOINTS = 27,
        MENU_TERRAIN = 28,
        MENU_LATLONGRID = 29,
        MENU_PREFLIGHT = 30,
        MENU_VSD = 31,
        MENU_DEBUG = 32,
        MENU_FAVAIRPORTS = 33,
        MENU_MANUAL = 34,
        MENU_ABOUT = 36,
        WEATHER_PRODUCT_ON_OFF = 37,
        FLICK_WINDOW_ON_OFF = 38,
        NO_EVENT = 39,
    };

    /// Sees every event sent: its id and its detail text (empty for a counted event).
    using Hook = std::function<void(int eventId, const std::string& detail)>;

    static UsageEventTracker& getInstance();
    /// Deletes the tracker with its counters and hook; the next getInstance() makes a new one.
    static void destroyInstance();

    /// A counted event; an id without a counter is logged as an error.
    void trackEvent(int eventId);
    void trackForecastTime(int minutes);
    void trackObservationTime(int minutes);
    /// Nothing when not enabled.
    void trackAutoUpdate(bool enabled, int minutes);
    /// One "1" or "0" for each of the product groups 0 to 13; a missing group is "0".
    void trackProductsConfiguration(const std::map<int, bool>& groups);
    /// One "1" or "0" per tile, in order.
    void trackTilesConfiguration(const std::vector<bool>& tiles);
    /// Which pop-up was opened.
    void trackPopupWindow(const std::string& text);
    /// A product group switched; the on/off value is not part of the record.
    void trackProductOnOff(int productGroup, bool on);
    /// A sliding window was opened or closed; which of the two is not recorded.
    void trackFlickWindow(const std::string& name);
    /// Reports each counter whose interval has passed; called every frame.
    void tick();

    /// The name of an event of the table; empty for any other id.
    std::string eventName(int eventId) const;

    void setHook(Hook hook) { mHook = std::move(hook); }

private:
    UsageEventTracker();

    void send(int eventId, const std::string& detail, std::optional<double> count);

    std::map<std::int32_t, std::string> mEventNames;
    std::map<std::int32_t, std::unique_ptr<UsageEventCounter>> mCounters;
    Hook mHook;
};
