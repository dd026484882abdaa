#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"
#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

class IFlightManager;
class MapManager;

namespace Zava {
class AircraftSymbol;
}

/// The dispatcher's aircraft: one symbol per visible flight at its reported or
/// predicted position, turned to its heading, labelled and marked with its EFB
/// state, profile membership and selection. A click selects the flight (or
/// clears the selection when it was selected). The flight manager's
/// notifications arrive on any thread and only record keys; update applies
/// them on the GUI thread, once per frame however many arrived.
class LayerAirplanes : public LayerTextProducts, public FlightManagerObserver {
public:
    struct AircraftEntry {
        bool visible = false;
        bool inDefaultProfile = false;
        bool selected = false;
        bool hasPosition = false;
        TextProductInfo item;
        std::int32_t state = 0;
        /// Owned by the layer's symbols while shown.
        Zava::AircraftSymbol* symbol = nullptr;
        bool positionCurrent = true;
    };

    /// The map manager (none in tests) is told to regroup after a change; the
    /// flight manager is the application delegate's.
    LayerAirplanes(MapManager* mapManager, DeclutterIndex& index);
    ~LayerAirplanes() override;

    void flightUpdated(const std::string& flightKey) override;
    void flightRemoved(const std::string& flightKey) override;
    void flightStateChanged(const std::string& flightKey) override;
    void selectedFlightChanged(const std::string& flightKey) override;

    void update(double seconds) override;
    void reloadData() override;
    /// Shown again, the layer has the map regroup its symbols before the next draw.
    void setVisible(bool visible) override;

    const std::map<std::string, AircraftEntry>& getFlights() const { return mFlights; }

protected:
    void configureTextClient(DeclutterTextClient& client) override;
    void drawSymbols(const MapViewport& viewport) override;

private:
    std::unique_ptr<Zava::AircraftSymbol> makeAircraftSymbol(const std::string& key);
    void updateAircraftSymbol(const std::string& key, AircraftEntry& entry);
    void updateFlight(const std::string& key, AircraftEntry& entry);
    void onAircraftClicked(const std::string& key);
    void loadVisibleItems(Items& items) const;

    IFlightManager* mFlightManager = nullptr;
    MapManager* mMapManager;
    /// GUI thread only.
    std::map<std::string, AircraftEntry> mFlights;

    std::mutex mMutex;
    std::set<std::string> mUpdatedKeys;
    /// State and selection changes; they apply only to flights the layer holds.
    std::set<std::string> mChangedKeys;
    std::set<std::string> mRemovedKeys;
    bool mFlightsUpdated = false;
    bool mFlightsRemoved = false;
    bool mFlightStatesChanged = false;
};
