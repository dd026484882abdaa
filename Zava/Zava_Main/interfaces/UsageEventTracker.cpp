/*
 * Turns user actions into analytics records through a single shared object. Plain events go
 * through trackEvent() to a counter per id, whose callback comes back into send(); events that
 * carry a text build it in their own method and call send() directly. There the id is translated
 * into its name, the record goes to the sink, and an installed hook sees it afterwards. The table
 * of names built in the constructor also decides which ids get a counter, so a new event has to be
 * entered there first.
 */
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include "Zava/Zava_Main/interfaces/AnalyticsSink.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/records/WxProductCatalogue.h"

#include <memory>

namespace {

using zuz::modules::CORE;

// Owns the one tracker. References handed out by getInstance() dangle once destroyInstance() has
// run, so callers should fetch the tracker anew instead of keeping it.
std::unique_ptr<UsageEventTracker> gInstance;

constexpr int kProductGroups = 14;

}  // namespace

UsageEventTracker& UsageEventTracker::getInstance() {
    if (!gInstance) {
        gInstance.reset(new UsageEventTracker());
    }
    return *gInstance;
}

void UsageEventTracker::destroyInstance() {
    gInstance.reset();
}

// Fills the name table, then derives the counters from it. Of the 38 named ids, 8 have a method of
// their own (0 to 4, 15, 37 and 38), which leaves 30 counters.
UsageEventTracker::UsageEventTracker()
    : mEventNames{{FCST_TIME, "FCST_TIME"},
                  {OBS_TIME, "OBS_TIME"},
                  {AUTOUPDATE, "AUTOUPDATE"},
                  {PRODUCTS_ENABLED, "PRODUCTS_ENABLED"},
                  {TILES_ENABLED, "TILES_ENABLED"},
                  {UPLINK, "UPLINK"},
                  {SEARCH, "SEARCH"},
                  {OBS_BUTTON, "OBS_BUTTON"},
                  {FCST_BUTTON, "FCST_BUTTON"},
                  {FP_LOADED, "FP_LOADED"},
                  {FP_EDITED, "FP_EDITED"},
                  {ZOOM_BUTTON, "ZOOM_BUTTON"},
                  {ZOOM_SLIDER, "ZOOM_SLIDER"},
                  {ZOOM_GESTURE, "ZOOM_GESTURE"},
                  {AIRPORT_WINDOW, "AIRPORT_WINDOW"},
                  {POPUP_WINDOW, "POPUP_WINDOW"},
                  {INSPECTOR_WINDOW, "INSPECTOR_WINDOW"},
                  {FLIGHTLEVEL_SELECTOR, "FLIGHTLEVEL_SELECTOR"},
                  {MENU_LOAD_FP, "MENU_LOAD_FP"},
                  {MENU_CREATE_FP, "MENU_CREATE_FP"},
                  {MENU_EDIT_FP, "MENU_EDIT_FP"},
                  {MENU_CLEAR_FP, "MENU_CLEAR_FP"},
                  {MENU_UPLINK, "MENU_UPLINK"},
                  {MENU_UPLINK_DISPATCHER, "MENU_UPLINK_DISPATCHER"},
                  {MENU_SETTINGS, "MENU_SETTINGS"},
                  {MENU_AIRPORTS, "MENU_AIRPORTS"},
                  {MENU_NAVAIDS, "MENU_NAVAIDS"},
                  {MENU_WAYPOINTS, "MENU_WAYPOINTS"},
                  {MENU_TERRAIN, "MENU_TERRAIN"},
                  {MENU_LATLONGRID, "MENU_LATLONGRID"},
                  {MENU_PREFLIGHT, "MENU_PREFLIGHT"},
                  {MENU_VSD, "MENU_VSD"},
                  {MENU_DEBUG, "MENU_DEBUG"},
                  {MENU_FAVAIRPORTS, "MENU_FAVAIRPORTS"},
                  {MENU_MANUAL, "MENU_MANUAL"},
                  {MENU_ABOUT, "MENU_ABOUT"},
                  {WEATHER_PRODUCT_ON_OFF, "WEATHER_PRODUCT_ON_OFF"},
                  {FLICK_WINDOW_ON_OFF, "FLICK_WINDOW_ON_OFF"}} {
    // Every event without an operation of its own is counted.
    for (const auto& [id, name] : mEventNames) {
        // The first comparison relies on the enum order: ids 0 to 4 are the ones up to
        // TILES_ENABLED. An event that needs a detail text but is numbered higher must be named
        // here, or it gets a counter as well.
        const bool ownOperation = id <= TILES_ENABLED || id == POPUP_WINDOW || id == WEATHER_PRODUCT_ON_OFF ||
                                  id == FLICK_WINDOW_ON_OFF;
        if (!ownOperation) {
            const std::int32_t eventId = id;
            // With interval 0 the counter reports inside occurred(), so each trackEvent() sends a
            // record with count 1. The callback may hold this because the counters belong to the
            // tracker and go with it.
            mCounters.emplace(id, std::make_unique<UsageEventCounter>(
                                      0, [this, eventId](std::int32_t count) { send(eventId, "", count); }));
        }
    }
}

void UsageEventTracker::trackEvent(int eventId) {
    // Ids with their own method, the unassigned 35 and NO_EVENT have no counter and end in the
    // error log without a record.
    const auto counter = mCounters.find(eventId);
    if (counter == mCounters.end()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Event is not added in constructor or requires specific function call instead");
        return;
    }
    counter->second->occurred();
}

void UsageEventTracker::trackForecastTime(int minutes) {
    send(FCST_TIME, "Fcst requested for : " + std::to_string(minutes) + " minutes.", std::nullopt);
}

void UsageEventTracker::trackObservationTime(int minutes) {
    send(OBS_TIME, "Obs requested for : " + std::to_string(minutes) + " minutes.", std::nullopt);
}

void UsageEventTracker::trackAutoUpdate(bool enabled, int minutes) {
    if (enabled) {
        send(AUTOUPDATE, "Auto update is set to : " + std::to_string(minutes) + " minutes.", std::nullopt);
    }
}

void UsageEventTracker::trackProductsConfiguration(const std::map<int, bool>& groups) {
    std::string flags;
    // Walks the fixed range of groups, not the map, so the position in the text identifies the
    // group: with only 0 and 2 set to true the flags read 10100000000000. Keys outside the range
    // are ignored.
    for (int group = 0; group < kProductGroups; ++group) {
        const auto found = groups.find(group);
        flags += found != groups.end() && found->second ? '1' : '0';
    }
    send(PRODUCTS_ENABLED, "Products configuration: " + flags, std::nullopt);
}

void UsageEventTracker::trackTilesConfiguration(const std::vector<bool>& tiles) {
    std::string flags;
    for (const bool tile : tiles) {
        flags += tile ? '1' : '0';
    }
    // The length follows the caller's vector; an empty one sends the label without flags.
    send(TILES_ENABLED, "Tiles configuration: " + flags, std::nullopt);
}

void UsageEventTracker::trackPopupWindow(const std::string& text) {
    send(POPUP_WINDOW, text, std::nullopt);
}

void UsageEventTracker::trackProductOnOff(int productGroup, [[maybe_unused]] bool on) {
    send(WEATHER_PRODUCT_ON_OFF, WxProductCatalogue::getGroupDisplayName(productGroup) + " - enabled/dissabled",
         std::nullopt);
}

void UsageEventTracker::trackFlickWindow(const std::string& name) {
    send(FLICK_WINDOW_ON_OFF, name + " - enabled/dissabled", std::nullopt);
}

void UsageEventTracker::tick() {
    // Counters with a zero interval return from tick() at once, and the constructor creates all of
    // them that way, so this does work only if one is given a positive interval.
    for (auto& [id, counter] : mCounters) {
        counter->tick();
    }
}

std::string UsageEventTracker::eventName(int eventId) const {
    const auto found = mEventNames.find(eventId);
    return found != mEventNames.end() ? found->second : std::string();
}

// The common exit for every record. Counted events arrive with an empty detail and a count, the
// others with a text and no count; the hook is not told the count.
void UsageEventTracker::send(int eventId, const std::string& detail, std::optional<double> count) {
    sendAnalyticsEvent(1, eventName(eventId), detail, count);
    if (mHook) {
        mHook(eventId, detail);
    }
}
