#pragma once

#include "Zava/Map/ProductFlags.h"

#include <array>
#include <span>
#include <string_view>

/// What must be reloaded at the next update; the map manager sets these on
/// switches and data changes and serves them once per update.
enum ReloadFlag : unsigned {
    RELOAD_RADAR,
    RELOAD_SATELLITE,
    RELOAD_LIGHTNING,
    RELOAD_CONRAD,
    RELOAD_CB_TOPS,
    RELOAD_TURBULENCE,
    RELOAD_ICING,
    RELOAD_WINDS,
    RELOAD_AIRPORTS,
    RELOAD_FAVOURITES,
    RELOAD_FLIGHT_PLAN,
    RELOAD_SELECTED_POINT,
    RELOAD_NAVAIDS,
    RELOAD_WAYPOINTS,
    RELOAD_SIGMETS,
    RELOAD_PIREPS,
    RELOAD_COMBINED,
    RELOAD_NOWCAST,
    RELOAD_FLAG_COUNT
};

using ReloadFlags = std::array<bool, RELOAD_FLAG_COUNT>;
/// Up to six layer names; unused places are empty.
using LayerNames = std::array<std::string_view, 6>;

/// When a reload flag may be served; a flag whose condition is false waits.
enum class ReloadCondition {
    ALWAYS,
    PRODUCT_ON,
    AIRPORTS,   ///< airport weather on or airports shown
    NAVAIDS,    ///< navaids shown
    WAYPOINTS,  ///< waypoints shown
    SIGMETS,    ///< SIGMETs on or combined
    PIREPS,     ///< PIREPs on or combined
    COMBINED,   ///< (PIREPs on or combined) and combined
    ROUTE       ///< a route of two points or more
};

/// One reload flag, in the order the manager serves them.
struct ReloadRow {
    ReloadFlag flag;
    ReloadCondition condition;
    /// The product of PRODUCT_ON.
    unsigned product;
    LayerNames layers;
    /// The text-product window is closed before the reload.
    bool closesTextWindow;
    bool invalidates;
};

/// What switching a product does.
struct ProductRow {
    unsigned id;
    /// Layers shown and hidden with the product.
    LayerNames follow;
    /// Layers hidden whichever way it is switched.
    LayerNames hide;
    bool reloadsLegend;
    bool invalidates;
    /// The reload flags a data change of the product sets.
    std::array<ReloadFlag, 2> changes;
    unsigned changeCount;
};

/// What a layer-group command does to its layers.
enum class GroupEffect {
    SHOW,
    HIDE,
    /// Hidden unless airport weather is on.
    FOLLOW_AIRPORT_WEATHER,
    /// Hidden and its content cleared.
    HIDE_AND_CLEAR
};

struct GroupCommandRow {
    unsigned command;
    LayerNames layers;
    GroupEffect effect;
    /// The group flag the command writes (GROUP_FLAG_COUNT: none) and its new value.
    LayerGroupFlag group;
    bool groupValue;
    /// The pole spring-back: 1 suspend, -1 resume, 0 untouched.
    int poleClamp;
    bool invalidates;
};

/// The tables the map manager runs on.
class MapProductTable {
public:
    static std::span<const ReloadRow> reloadRows();
    /// Rows for ids 0-13, by id.
    static std::span<const ProductRow> productRows();
    /// The handled commands, by command.
    static std::span<const GroupCommandRow> commandRows();
    /// The reload flags a kind of airport-list change sets (none for unknown kinds).
    static ReloadFlags airportListReloads(unsigned kind);
    /// Every flag but selected point, navaids and waypoints: the full reload of the first update.
    static ReloadFlags productReloads();
    static const GroupCommandRow* findCommand(unsigned command);
};
