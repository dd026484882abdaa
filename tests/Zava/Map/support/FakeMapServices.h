/*
 * Main view and airport list answers held in public members that the test fills and reads. Lookups
 * copy from the maps, and the observer list only stores pointers, so a test notifies observers by
 * walking it itself.
 */
#pragma once

#include "Zava/Map/services/IAirportLists.h"
#include "Zava/Map/services/IMainView.h"
#include "flightplan/geodesy/LatLon.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kivtest {

/// A main view with airports the test puts in and an own position it sets.
class FakeMainView : public IMainView {
public:
    void getAirportInfo(const std::string& code, AirportInfo& info) override {
        // An unknown code leaves info as the caller passed it.
        const auto it = airports.find(code);
        if (it != airports.end()) {
            info = it->second;
        }
    }
    void getAirportsWithWeather(int level, std::vector<AirportWithWeather>& out) override {
        const auto it = airportsByLevel.find(level);
        // Unlike getAirportInfo, a level without an entry overwrites the output with an empty
        // list.
        out = it != airportsByLevel.end() ? it->second : std::vector<AirportWithWeather>{};
    }
    void getOwnPosition(LatLon& position) override { position = ownPosition; }

    std::map<std::string, AirportInfo> airports;
    std::map<int, std::vector<AirportWithWeather>> airportsByLevel;
    LatLon ownPosition;
};

/// Airport lists that keep their observers and the favourites the test sets.
class RecordingAirportLists : public IAirportLists {
public:
    void addObserver(RelatedAirportsObserver* observer) override { observers.push_back(observer); }
    void removeObserver(RelatedAirportsObserver* observer) override {
        // Erases each entry of this observer; one that was never added changes nothing.
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }
    std::vector<std::string> getFavoriteAirports() override { return favorites; }

    std::vector<RelatedAirportsObserver*> observers;
    std::vector<std::string> favorites;
};

}  // namespace kivtest
