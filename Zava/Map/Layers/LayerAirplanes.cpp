/*
 * Turns flight notifications into aircraft symbols in two stages. The observer methods only put
 * keys into sets under the mutex; update takes those sets on the GUI thread, rereads the flights
 * concerned from the flight manager into mFlights, and rebuilds the symbols once for the whole
 * batch. reloadData makes a new symbol for each visible flight and keeps those whose position the
 * store can give. A change of symbols is followed by invalidateMap, so that the map places and
 * groups them. mFlights has no lock and must stay on the GUI thread.
 */
#include "Zava/Map/Layers/LayerAirplanes.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/AircraftSymbol.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "services/dispatcher/IAircraftsAndFlights.h"

#include <algorithm>

namespace {
using zuz::modules::DRAW;
/// The key of a group symbol's own entry, replaced by its members' entries when placed.
const char* const GROUP_KEY = "unused id value";
/// Aircraft have no text window: a kind no window has.
constexpr int NO_WINDOW = -1;

IFlightManager* applicationFlightManager() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    return delegate != nullptr ? delegate->getFlightManager() : nullptr;
}

// The most advanced status among the flight's EFB states: 1, 3 and 2 give 3. No states, or only
// negative ones, give 0.
std::int32_t highestState(const FlightEntry& flight) {
    std::int32_t highest = 0;
    for (const EfbStateEntry& state : flight.efbStates) {
        highest = std::max(highest, state.profileStatus);
    }
    return highest;
}
}  // namespace

// The loader captures this before mFlights is constructed, so it must not run until the base
// constructor has finished.
LayerAirplanes::LayerAirplanes(MapManager* mapManager, DeclutterIndex& index)
    : LayerTextProducts(
          "LayerAirplanes", [this](Items& items) { loadVisibleItems(items); },
          [](const Items&, const LatLon&, int, std::uint32_t*) {}, [] { return false; }, index),
      mMapManager(mapManager) {
    registerTextClient();
    setVisible(true);
    mFlightManager = applicationFlightManager();
    if (mFlightManager != nullptr) {
        // Registered last, because notifications may come from another thread as soon as the
        // manager knows the layer.
        mFlightManager->addObserver(this);
    }
}

LayerAirplanes::~LayerAirplanes() {
    // The flight manager must not call a layer that is gone.
    if (mFlightManager != nullptr) {
        mFlightManager->removeObserver(this);
    }
}

void LayerAirplanes::loadVisibleItems(Items& items) const {
    for (const auto& [key, entry] : mFlights) {
        if (entry.visible) {
            items.push_back(entry.item);
        }
    }
}

void LayerAirplanes::configureTextClient(DeclutterTextClient& client) {
    client.makeGroupSymbol = [this](const std::vector<std::int32_t>&) -> std::unique_ptr<Zava::TextProductSymbol> {
        // mFlights holds no flight under the group key, so makeAircraftSymbol treats the group's
        // position as current.
        return makeAircraftSymbol(GROUP_KEY);
    };
}

// The notifications may come on any thread: they only record the key. Whether
// the layer holds the flight is known only on the GUI thread, which sorts out
// keys of flights it does not hold.
void LayerAirplanes::flightUpdated(const std::string& flightKey) {
    // update creates an entry for an updated key it does not hold, so an empty key would become a
    // flight of its own.
    if (flightKey.empty()) {
        return;
    }
    const std::lock_guard lock(mMutex);
    mUpdatedKeys.insert(flightKey);
    mFlightsUpdated = true;
}

void LayerAirplanes::flightRemoved(const std::string& flightKey) {
    const std::lock_guard lock(mMutex);
    mRemovedKeys.insert(flightKey);
    // Pending work for the flight is dropped, which spares update a lookup of a flight that may be
    // gone from the store. An update arriving after this call is queued again, but the removal is
    // still applied last.
    mUpdatedKeys.erase(flightKey);
    mChangedKeys.erase(flightKey);
    mFlightsRemoved = true;
}

void LayerAirplanes::flightStateChanged(const std::string& flightKey) {
    const std::lock_guard lock(mMutex);
    mChangedKeys.insert(flightKey);
    mFlightStatesChanged = true;
}

void LayerAirplanes::selectedFlightChanged(const std::string& flightKey) {
    // The selection is reread with the rest of the flight's state. An empty key matches no held
    // flight, yet still leads to a reload.
    flightStateChanged(flightKey);
}

void LayerAirplanes::update(double) {
    std::set<std::string> updated;
    std::set<std::string> changed;
    std::set<std::string> removed;
    bool applyUpdates = false;
    bool applyRemovals = false;
    {
        // The lock covers only the swaps. The flight manager and the symbols are used after its
        // release, so notifying threads do not wait for them, and a key that arrives meanwhile is
        // kept for the next update.
        const std::lock_guard lock(mMutex);
        applyUpdates = mFlightsUpdated || mFlightStatesChanged;
        applyRemovals = mFlightsRemoved;
        if (applyUpdates) {
            updated.swap(mUpdatedKeys);
            changed.swap(mChangedKeys);
            mFlightsUpdated = false;
            mFlightStatesChanged = false;
        }
        if (applyRemovals) {
            removed.swap(mRemovedKeys);
            mFlightsRemoved = false;
        }
    }
    // Updates before removals: a flight both updated and removed since the last frame ends absent.
    for (const std::string& key : updated) {
        // The index operator adds a flight seen for the first time, with default values that
        // updateFlight then fills.
        updateFlight(key, mFlights[key]);
    }
    for (const std::string& key : changed) {
        const auto found = mFlights.find(key);
        // A state change never adds a flight, and one already refreshed by the loop above is not
        // read twice.
        if (found != mFlights.end() && !updated.contains(key)) {
            updateFlight(key, found->second);
        }
    }
    for (const std::string& key : removed) {
        mFlights.erase(key);
    }
    // The flags decide, not the flights found: a batch of unknown keys also rebuilds. The reload
    // comes first so that the map regroups the new symbols.
    if (applyUpdates || applyRemovals) {
        reloadData();
        if (mMapManager != nullptr) {
            mMapManager->invalidateMap();
        }
    }
}

void LayerAirplanes::setVisible(bool visible) {
    // Read before the base call, which changes what isVisible returns.
    const bool shown = visible && !isVisible();
    LayerTextProducts::setVisible(visible);
    // The declutter passes leave a hidden layer out: symbols rebuilt meanwhile were never placed
    // nor grouped, and nothing else would run a pass before the next flight report or map move.
    if (shown && mMapManager != nullptr) {
        mMapManager->invalidateMap();
    }
}

void LayerAirplanes::updateFlight(const std::string& key, AircraftEntry& entry) {
    if (mFlightManager == nullptr) {
        return;
    }
    // These three come from the manager even when the store does not know the flight; only the
    // position's currency depends on the store. Without a store or a flight the position counts as
    // not current, and the symbol is built that way.
    entry.visible = mFlightManager->isFlightVisible(key);
    entry.inDefaultProfile = mFlightManager->isInDefaultProfile(key);
    entry.selected = mFlightManager->isSelectedFlight(key);
    flight::IAircraftsAndFlights* store = mFlightManager->getAircraftsAndFlights();
    FlightEntry flight;
    if (store != nullptr && store->getFlight(key, flight)) {
        entry.positionCurrent = !flight.position.isExpired();
    } else {
        entry.positionCurrent = false;
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "LayerAirplanes::updateFlight() flight \"" << key << "\" not found.");
    }
}

void LayerAirplanes::reloadData() {
    for (auto& [key, entry] : mFlights) {
        // The entries do not own their symbols, so their pointers are cleared before the base
        // reload and none is left to a symbol of the former set.
        entry.symbol = nullptr;
    }
    LayerTextProducts::reloadData();
    for (auto& [key, entry] : mFlights) {
        if (!entry.visible) {
            continue;
        }
        std::unique_ptr<Zava::AircraftSymbol> symbol = makeAircraftSymbol(key);
        // The pointer stays valid after the move into addSymbol, because moving a unique_ptr does
        // not move the object.
        entry.symbol = symbol.get();
        updateAircraftSymbol(key, entry);
        if (entry.hasPosition) {
            addSymbol(std::move(symbol));
        } else {
            // Without a position the symbol is destroyed at the end of this pass of the loop, so
            // the entry must let go of it.
            entry.symbol = nullptr;
        }
    }
    updateScreenPositions();
}

std::unique_ptr<Zava::AircraftSymbol> LayerAirplanes::makeAircraftSymbol(const std::string& key) {
    const auto found = mFlights.find(key);
    const bool current = found == mFlights.end() || found->second.positionCurrent;
    auto symbol = std::make_unique<Zava::AircraftSymbol>(key, current);
    symbol->setProductKind(NO_WINDOW);
    // The handler captures the layer, so a symbol must not be clicked after the layer is gone.
    symbol->setClickHandler([this](const std::string& clicked) { onAircraftClicked(clicked); });
    return symbol;
}

void LayerAirplanes::updateAircraftSymbol(const std::string& key, AircraftEntry& entry) {
    // The caller must have set entry.symbol; it is dereferenced unchecked.
    Zava::AircraftSymbol& symbol = *entry.symbol;
    flight::IAircraftsAndFlights* store = mFlightManager != nullptr ? mFlightManager->getAircraftsAndFlights() : nullptr;
    zuz::com::AircraftPosition position;
    bool observed = false;
    // The position is asked for at the current time, so the store can answer with a predicted one.
    if (store != nullptr && store->getPosition(key, currentTime(), position, observed)) {
        entry.hasPosition = true;
        symbol.setRotation(position.heading);
        symbol.setGeoPosition(LatLon(position.latitude, position.longitude));
        TFlightPlanElements plan;
        // A missing plan or one with fewer than two waypoints is only logged; the symbol keeps its
        // position and is still shown.
        if (!store->getFlightPlan(key, plan) || plan.waypoints.size() < 2) {
            ZUZ_LOG(zuz::LOG_WARN, DRAW,
                    "LayerAirplanes::updateAircraftSymbol getPosition(" << key << ") - error fpln.");
        }
        FlightEntry flight;
        entry.state = store->getFlight(key, flight) ? highestState(flight) : 0;
        symbol.setLabel(flight.flightPlan.uniqueFlight.FlightID, key);
    } else {
        entry.hasPosition = false;
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                "LayerAirplanes::updateAircraftSymbol getPosition(" << key << ") - position not found.");
    }
    // These run without a position too, with the state left from the last successful read;
    // reloadData then discards the symbol.
    symbol.setState(entry.state, key);
    symbol.setCurrent(entry.inDefaultProfile, key);
    symbol.setSelected(entry.selected, key);
}

void LayerAirplanes::onAircraftClicked(const std::string& key) {
    ZUZ_LOG(zuz::LOG_VER1, DRAW, "Aircraft clicked: " << key);
    if (mFlightManager == nullptr) {
        return;
    }
    // A second click on the selected flight sends an empty key, which clears the selection.
    mFlightManager->selectFlight(key != mFlightManager->getSelectedFlight() ? key : std::string());
}

void LayerAirplanes::drawSymbols(const MapViewport& viewport) {
    // setBlendMode returns the mode it replaces, so the layers drawn later find the one that was
    // set before.
    const int saved = glState->setBlendMode(1);
    LayerTextProducts::drawSymbols(viewport);
    glState->setBlendMode(saved);
}
