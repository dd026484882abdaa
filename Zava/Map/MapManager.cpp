/*
 * Runs the moving map: it owns the map, its declutter indexes and the route points, and turns
 * product switches, group commands, pointer events and view changes into work on the layers.
 * Switches write to ProductFlags, set visibility at once and raise reload flags in mChangeFlags;
 * markChanged() then leaves the reloads to the next update(), so several switches between two
 * frames share one pass. Centre, zoom and scale live in the MapViewState singleton, which the
 * coordinate helpers read. One manager may exist at a time, and draw() shows nothing until
 * update() has run once.
 */
#include "Zava/Map/MapManager.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Route/FlightPlanRenderer.h"
#include "Zava/Map/Route/RouteStepParameters.h"
#include "Zava/Map/services/IAirportLists.h"
#include "Zava/Map/services/IMapScreen.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/text/CAirportWx.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// Points to the one manager without owning it. It is set as the constructor's last step and
// cleared as the destructor's first, so getInstance() gives null while the layers are being built
// or torn down.
MapManager* gInstance = nullptr;
using zuz::modules::CORE;

// findLayer() compares these names exactly, so each must equal the name its layer was created
// with. A mismatch raises no error: the layer is just skipped wherever it is switched or reloaded.
constexpr std::string_view TILE_COVERAGE_RADAR = "Tile coverage fake Radar";
constexpr std::string_view TILE_COVERAGE_BOTTOM = "Tile coverage bottom";
constexpr std::string_view TILE_COVERAGE_TOP = "Tile coverage top/texts";
constexpr std::string_view LEGEND = "Legend";
constexpr std::string_view FLIGHT_PLAN = "FlightPlan";
constexpr std::string_view TEXT_PRODUCTS_MULTIPLE = "Text products multiple";

bool on(unsigned id) {
    return ProductFlags::get(id);
}

bool group(LayerGroupFlag flag) {
    return ProductFlags::getGroup(flag);
}

constexpr double LABEL_FONT_MILLIMETRES = 4.43;

/// The zoom whose whole part decides when the view must be rebuilt.
int integerZoom(double zoom) {
    // The added hundredth lets a zoom that falls just short of a whole number count as that
    // number: 4.995 becomes 5.005 and gives 5, while 4.98 becomes 4.99 and gives 4.
    return static_cast<int>(zoom + 0.01);
}

}  // namespace

// Builds in order of dependence: the indexes, the map that points to them, the label font the
// flight plan layer takes, the view, and then the layers. Throws std::runtime_error if a manager
// already exists.
MapManager::MapManager(MapCollaborators collaborators) : mCollaborators(std::move(collaborators)) {
    // Checked before anything process-wide is touched, so a failed second map leaves the first intact.
    if (gInstance != nullptr) {
        throw std::runtime_error("Multiple instances of MapManager");
    }
    // With every flag raised, the first reload pass loads each group of layers whose condition
    // already holds, without waiting for a change to be reported.
    mChangeFlags.fill(true);
    MapViewState& state = MapViewState::instance();
    mIntegerZoom = static_cast<int>(state.getZoom());
    state.dropDegreesPerPixel();
    mSymbolIndex = std::make_unique<DeclutterIndex>();
    mTextProductIndex = std::make_unique<DeclutterIndex>();
    mAircraftIndex = std::make_unique<DeclutterIndex>();
    // The map gets plain pointers to the three indexes while the manager keeps ownership, so the
    // indexes must outlive the map.
    mMap = std::make_unique<Map>(mCollaborators.screen, std::vector<IDeclutterIndex*>{
                                                            mSymbolIndex.get(), mTextProductIndex.get(),
                                                            mAircraftIndex.get()});
    mLabelFont = getFontByMillimetres(LABEL_FONT_MILLIMETRES);
    state.setView(mMap.get());
    Zava::setMapProjection(&state);
    // A supplied buildLayers replaces createLayers() entirely, so the TOGGLE-LAYER console command
    // is not registered in that case.
    if (mCollaborators.buildLayers) {
        mCollaborators.buildLayers(*this);
    } else {
        createLayers();
    }
    mMap->setFlightLevel(mFlightLevel);
    // A layer's zoom starts at 0, and setZoom tells it nothing while the zoom stays: the layers that
    // follow the zoom (grid spacing, scale bar, symbols) must know it from their first frame.
    for (const auto& layer : mMap->getLayers()) {
        layer->setZoom(state.getZoom());
    }
    if (mCollaborators.airportLists != nullptr) {
        mCollaborators.airportLists->addObserver(this);
    }
    gInstance = this;
}

// Takes things down against the order of construction: no more observer calls first, then the
// layers, the symbol manager, the view and projection links, the map, and last the indexes the map
// points to.
MapManager::~MapManager() {
    gInstance = nullptr;
    if (mCollaborators.airportLists != nullptr) {
        mCollaborators.airportLists->removeObserver(this);
    }
    mMap->clearLayers();
    mMap->deleteLayers();
    SymbolManager::destroyInstance();
    MapViewState& state = MapViewState::instance();
    // The view and the projection are unhooked only while they still belong to this map. If
    // something else has been put in their place meanwhile, it stays.
    if (state.getView() == mMap.get()) {
        state.setView(nullptr);
    }
    if (&Zava::mapProjection() == &state) {
        Zava::setMapProjection(nullptr);
    }
    mMap.reset();
    mAircraftIndex.reset();
    mTextProductIndex.reset();
    mSymbolIndex.reset();
}

MapManager* MapManager::getInstance() {
    return gInstance;
}

// Replaces the route and reloads the flight plan layer. The points are refilled in the same vector
// because that layer is handed the vector's address, and they must be in place before
// reloadData(). Only what positionedWaypoints() returns is kept, so the route may be shorter than
// the plan. GROUP_ROUTE_PRESENT follows, which lets or stops the reload rows that depend on a
// route.
void MapManager::setFlightPlan(const TFlightPlanElements& plan) {
    mRoutePoints.clear();
    mRoutePoints.reserve(plan.waypoints.size());
    for (const FlightPlanWaypoint& waypoint : FlightPlanUtils::positionedWaypoints(plan.waypoints)) {
        mRoutePoints.push_back(RoutePoint{waypoint, false});
    }
    ProductFlags::setGroup(GROUP_ROUTE_PRESENT, hasRoute());
    if (Layer* layer = findLayer(FLIGHT_PLAN)) {
        layer->reloadData();
    }
    mMap->invalidate();
}

// Gives the caller ownership of the layer and keeps a plain pointer to it for
// getVisibleRouteMidKm(). A second call throws, since one pointer can't follow two layers. The
// callbacks capture this manager, so the layer must not be used after the manager is gone.
std::unique_ptr<Layer> MapManager::createFlightPlanLayer(DeclutterIndex& symbolIndex) {
    if (mFlightPlanLayer != nullptr) {
        throw LoggedException("MapManager::createFlightPlanLayer: Two flight plan layers", zuz::moduleId("CORE"));
    }
    RouteStepParameters::setRouteStepPixels(getDisplayValue());
    RouteStepParameters::setRouteScaleRatio(DisplayScale::getInstance().getScaleRatio());
    // The weather product is looked up at each call and not held. The answer is false when there
    // is no weather manager, when its airport product is none or of another type, or when the
    // airport has no report.
    auto airportWeather = [this](const std::string& icao, MetarInfo& info) {
        IWxDataManager* weather = mCollaborators.weather;
        auto* airportWx = weather != nullptr ? dynamic_cast<CAirportWx*>(weather->getAirportWxProduct()) : nullptr;
        return airportWx != nullptr && airportWx->GetMetarInfo(icao, info);
    };
    // Hands out the address of the live vector, so the layer sees the points of the latest
    // setFlightPlan() call.
    auto route = [this](LayerFlightPlan::RoutePoints*& out) { out = &mRoutePoints; };
    auto select = [this](const std::string& name, const LatLon& position, ApplicationDelegate::NavPointType type) {
        selectNavPoint(name, position, static_cast<int>(type), true);
    };
    auto layer = std::make_unique<LayerFlightPlan>(
        std::string(FLIGHT_PLAN), mLabelFont, getZoom(), 0.0,
        LayerFlightPlan::SymbolSettings{}, mCollaborators.airac, airportWeather, route, select,
        [] { return ProductFlags::get(PRODUCT_AIRPORT_WEATHER); }, symbolIndex);
    if (isDispatcherMode()) {
        layer->setColor(GuiColors::currentFlight);
    }
    mFlightPlanLayer = layer.get();
    return layer;
}

void MapManager::setFlightPlanVisible(bool visible) {
    if (Layer* layer = findLayer(FLIGHT_PLAN)) {
        layer->setVisible(visible);
    }
}

// Searches the map's layers in order and returns the first exact match, or null. The pointer is
// owned by the map and must not be kept beyond the life of its layers.
Layer* MapManager::findLayer(std::string_view name) const {
    for (const auto& layer : mMap->getLayers()) {
        if (layer->getName() == name) {
            return layer.get();
        }
    }
    return nullptr;
}

// Empty names are skipped before the search, and so are names with no layer, so one list can serve
// a stack that lacks some of its rows.
void MapManager::setLayersVisible(const LayerNames& names, bool visible) {
    for (const std::string_view name : names) {
        if (Layer* layer = name.empty() ? nullptr : findLayer(name)) {
            layer->setVisible(visible);
        }
    }
}

void MapManager::reloadLayers(const LayerNames& names) {
    for (const std::string_view name : names) {
        if (Layer* layer = name.empty() ? nullptr : findLayer(name)) {
            layer->reloadData();
        }
    }
}

void MapManager::reloadLegend() {
    if (Layer* legend = findLayer(LEGEND)) {
        legend->reloadData();
    }
}

// Every switch ends here. The coverage layers are reloaded at once, while all other reloads wait
// for the dirty flag to be seen by update(). Call it after the product flags are written, because
// the coverage layers' visibility is worked out from them.
void MapManager::markChanged() {
    updateCoverageLayers();
    mStateDirty = true;
}

// Switches one product on or off, led by its row in the product table. The flag is written first
// because the later steps read it back. An id past the table is logged and changes no product, but
// still marks the state changed.
void MapManager::setProductState(unsigned id, bool isOn) {
    const auto rows = MapProductTable::productRows();
    if (id >= rows.size()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "MapManager::setProductState: unhandled product " << id);
        markChanged();
        return;
    }
    const ProductRow& row = rows[id];
    ProductFlags::set(id, isOn);
    setLayersVisible(row.follow, isOn);
    // These layers are hidden whichever way the product is switched; turning it off does not bring
    // them back.
    setLayersVisible(row.hide, false);
    if (id == PRODUCT_WINDS) {
        // Turning winds on asks for a reload. Turning them off leaves a request that is still
        // waiting as it was.
        mChangeFlags[RELOAD_WINDS] = mChangeFlags[RELOAD_WINDS] || isOn;
    }
    if (id == PRODUCT_AIRPORT_WEATHER) {
        static constexpr LayerNames AIRPORTS = {"AirportsLevel1", "AirportsLevel2", "AirportsLevel3",
                                                "AirportsLevel4", "AirportsLevel5"};
        // The airport layers have two reasons to be shown, so switching airport weather off hides
        // them only if the airports group is off too.
        setLayersVisible(AIRPORTS, isOn || group(GROUP_AIRPORTS_SHOWN));
        for (const std::string_view name : {std::string_view("Favorite airports"), FLIGHT_PLAN}) {
            if (Layer* layer = findLayer(name)) {
                // These two layers keep their visibility here. The flight plan layer reads the
                // airport weather flag through its callback, so it is prompted to look again.
                layer->onMapMoved();
            }
        }
    }
    if (row.reloadsLegend) {
        reloadLegend();
    }
    if (row.invalidates) {
        mMap->invalidate();
    }
    // This has to follow the row's own visibility changes: with both products on, it hides the
    // single layers again in favour of the combined one.
    if (id == PRODUCT_SIGMETS || id == PRODUCT_PIREPS) {
        updateTextProductLayers();
    }
    markChanged();
}

// Ids from FLAG_COUNT up to PRODUCT_ID_COUNT are known but have no flag, so they read as off
// without a log entry. Higher ids also read as off, but are logged as errors.
bool MapManager::GetProductState(unsigned id) const {
    if (id < ProductFlags::FLAG_COUNT) {
        return ProductFlags::get(id);
    }
    if (id < PRODUCT_ID_COUNT) {
        return false;
    }
    ZUZ_LOG(zuz::LOG_ERROR, CORE, "MapManager::GetProductState: unhandled product " << id);
    return false;
}

// Reports new data for a product: raises the reload flags its row lists, to be served by the next
// update. Ids from FLAG_COUNT to PRODUCT_ID_COUNT inclusive throw. Larger ids raise no flag but
// still mark the state changed and reset the screen's product mask.
void MapManager::SetProductChange(unsigned id) {
    if (id >= ProductFlags::FLAG_COUNT && id <= PRODUCT_ID_COUNT) {
        throw LoggedException("MapManager::SetProductChange: unsupported value", CORE);
    }
    if (id < ProductFlags::FLAG_COUNT) {
        const ProductRow& row = MapProductTable::productRows()[id];
        // Only the first changeCount entries of the row's list are meaningful; the rest must not
        // be read as flags.
        for (unsigned i = 0; i < row.changeCount; ++i) {
            mChangeFlags[row.changes[i]] = true;
        }
    }
    markChanged();
    if (mCollaborators.screen != nullptr) {
        mCollaborators.screen->setObservationsProductMask(0, true);
    }
}

void MapManager::setAirportWxListProducts(unsigned kind) {
    const ReloadFlags flags = MapProductTable::airportListReloads(kind);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // The flags are merged and not assigned, so a reload still waiting from an earlier change
        // is not lost.
        mChangeFlags[i] = mChangeFlags[i] || flags[i];
    }
    markChanged();
}

// Carries out one group command from the table: group flag, layer visibility, pole clamp, redraw,
// then markChanged(). An unknown command is logged and still marks the state changed.
void MapManager::setLayerState(unsigned command) {
    const GroupCommandRow* row = MapProductTable::findCommand(command);
    if (row == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "MapManager::setLayerState: unhandled state " << command);
        markChanged();
        return;
    }
    // The own-ship hide comes at every pass without a position fix, and the animation mark's hide
    // with every drag event: a show or hide that changes nothing must not reload the coverage
    // layers, which would draw the whole ground afresh at every frame of a pan.
    const auto changesNothing = [this, row] {
        const bool show = row->effect == GroupEffect::SHOW;
        // Only plain SHOW and HIDE rows can count as no change. A row that asks for a redraw, a
        // pole clamp state that differs or a group flag that differs means there is work to do.
        // GROUP_FLAG_COUNT stands for a row without a group.
        if ((!show && row->effect != GroupEffect::HIDE) || row->invalidates ||
            (row->poleClamp != 0 && mMap->isPoleClampSuspended() != (row->poleClamp > 0)) ||
            (row->group != GROUP_FLAG_COUNT && ProductFlags::getGroup(row->group) != row->groupValue)) {
            return false;
        }
        return std::all_of(row->layers.begin(), row->layers.end(), [this, show](std::string_view name) {
            const Layer* layer = name.empty() ? nullptr : findLayer(name);
            // A name without a layer can't differ from the wanted state, so it doesn't keep the
            // command from being dropped.
            return layer == nullptr || layer->isVisible() == show;
        });
    };
    if (changesNothing()) {
        return;
    }
    if (row->group != GROUP_FLAG_COUNT) {
        ProductFlags::setGroup(row->group, row->groupValue);
    }
    switch (row->effect) {
        case GroupEffect::SHOW:
            setLayersVisible(row->layers, true);
            break;
        case GroupEffect::HIDE:
            setLayersVisible(row->layers, false);
            break;
        case GroupEffect::FOLLOW_AIRPORT_WEATHER:
            setLayersVisible(row->layers, on(PRODUCT_AIRPORT_WEATHER));
            break;
        case GroupEffect::HIDE_AND_CLEAR:
            setLayersVisible(row->layers, false);
            for (const std::string_view name : row->layers) {
                if (Layer* layer = name.empty() ? nullptr : findLayer(name)) {
                    // Unlike a plain HIDE, the layer's content is dropped as well, so showing it
                    // again does not bring the old content back by itself.
                    layer->clear();
                }
            }
            break;
    }
    // The sign carries the request: above zero suspends the clamp, below zero restores it, and
    // zero leaves it as it is.
    if (row->poleClamp != 0) {
        mMap->setPoleClampSuspended(row->poleClamp > 0);
    }
    if (row->invalidates) {
        mMap->invalidate();
    }
    markChanged();
}

// Shows one of three layers, or none, from two flags. With both products on, the combined layer is
// shown and both single ones are hidden; with only sigmets on, just "Sigmets" is shown.
// GROUP_COMBINED keeps the result for reloadConditionHolds().
void MapManager::updateTextProductLayers() {
    const bool combined = on(PRODUCT_SIGMETS) && on(PRODUCT_PIREPS);
    ProductFlags::setGroup(GROUP_COMBINED, combined);
    if (Layer* layer = findLayer(TEXT_PRODUCTS_MULTIPLE)) {
        layer->setVisible(combined);
    }
    setLayersVisible({"Sigmets"}, !combined && on(PRODUCT_SIGMETS));
    setLayersVisible({"Pireps"}, !combined && on(PRODUCT_PIREPS));
    mMap->invalidate();
}

// The top and bottom coverage layers are shown while at least one gridded product is on, the radar
// one only for radar or conrad. All three are reloaded even when hidden or unchanged, which makes
// each call costly.
void MapManager::updateCoverageLayers() {
    static constexpr std::array<unsigned, 9> GRIDDED = {PRODUCT_RADAR,      PRODUCT_SATELLITE, PRODUCT_LIGHTNING,
                                                        PRODUCT_CONRAD,     PRODUCT_CB_TOPS,   PRODUCT_TURBULENCE,
                                                        PRODUCT_ICING,      PRODUCT_WINDS,     PRODUCT_NOWCAST};
    const bool gridded = std::any_of(GRIDDED.begin(), GRIDDED.end(), on);
    const auto refresh = [this](std::string_view name, bool visible) {
        if (Layer* layer = findLayer(name)) {
            layer->setVisible(visible);
            layer->reloadData();
        }
    };
    refresh(TILE_COVERAGE_BOTTOM, gridded);
    refresh(TILE_COVERAGE_TOP, gridded);
    refresh(TILE_COVERAGE_RADAR, on(PRODUCT_RADAR) || on(PRODUCT_CONRAD));
}

// Tells whether a row's layers are wanted now. It reads current flags and changes nothing, so a
// false answer only postpones the reload.
bool MapManager::reloadConditionHolds(const ReloadRow& row) const {
    const bool combined = group(GROUP_COMBINED);
    switch (row.condition) {
        case ReloadCondition::ALWAYS:
            return true;
        case ReloadCondition::PRODUCT_ON:
            return on(row.product);
        case ReloadCondition::AIRPORTS:
            return on(PRODUCT_AIRPORT_WEATHER) || group(GROUP_AIRPORTS_SHOWN);
        case ReloadCondition::NAVAIDS:
            return group(GROUP_NAVAIDS_SHOWN);
        case ReloadCondition::WAYPOINTS:
            return group(GROUP_WAYPOINTS_SHOWN);
        case ReloadCondition::SIGMETS:
            return on(PRODUCT_SIGMETS) || combined;
        case ReloadCondition::PIREPS:
            return on(PRODUCT_PIREPS) || combined;
        case ReloadCondition::COMBINED:
            return (on(PRODUCT_PIREPS) || combined) && combined;
        case ReloadCondition::ROUTE:
            return group(GROUP_ROUTE_PRESENT);
    }
    return false;
}

void MapManager::closeTextWindow() {
    IMapScreen* screen = mCollaborators.screen;
    if (screen != nullptr && screen->isFloatingWindowVisible(IMapScreen::FloatingWindow::TEXT)) {
        screen->hideFloatingWindow(IMapScreen::FloatingWindow::TEXT);
    }
}

// Serves the raised flags in table order. A flag whose row's condition fails stays raised, so data
// that arrived while a product was off is loaded in the first pass after it is switched on.
void MapManager::reloadChangedLayers() {
    for (const ReloadRow& row : MapProductTable::reloadRows()) {
        if (!mChangeFlags[row.flag] || !reloadConditionHolds(row)) {
            continue;
        }
        // One flag is served once per pass: if two rows share it, the first whose condition holds
        // takes it and the later one is skipped.
        mChangeFlags[row.flag] = false;
        if (row.closesTextWindow) {
            closeTextWindow();
        }
        reloadLayers(row.layers);
        if (row.invalidates) {
            mMap->invalidate();
        }
    }
}

// Sends the state of the products to the screen's observation and forecast bars. It does nothing
// without a screen.
void MapManager::refreshTimeBar() {
    IMapScreen* screen = mCollaborators.screen;
    if (screen == nullptr) {
        return;
    }
    static constexpr std::array<std::pair<unsigned, unsigned>, 5> OBSERVED = {
        {{PRODUCT_RADAR, 32}, {PRODUCT_CONRAD, 16}, {PRODUCT_SATELLITE, 8}, {PRODUCT_LIGHTNING, 4},
         {PRODUCT_NOWCAST, 2}}};
    unsigned mask = 0;
    for (const auto& [id, bit] : OBSERVED) {
        // Each product adds its own bit, so radar with satellite gives 32 + 8 = 40.
        mask |= on(id) ? bit : 0u;
    }
    screen->setObservationsNowcastMode(on(PRODUCT_NOWCAST));
    // The mode is 0 as soon as one observed product is on. Otherwise airport weather decides: 2
    // when it is on, 1 when it is off. The forecast mode below is chosen the same way, with
    // sigmets as the second choice.
    screen->setObservationsMode(mask != 0 ? 0 : (on(PRODUCT_AIRPORT_WEATHER) ? 2 : 1));
    screen->setObservationsProductMask(mask, false);

    static constexpr std::array<unsigned, 4> FORECAST = {PRODUCT_CB_TOPS, PRODUCT_TURBULENCE, PRODUCT_WINDS,
                                                        PRODUCT_ICING};
    const bool forecast = std::any_of(FORECAST.begin(), FORECAST.end(), on);
    screen->setForecastsMode(forecast ? 0 : (on(PRODUCT_SIGMETS) ? 2 : 1));
    const int intervals = screen->getForecastIntervalCount();
    for (int i = 0; i < intervals; ++i) {
        const std::int64_t time = screen->getForecastIntervalTime(i);
        bool valid = false;
        for (const unsigned id : {PRODUCT_CB_TOPS, PRODUCT_TURBULENCE, PRODUCT_ICING, PRODUCT_WINDS}) {
            CBasicData* product =
                on(id) && mCollaborators.weather != nullptr ? mCollaborators.weather->GetWxProduct(id) : nullptr;
            // One enabled product with an issue at this time is enough to make the interval valid.
            // With no weather manager, or no forecast product on, every interval is marked
            // invalid.
            valid = valid || (product != nullptr && product->hasIssueAt(time));
        }
        screen->setForecastIntervalValid(i, valid);
    }
}

void MapManager::setFlightLevel(int flightLevel) {
    mFlightLevel = flightLevel;
    mMap->setFlightLevel(flightLevel);
}

void MapManager::setPlainMap(bool plain) {
    mPlainMap = plain;
    if (mPlainMapHandler) {
        mPlainMapHandler(plain);
    }
}

// Runs command 6 before storing the new selection. With reloadNow false, the selection is stored
// and the map redrawn, but the reload flag for the selected point is not raised.
void MapManager::selectNavPoint(const std::string& name, const LatLon& position, int type, bool reloadNow) {
    setLayerState(6);
    mSelectedName = name;
    mSelectedPosition = position;
    mSelectedType = type;
    if (reloadNow) {
        mChangeFlags[RELOAD_SELECTED_POINT] = true;
        markChanged();
    }
    mMap->invalidate();
}

// Empties the layers without hiding them or touching the product flags.
void MapManager::clearTextProductSelection() {
    for (const std::string_view name : {"Sigmets", "Pireps", "Conrad_HailLightning", "Text products multiple"}) {
        if (Layer* layer = findLayer(name)) {
            layer->clear();
        }
    }
}

void MapManager::getEnabledProducts(LegendEnabledProducts& products) const {
    using Entry = LegendEnabledProducts::Entry;
    static constexpr std::array<std::pair<Entry, unsigned>, LegendEnabledProducts::ENTRY_COUNT> SOURCES = {{
        {LegendEnabledProducts::RADAR, PRODUCT_RADAR},
        {LegendEnabledProducts::CONRAD_RADAR, PRODUCT_CONRAD},
        {LegendEnabledProducts::CONRAD_ICON, PRODUCT_CONRAD},
        {LegendEnabledProducts::CONRAD_TURB, PRODUCT_CONRAD},
        {LegendEnabledProducts::SATELLITE, PRODUCT_SATELLITE},
        {LegendEnabledProducts::LIGHTNING, PRODUCT_LIGHTNING},
        {LegendEnabledProducts::CB_TOPS, PRODUCT_CB_TOPS},
        {LegendEnabledProducts::WIND, PRODUCT_WINDS},
        {LegendEnabledProducts::CA_TURB, PRODUCT_TURBULENCE},
        {LegendEnabledProducts::ICING, PRODUCT_ICING},
        {LegendEnabledProducts::CB_NOWCAST, PRODUCT_NOWCAST},
    }};
    for (const auto& [entry, id] : SOURCES) {
        // Entries are written for products that are off too, so values left in the struct from an
        // earlier call are overwritten. The conrad flag feeds three entries at once.
        products.enabled[entry] = on(id);
    }
}

double MapManager::getVisibleRouteMidKm() const {
    // The route renderer finds the visible part; until it has seen one it is unknown.
    return mFlightPlanLayer != nullptr ? mFlightPlanLayer->getRenderer().getVisibleMiddleKm() : -1.0;
}

void MapManager::favoriteAirportAdded(const std::string&) {
    // Only a flag is raised here, and update() takes it up. No layer is touched inside the
    // observer call, and several changes between two frames cost one reload.
    mFavouritesChanged = true;
}

void MapManager::favoriteAirportRemoved(const std::string&) {
    mFavouritesChanged = true;
}

void MapManager::onFavoriteAirportsChanged() {
    mChangeFlags[RELOAD_FAVOURITES] = true;
    markChanged();
}

// Advances the map by one frame, in a fixed order: favourites, then reloads, then a waiting
// centre, then the map itself, so that the map is updated with the new data and position.
void MapManager::update(double seconds) {
    frameSeconds = seconds;
    if (mFavouritesChanged.exchange(false)) {
        onFavoriteAirportsChanged();
    }
    // The first call only raises the product reloads and starts the application mode. The dirty
    // flag stays set, so the reloads themselves run in the second call.
    if (!mInitialised) {
        const ReloadFlags all = MapProductTable::productReloads();
        for (std::size_t i = 0; i < all.size(); ++i) {
            mChangeFlags[i] = mChangeFlags[i] || all[i];
        }
        markChanged();
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->initApplicationMode();
        }
        mInitialised = true;
    } else if (mStateDirty) {
        refreshTimeBar();
        reloadChangedLayers();
        mStateDirty = false;
    }
    // The centre from setCenter() is applied here. If it was called several times since the last
    // frame, only the last position counts.
    if (mHasPendingCenter) {
        MapViewState::instance().setCenter(mPendingCenter);
        mMap->moveStarted();
        mHasPendingCenter = false;
    }
    mMap->update(seconds);
}

// Draws the map inside the screen's map window. The viewport, scissor, matrices and blend mode are
// put back afterwards; the depth, stencil and culling tests are switched off and not restored
// here.
void MapManager::draw() {
    if (!mInitialised) {
        return;
    }
    checkGlError(__FILE__, __LINE__, "");
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    if (mCollaborators.screen != nullptr) {
        glViewport(mCollaborators.screen->getMapLeft(), mCollaborators.screen->getMapBottom(),
                   mCollaborators.screen->getMapWidth(), mCollaborators.screen->getMapHeight());
    }
    // Layers draw lines and labels past the view's edges: the clip keeps them inside the map window.
    std::array<GLint, 4> window{};
    // The viewport is read again because without a screen it was not changed. The clip then
    // matches whichever viewport is in force.
    glGetIntegerv(GL_VIEWPORT, window.data());
    glState->pushScissor(window[0], window[1], window[2], window[3], true);
    // Copies of the current matrices are pushed, so changes made while drawing disappear with the
    // pops below, which run in reverse order.
    glState->pushProjectionMatrix(glState->getProjectionMatrix());
    glState->pushModelViewMatrix(glState->getModelViewMatrix());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    const int blendMode = glState->setBlendMode(0);
    mMap->setProjectionCenter(getCenterRef());
    mMap->draw(getScreenWidth(), getScreenHeight(), getMilesPerScreenWidth(getZoom()) / 60.0, frameSeconds);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
    glState->popScissor();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glState->setBlendMode(blendMode);
    checkGlError(__FILE__, __LINE__, "");
}

void MapManager::pointerDown(double x, double y) {
    mLastX = x;
    mLastY = y;
    mMap->pointerDown(x, y);
}

void MapManager::pointerUp(double x, double y) {
    mLastX = x;
    mLastY = y;
    mMap->pointerUp(x, y);
}

// The map is offered the drag first, and the view pans only if it declines. The remembered pointer
// position moves on only with a pan.
void MapManager::dragTo(double x, double y) {
    if (!mMap->drag(x, y)) {
        panFromLastPointer(x, y);
    }
}

// Both positions are converted before the centre moves, since each conversion depends on the view.
// The centre then goes the opposite way: a pointer going from longitude 10 to 12 takes a centre of
// 50 to 48, so the ground stays under the pointer.
void MapManager::panFromLastPointer(double x, double y) {
    LatLon from;
    LatLon to;
    screenToLatLon(mLastX, mLastY, from.latitude, from.longitude);
    screenToLatLon(x, y, to.latitude, to.longitude);
    MapViewState& state = MapViewState::instance();
    LatLon centre = state.getCenter();
    centre.latitude -= to.latitude - from.latitude;
    centre.longitude -= to.longitude - from.longitude;
    centre.normalize();
    state.setCenter(centre);
    mMap->moveStarted();
    mLastX = x;
    mLastY = y;
}

void MapManager::click(double x, double y) {
    double latitude = 0.0;
    double longitude = 0.0;
    screenToLatLon(x, y, latitude, longitude);
    ZUZ_LOG(zuz::LOG_DEBG, CORE,
            "MapLClickUP:\t[ x = " << x << ", y = " << y << "]\t[ lat = " << latitude << ", lon = " << longitude
                                    << "]");
    mLastX = x;
    mLastY = y;
    mMap->click(x, y);
}

void MapManager::clickBlocked() {
    mMap->notifyClickBlocked();
}

// Latitudes come from simply extending the box, but longitudes are followed along the route to
// find the side on which it crosses the antimeridian. A crossing route gives a box with west
// greater than east, which zoomToBox() understands. An empty route gives a default box.
LatLonBox MapManager::routeBoundingBox() const {
    if (mRoutePoints.empty()) {
        return LatLonBox();
    }
    const LatLon& first = mRoutePoints.front().waypoint.geometry.position;
    LatLonBox box(first.latitude, first.longitude, first.latitude, first.longitude);
    for (const RoutePoint& point : mRoutePoints) {
        box.extend(point.waypoint.geometry.position);
    }
    // Longitudes shifted by 180 put the antimeridian at the seam between 360 and 0.
    const auto shifted = [](const RoutePoint& point) { return point.waypoint.geometry.position.longitude + 180.0; };
    double west = shifted(mRoutePoints.front());
    double east = west;
    bool crossed = false;
    bool eastOpen = true;
    bool westOpen = true;
    for (std::size_t i = 1; i < mRoutePoints.size(); ++i) {
        const double previous = shifted(mRoutePoints[i - 1]);
        const double current = shifted(mRoutePoints[i]);
        // A step of 180 degrees or more between neighbours is taken as the short way across the
        // seam. From 170 to -170 the shifted values are 350 and 10, a difference of 340, so this
        // is a crossing.
        if (std::abs(current - previous) < 180.0) {
            // Before a crossing both sides may grow. After one, only the side the route has
            // crossed into may grow: eastward from 170 through -170 to -160, east goes from 10 to
            // 20 while west stays at 350.
            if (current > previous && eastOpen != crossed) {
                east = std::max(east, current);
            }
            if (current <= previous && westOpen != crossed) {
                west = std::min(west, current);
            }
        } else if (current > previous) {
            // A westward crossing: the point now lies on the far side of the seam and becomes the
            // west edge. On later crossings the edge reached before is kept if it lies further
            // out.
            west = crossed ? std::min(west, current) : current;
            eastOpen = true;
            westOpen = false;
            crossed = true;
        } else {
            // An eastward crossing, the mirror case. For 170 to -170, east becomes 10 and west
            // stays 350, which shift back to a box from 170 to -170.
            east = crossed ? std::max(east, current) : current;
            eastOpen = false;
            westOpen = true;
            crossed = true;
        }
    }
    box.west = west - 180.0;
    box.east = east - 180.0;
    return box;
}

void MapManager::zoomToRoute(double& zoom, LatLon& centre) const {
    zoomToBox(routeBoundingBox(), zoom, centre);
}

void MapManager::animateToRoute() const {
    if (!hasRoute()) {
        return;
    }
    double zoom = 0.0;
    LatLon centre;
    zoomToRoute(zoom, centre);
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->AnimateMapTo(centre, zoom, false);
    }
}

// Longitude comes first here, the reverse of setCenter() and of the screen conversions. Swapped
// arguments would compile without complaint.
void MapManager::getCenter(double& longitude, double& latitude) {
    const LatLon& centre = MapViewState::instance().getCenter();
    longitude = centre.longitude;
    latitude = centre.latitude;
}

const LatLon& MapManager::getCenterRef() {
    return MapViewState::instance().getCenter();
}

void MapManager::moveCenterBy(const LatLon& offset) {
    MapViewState& state = MapViewState::instance();
    LatLon centre = state.getCenter();
    centre += offset;
    state.setCenter(centre);
}

double MapManager::getZoom() {
    return MapViewState::instance().getZoom();
}

double MapManager::getScale() {
    return MapViewState::instance().getScale();
}

double MapManager::getDegreesPerPixel(bool force) {
    return MapViewState::instance().degreesPerPixel(force);
}

int MapManager::getScreenWidth() {
    return MapViewState::instance().getWidth();
}

int MapManager::getScreenHeight() {
    return MapViewState::instance().getHeight();
}

// Asks the view registered in MapViewState, which is this manager's map unless replaced. With no
// view, the box is a default one.
LatLonBox MapManager::getVisibleBox() {
    const Map* view = MapViewState::instance().getView();
    return view != nullptr ? view->getVisibleBox() : LatLonBox();
}

void MapManager::latLonToScreen(double latitude, double longitude, double& x, double& y) {
    MapViewState::instance().latLonToScreen(latitude, longitude, x, y);
}

void MapManager::screenToLatLon(double x, double y, double& latitude, double& longitude) {
    MapViewState::instance().screenToLatLon(x, y, latitude, longitude);
}

void MapManager::latLonToScreenAtMaxZoom(double latitude, double longitude, double& x, double& y) {
    MapViewState::instance().latLonToScreenAtMaxZoom(latitude, longitude, x, y);
}

void MapManager::screenToLatLonAtMaxZoom(double x, double y, double& latitude, double& longitude) {
    MapViewState::instance().screenToLatLonAtMaxZoom(x, y, latitude, longitude);
}

// Takes effect at the next update(), so getCenter() still gives the old position until then.
// panBy() and moveCenterBy() change the centre at once.
void MapManager::setCenter(double latitude, double longitude) {
    mPendingCenter = LatLon(latitude, longitude);
    mPendingCenter.normalize();
    mHasPendingCenter = true;
}

void MapManager::setZoom(double zoom) {
    // NaN would pass through std::clamp, because every comparison with it is false, and would then
    // reach the view state and the cast to int.
    if (std::isnan(zoom)) {
        return;
    }
    zoom = std::clamp(zoom, 0.0, MAX_ZOOM);
    MapViewState& state = MapViewState::instance();
    if (zoom == state.getZoom()) {
        return;
    }
    state.setZoom(zoom);
    // The scale is derived from the zoom, so the two must change together before the map and its
    // layers hear of the new zoom.
    state.setScale(state.scaleAt(zoom));
    mMap->setZoom(zoom);
    // Going from 4.3 to 4.8 keeps the whole part at 4 and only marks the declutter result stale;
    // going on to 5.1 rebuilds the view.
    if (integerZoom(zoom) != mIntegerZoom) {
        mMap->invalidate();
        mIntegerZoom = integerZoom(zoom);
    } else {
        // Layers may rebuild their symbols on a zoom step: the declutter pass must see them.
        mMap->markDeclutterStale();
    }
}

// Zooms while keeping the ground under the given pixel in place. The position is read before the
// zoom and its new pixel found after it, and the view is panned by the difference: a point at x =
// 100 that lands at 80 needs a pan of 20.
void MapManager::zoomAtPoint(double zoom, double x, double y) {
    double latitude = 0.0;
    double longitude = 0.0;
    screenToLatLon(x, y, latitude, longitude);
    setZoom(zoom);
    double movedX = 0.0;
    double movedY = 0.0;
    latLonToScreen(latitude, longitude, movedX, movedY);
    panBy(x - movedX, y - movedY);
}

void MapManager::zoomAboutCentre(double zoom) {
    double x = 0.0;
    double y = 0.0;
    const LatLon& centre = getCenterRef();
    // The centre's pixel is computed and not taken as half the window, since a pole overshoot
    // shifts it vertically, as panBy() allows for.
    latLonToScreen(centre.latitude, centre.longitude, x, y);
    zoomAtPoint(zoom, x, y);
}

void MapManager::panBy(double dx, double dy) {
    MapViewState& state = MapViewState::instance();
    const double centreX = state.getHalfWidth();
    const double centreY = state.getHalfHeight() + state.getPoleOvershoot() / state.getScale();
    LatLon centre;
    // The ground that sits the given distance before the centre becomes the new centre. With a
    // half width of 400 and dx = 20, the position at x = 380 moves to the middle, so the picture
    // shifts 20 pixels right.
    state.screenToLatLon(centreX - dx, centreY - dy, centre.latitude, centre.longitude);
    centre.normalize();
    state.setCenter(centre);
    mMap->moveStarted();
}

// Finds the highest zoom, in whole steps down from MAX_ZOOM, at which the box fits the map window.
// It only fills in zoom and centre; the view itself stays as it is. If no step fits, the search
// ends once zoom is no longer above zero.
void MapManager::zoomToBox(const LatLonBox& box, double& zoom, LatLon& centre) const {
    const MapViewState& state = MapViewState::instance();
    centre = box.center();
    // The corners' latitude offsets, normalised; the longitude reach is half the
    // box's width either way, so a box wider than the world never seems to fit.
    const auto latitudeOffset = [&centre](double latitude) {
        LatLon offset(latitude - centre.latitude, 0.0);
        offset.normalize();
        return offset.latitude;
    };
    const double north = latitudeOffset(box.north);
    const double south = latitudeOffset(box.south);
    // A west edge greater than the east edge means the box crosses the antimeridian: from 170 to
    // -170 the span is -170 + 360 - 170 = 20 degrees.
    const double span = box.west > box.east ? box.east + 360.0 - box.west : box.east - box.west;
    const double halfSpan = span / 2.0;
    const int windowWidth = mCollaborators.screen != nullptr ? mCollaborators.screen->getMapWidth() : state.getWidth();
    const int windowHeight =
        mCollaborators.screen != nullptr ? mCollaborators.screen->getMapHeight() : state.getHeight();
    zoom = MAX_ZOOM;
    while (zoom > 0.0) {
        const double scale = state.scaleAt(zoom);
        // Dividing degrees by the scale gives pixels from the middle. A half span of 10 degrees at
        // 0.05 degrees per pixel is 200 pixels, so with a half width of 400 the box runs from 200
        // to 600 and fits a window 800 wide.
        const double left = -halfSpan / scale + state.getHalfWidth();
        const double right = halfSpan / scale + state.getHalfWidth();
        const double top = north / scale + state.getHalfHeight();
        const double bottom = south / scale + state.getHalfHeight();
        if (left >= 0.0 && right <= windowWidth && top <= windowHeight && bottom >= 0.0) {
            return;
        }
        zoom -= 1.0;
    }
}

void MapManager::resize() {
    if (mCollaborators.screen != nullptr) {
        resize(mCollaborators.screen->getMapWidth(), mCollaborators.screen->getMapHeight());
    }
}

void MapManager::resize(int width, int height) {
    // A collapsed window keeps the last view: a scale over zero pixels means nothing.
    if (width <= 0 || height <= 0) {
        return;
    }
    MapViewState& state = MapViewState::instance();
    state.setSize(width, height);
    // The new size must be set first, as the scale for the unchanged zoom is worked out again from
    // it. The forced degreesPerPixel() call then refreshes the value held for the old size.
    state.setScale(state.scaleAt(state.getZoom()));
    state.degreesPerPixel(true);
    mMap->invalidate();
    mMap->requestLayerResize();
}

void MapManager::invalidateMap() {
    mMap->invalidate();
}

void MapManager::createLayers() {
    MapLayerStack::build(*this);
    if (mCollaborators.screen != nullptr) {
        mCollaborators.screen->addConsoleCommand(
            "TOGGLE-LAYER", [this](const std::string& argument) { toggleDebugLayer(argument); },
            "Toggle layer visibility in MapManager.");
    }
}

// Flips a layer for debugging by an exact, case-sensitive keyword. It changes the layer directly
// and not the product flags, so a later product switch can override it. The legend reload and
// redraw follow even for an unknown keyword.
void MapManager::toggleDebugLayer(const std::string& argument) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> TOGGLES = {{
        {"CONRADICONS", "Conrad_HailLightning"},
        {"CONRADPATCHES", "ConRad_Icon_Patches"},
        {"CONRADAIRCRAFTS", "ConRad Radar Flights"},
        {"DECLUTTERSYMBOLS", "Symbols bboxes grid"},
        {"DECLUTTERTEXTPRODUCTS", "Text products bboxes grid"},
        {"DECLUTTERSHAPEFILES", "Shapefiles bboxes grid"},
        {"DECLUTTERQUADTREE", "Quad tree nodes"},
    }};
    if (argument == "TILEGRID") {
        if (auto* top = dynamic_cast<LayerTileCoverageTop*>(findLayer(TILE_COVERAGE_TOP))) {
            // This keyword flips a setting inside the layer; whether the layer is visible stays up
            // to the gridded products.
            top->setShowAllTileEdges(!top->getShowAllTileEdges());
        }
    } else {
        const auto found = std::find_if(TOGGLES.begin(), TOGGLES.end(),
                                        [&argument](const auto& toggle) { return toggle.first == argument; });
        if (found == TOGGLES.end()) {
            ZUZ_LOG(zuz::LOG_WARN, CORE, "Unknown debug toggle layer " << argument);
        } else if (Layer* layer = findLayer(found->second)) {
            layer->setVisible(!layer->isVisible());
        }
    }
    reloadLegend();
    mMap->invalidate();
}

// Passes the areas to the two layers that use them. The cast gives null for a missing layer as
// well as for one of another type, and either is skipped, so the call must come after the layers
// exist to have an effect.
void MapManager::setControlAreas(const MapControlAreas& areas) {
    if (auto* grid = dynamic_cast<LayerLatLonGrid*>(findLayer("LatLonGrid"))) {
        grid->setControlAreas(areas);
    }
    if (auto* top = dynamic_cast<LayerTileCoverageTop*>(findLayer(TILE_COVERAGE_TOP))) {
        top->setControlAreas(areas);
    }
}

void MapManager::setScaleLayerPosition(int anchorX, int verticalOffset) {
    if (auto* scale = dynamic_cast<LayerScale*>(findLayer("Scale"))) {
        scale->setPosition(anchorX, verticalOffset);
    }
}
