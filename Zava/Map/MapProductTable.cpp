/*
 * Ties reload flags, product ids and layer-group commands to the names of the map layers they act
 * on, and answers lookups on these fixed tables. A product row names the flags that its data
 * affects, and a reload row gives the layers behind a flag and the condition for serving it.
 * Command rows go straight from a command number to layers and an effect. Two functions build flag
 * sets for wider changes. The tables have static storage, so the spans and row pointers handed out
 * stay valid for the whole run and are never freed.
 */
#include "Zava/Map/MapProductTable.h"

namespace {

constexpr LayerNames AIRPORT_LAYERS = {"AirportsLevel1", "AirportsLevel2", "AirportsLevel3", "AirportsLevel4",
                                       "AirportsLevel5"};
constexpr LayerNames NAVAID_LAYERS = {"NavaidsLevel1", "NavaidsLevel2", "NavaidsLevel3"};
constexpr LayerNames WAYPOINT_LAYERS = {"WaypointsLevel1", "WaypointsLevel2"};
// The PRODUCT_CONRAD row spells out these same six names again, split four and two, so a renamed
// layer has to be changed in both places. Spaces, underscores and capitals differ from name to
// name and are part of the names.
constexpr LayerNames CONRAD_LAYERS = {"ConRad_Radar_Patches",      "ConRad_Radar_Coverage", "ConRad Radar Flights",
                                      "ConRad_Turbulence_Patches", "ConRad_Icon_Patches",   "Conrad_HailLightning"};
// One past the last product id, so it can't be mistaken for a real product. It stands in the
// reload rows whose condition is something other than PRODUCT_ON and must not be used as an index.
constexpr unsigned NO_PRODUCT = PRODUCT_ID_COUNT;

using enum ReloadCondition;

// Served in this order, each flag once its condition holds.
constexpr std::array<ReloadRow, RELOAD_FLAG_COUNT> RELOAD_ROWS = {{
    {RELOAD_SIGMETS, SIGMETS, NO_PRODUCT, {"Sigmets"}, true, true},
    {RELOAD_PIREPS, PIREPS, NO_PRODUCT, {"Pireps"}, true, true},
    {RELOAD_COMBINED, COMBINED, NO_PRODUCT, {"Text products multiple"}, true, true},
    {RELOAD_NOWCAST, PRODUCT_ON, PRODUCT_NOWCAST, {"Nowcast"}, false, false},
    {RELOAD_FAVOURITES, ALWAYS, NO_PRODUCT, {"Favorite airports"}, false, true},
    {RELOAD_FLIGHT_PLAN, ROUTE, NO_PRODUCT, {"FlightPlan"}, false, true},
    {RELOAD_AIRPORTS,
     AIRPORTS,
     NO_PRODUCT,
     {"AirportsLevel5", "AirportsLevel4", "AirportsLevel3", "AirportsLevel2", "AirportsLevel1", "Selected NavPoint"},
     false,
     true},
    {RELOAD_SELECTED_POINT, ALWAYS, NO_PRODUCT, {"Selected NavPoint"}, false, true},
    {RELOAD_NAVAIDS, NAVAIDS, NO_PRODUCT, NAVAID_LAYERS, false, true},
    {RELOAD_WAYPOINTS, WAYPOINTS, NO_PRODUCT, WAYPOINT_LAYERS, false, true},
    {RELOAD_SATELLITE, PRODUCT_ON, PRODUCT_SATELLITE, {"Satellite_Patches"}, false, false},
    {RELOAD_RADAR, PRODUCT_ON, PRODUCT_RADAR, {"Radar_Patches", "RadarCoverage"}, false, false},
    {RELOAD_CONRAD, PRODUCT_ON, PRODUCT_CONRAD, CONRAD_LAYERS, false, true},
    {RELOAD_LIGHTNING, PRODUCT_ON, PRODUCT_LIGHTNING, {"Lightning"}, false, false},
    {RELOAD_CB_TOPS, PRODUCT_ON, PRODUCT_CB_TOPS, {"CbTops_Patches"}, false, false},
    {RELOAD_TURBULENCE, PRODUCT_ON, PRODUCT_TURBULENCE, {"Turbulence_Patches"}, false, false},
    {RELOAD_ICING, PRODUCT_ON, PRODUCT_ICING, {"Icing_Patches"}, false, false},
    {RELOAD_WINDS, PRODUCT_ON, PRODUCT_WINDS, {"Wind_Symbols"}, false, false},
}};

// A product may affect more than its own layers. Sigmets and pireps each name RELOAD_COMBINED as
// well, because "Text products multiple" hangs on that flag, and airport weather has no layer of
// its own but names the airport and flight-plan flags. Ids 12 and 13 have neither layers nor
// flags; their rows keep the table at one row per id.
constexpr std::array<ProductRow, PRODUCT_ID_COUNT> PRODUCT_ROWS = {{
    {PRODUCT_RADAR, {"Radar_Patches", "RadarCoverage"}, {}, true, false, {RELOAD_RADAR}, 1},
    {PRODUCT_SATELLITE, {"Satellite_Patches"}, {}, true, false, {RELOAD_SATELLITE}, 1},
    {PRODUCT_LIGHTNING, {"Lightning"}, {}, true, false, {RELOAD_LIGHTNING}, 1},
    {PRODUCT_CONRAD,
     {"ConRad_Radar_Patches", "ConRad_Radar_Coverage", "ConRad Radar Flights", "Conrad_HailLightning"},
     {"ConRad_Turbulence_Patches", "ConRad_Icon_Patches"},
     true,
     true,
     {RELOAD_CONRAD},
     1},
    {PRODUCT_SIGMETS, {"Sigmets"}, {}, false, true, {RELOAD_SIGMETS, RELOAD_COMBINED}, 2},
    {PRODUCT_AIRPORT_WEATHER, {}, {}, false, true, {RELOAD_AIRPORTS, RELOAD_FLIGHT_PLAN}, 2},
    {PRODUCT_WINDS, {"Wind_Symbols"}, {}, true, false, {RELOAD_WINDS}, 1},
    {PRODUCT_CB_TOPS, {"CbTops_Patches"}, {}, true, false, {RELOAD_CB_TOPS}, 1},
    {PRODUCT_TURBULENCE, {"Turbulence_Patches"}, {}, true, false, {RELOAD_TURBULENCE}, 1},
    {PRODUCT_ICING, {"Icing_Patches"}, {}, true, false, {RELOAD_ICING}, 1},
    {PRODUCT_PIREPS, {"Pireps"}, {}, false, true, {RELOAD_PIREPS, RELOAD_COMBINED}, 2},
    {PRODUCT_NOWCAST, {"Nowcast"}, {}, true, false, {RELOAD_NOWCAST}, 1},
    {12, {}, {}, false, false, {}, 0},
    {13, {}, {}, false, false, {}, 0},
}};

// Marks commands that belong to no group flag. It equals the number of flags and so lies outside
// their range; test for it before using the value as an index.
constexpr LayerGroupFlag NO_GROUP = GROUP_FLAG_COUNT;

// Commands come in pairs, the even number showing the layers and the odd one ending that. Command
// 1 doesn't simply hide the airports: its effect follows the airport weather product instead.
// Numbers 10 and 11 have no row, so from 12 on a command no longer equals its index: command 12 is
// at index 10.
constexpr std::array<GroupCommandRow, 16> COMMAND_ROWS = {{
    {0, AIRPORT_LAYERS, GroupEffect::SHOW, GROUP_AIRPORTS_SHOWN, true, 0, true},
    {1, AIRPORT_LAYERS, GroupEffect::FOLLOW_AIRPORT_WEATHER, GROUP_AIRPORTS_SHOWN, false, 0, true},
    {2, NAVAID_LAYERS, GroupEffect::SHOW, GROUP_NAVAIDS_SHOWN, true, 0, true},
    {3, NAVAID_LAYERS, GroupEffect::HIDE, GROUP_NAVAIDS_SHOWN, false, 0, true},
    {4, WAYPOINT_LAYERS, GroupEffect::SHOW, GROUP_WAYPOINTS_SHOWN, true, 0, true},
    {5, WAYPOINT_LAYERS, GroupEffect::HIDE, GROUP_WAYPOINTS_SHOWN, false, 0, true},
    {6, {"Selected NavPoint"}, GroupEffect::SHOW, NO_GROUP, false, 0, true},
    {7, {"Selected NavPoint"}, GroupEffect::HIDE_AND_CLEAR, NO_GROUP, false, 0, true},
    {8, {"Animation mark"}, GroupEffect::SHOW, NO_GROUP, false, 1, false},
    {9, {"Animation mark"}, GroupEffect::HIDE, NO_GROUP, false, -1, false},
    {12, {"Ownship"}, GroupEffect::SHOW, NO_GROUP, false, 0, false},
    {13, {"Ownship"}, GroupEffect::HIDE, NO_GROUP, false, 0, false},
    {14, {"LayerAirplanes"}, GroupEffect::SHOW, NO_GROUP, false, 0, false},
    {15, {"LayerAirplanes"}, GroupEffect::HIDE, NO_GROUP, false, 0, false},
    {16, {"LatLonGrid"}, GroupEffect::SHOW, NO_GROUP, false, 0, false},
    {17, {"LatLonGrid"}, GroupEffect::HIDE, NO_GROUP, false, 0, false},
}};

// Starts with all flags off and turns on those listed; a flag listed twice does no harm.
ReloadFlags flagsOf(std::initializer_list<ReloadFlag> flags) {
    ReloadFlags result{};
    for (const ReloadFlag flag : flags) {
        result[flag] = true;
    }
    return result;
}

}  // namespace

std::span<const ReloadRow> MapProductTable::reloadRows() {
    return RELOAD_ROWS;
}

std::span<const ProductRow> MapProductTable::productRows() {
    return PRODUCT_ROWS;
}

std::span<const GroupCommandRow> MapProductTable::commandRows() {
    return COMMAND_ROWS;
}

// Compares the stored number instead of indexing, since the numbering has a gap. Returns null for
// 10, 11 and anything above 17, so callers must check the result.
const GroupCommandRow* MapProductTable::findCommand(unsigned command) {
    for (const GroupCommandRow& row : COMMAND_ROWS) {
        if (row.command == command) {
            return &row;
        }
    }
    return nullptr;
}

ReloadFlags MapProductTable::productReloads() {
    ReloadFlags flags{};
    // Starting from all flags on means that a newly added flag is included here unless it is
    // cleared below.
    flags.fill(true);
    flags[RELOAD_SELECTED_POINT] = false;
    flags[RELOAD_NAVAIDS] = false;
    flags[RELOAD_WAYPOINTS] = false;
    return flags;
}

// Kind 3 leaves out RELOAD_SELECTED_POINT, yet the "Selected NavPoint" layer is still covered,
// because the RELOAD_AIRPORTS row lists it too. A kind above 4 gives an empty set, so nothing is
// marked for reloading.
ReloadFlags MapProductTable::airportListReloads(unsigned kind) {
    switch (kind) {
        case 0:
            return productReloads();
        case 1:
            return flagsOf({RELOAD_TURBULENCE, RELOAD_ICING, RELOAD_WINDS});
        case 2:
            return flagsOf({RELOAD_SELECTED_POINT});
        case 3:
            return flagsOf({RELOAD_AIRPORTS, RELOAD_NAVAIDS, RELOAD_WAYPOINTS});
        case 4:
            return flagsOf({RELOAD_FAVOURITES});
        default:
            return ReloadFlags{};
    }
}
