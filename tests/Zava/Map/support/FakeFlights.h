/*
 * In-memory flight data and a flight manager over it for map tests. The test fills the public maps
 * and sets, directly or through the helper methods, and the lookups copy entries out by flight
 * key. The manager holds the store as a member and hands out its address, so that pointer is good
 * only while the manager lives. Changes of selection and visibility are written first and then
 * sent to the registered observers. The mutex guards the observer list alone, not the maps, sets
 * or selection.
 */
#pragma once

#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "services/dispatcher/IAircraftsAndFlights.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kivtest {

/// A flight store of the flights, positions and plans the test puts in. GUI thread only.
class FakeAircraftsAndFlights final : public flight::IAircraftsAndFlights {
public:
    struct Position {
        double latitude = 0.0;
        double longitude = 0.0;
        int heading = 0;
    };

    /// A flight whose reported position is fresh (or expired) and whose plan has two waypoints.
    void putFlight(const std::string& key, const std::string& flightId, bool expired = false, int state = 0) {
        // The position filled in here is the one inside the flight record. getPosition reads the
        // separate positions map, so it returns false for this key until the test adds an entry
        // there.
        FlightEntry flight;
        flight.flightPlan.uniqueFlight.FlightID = flightId;
        flight.position.reportTime = 1;
        // Read as Unix seconds, 2 is one second after the report and long past, while
        // 4'000'000'000 falls in the year 2096.
        flight.position.timeOfExpiration = expired ? 2 : 4'000'000'000LL;
        // With the default state 0 the flight gets no EFB entry at all, rather than one whose
        // status is 0.
        if (state > 0) {
            EfbStateEntry efb;
            efb.profileStatus = state;
            flight.efbStates.push_back(efb);
        }
        // A second call for the same key replaces the whole flight record, but resize leaves the
        // first two waypoints of an existing plan as they were.
        flights[key] = flight;
        plans[key].waypoints.resize(2);
    }

    void addObserver(flight::AircraftsAndFlightsObserver*) override {}
    void removeObserver(flight::AircraftsAndFlightsObserver*) override {}
    void getFlightKeys(std::vector<std::string>& keys) override {
        // Keys are appended in sorted order; whatever the caller's vector already holds stays.
        for (const auto& [key, flight] : flights) {
            keys.push_back(key);
        }
    }
    bool getPosition(const std::string& key, std::int64_t, zuz::com::AircraftPosition& position,
                     bool& observed) override {
        // The requested time is ignored. For an unknown key both outputs stay untouched, and
        // observed is only ever set to true.
        const auto found = positions.find(key);
        if (found == positions.end()) {
            return false;
        }
        position.latitude = found->second.latitude;
        position.longitude = found->second.longitude;
        position.heading = found->second.heading;
        observed = true;
        return true;
    }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string& key, FlightEntry& aircraft) override { return getFlight(key, aircraft); }
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override {
        const auto found = plans.find(key);
        if (found == plans.end()) {
            return false;
        }
        plan = found->second;
        return true;
    }
    // States given to putFlight are reached through the FlightEntry, not through this call.
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string& key, FlightEntry& flight) override {
        const auto found = flights.find(key);
        if (found == flights.end()) {
            return false;
        }
        flight = found->second;
        return true;
    }
    void getFlights(std::map<std::string, FlightEntry>& all) override { all = flights; }
    void setActiveFlight(const std::string&) override {}
    // Hands back the caller's own key, since setActiveFlight stores nothing.
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

    std::map<std::string, FlightEntry> flights;
    std::map<std::string, Position> positions;
    std::map<std::string, TFlightPlanElements> plans;
};

/// A flight manager whose visible flights, profile and selection the test sets;
/// it keeps its observers under a lock and notifies them as the real one does.
class RecordingFlightManager final : public IFlightManager {
public:
    void addObserver(FlightManagerObserver* observer) override {
        const std::lock_guard lock(mObserverMutex);
        // Duplicates are kept: an observer added twice is called twice, and one removal drops both
        // entries.
        mObservers.push_back(observer);
    }
    void removeObserver(FlightManagerObserver* observer) override {
        const std::lock_guard lock(mObserverMutex);
        mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
    }
    flight::IAircraftsAndFlights* getAircraftsAndFlights() override { return &store; }
    flight::IFlightPlanNumbers* getFlightPlanNumbers() override { return nullptr; }
    std::string getSelectedFlight() override { return selected; }
    bool isFlightVisible(const std::string& key) override { return visible.contains(key); }
    bool isInDefaultProfile(const std::string& key) override { return inDefaultProfile.contains(key); }
    // With nothing selected, selected is empty, so without the first test an empty key would count
    // as the selected flight.
    bool isSelectedFlight(const std::string& key) override { return !key.empty() && key == selected; }
    void selectFlight(const std::string& key) override {
        // Copied before the overwrite because the old key is announced too. Going from "A" to "B"
        // sends "A", then "B", and during both calls isSelectedFlight("B") is already true. From
        // no selection only the new key is sent; choosing "A" again sends "A" twice.
        const std::string old = selected;
        selected = key;
        selections.push_back(key);
        if (!old.empty()) {
            notify([&old](FlightManagerObserver& observer) { observer.selectedFlightChanged(old); });
        }
        notify([&key](FlightManagerObserver& observer) { observer.selectedFlightChanged(key); });
    }

    /// Shows the flight and tells the observers.
    void showFlight(const std::string& key) {
        // Inserted before the notification, so an observer that asks isFlightVisible from its
        // callback gets true.
        visible.insert(key);
        notify([&key](FlightManagerObserver& observer) { observer.flightUpdated(key); });
    }
    template <typename Call>
    void notify(Call call) {
        // The lock is held while the observers run, and std::mutex is not recursive, so a callback
        // must not add or remove observers, select a flight or show one.
        const std::lock_guard lock(mObserverMutex);
        for (FlightManagerObserver* observer : mObservers) {
            call(*observer);
        }
    }
    std::size_t observerCount() {
        const std::lock_guard lock(mObserverMutex);
        return mObservers.size();
    }

    FakeAircraftsAndFlights store;
    std::set<std::string> visible;
    std::set<std::string> inDefaultProfile;
    std::string selected;
    std::vector<std::string> selections;

private:
    std::mutex mObserverMutex;
    std::vector<FlightManagerObserver*> mObservers;
};

}  // namespace kivtest
