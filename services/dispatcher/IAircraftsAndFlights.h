#pragma once

#include "services/dispatcher/DispatcherFlightRecords.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct TFlightPlanElements;

namespace zuz::com {
class Message;
}

namespace flight {

class IAircraftsAndFlights;

/// Learns which flights of the list changed; called on the thread that
/// processed the reply, one key at a time.
class AircraftsAndFlightsObserver {
public:
    virtual void flightUpdated(const std::string& flightKey, IAircraftsAndFlights* store) = 0;
    virtual void flightRemoved(const std::string& flightKey, IAircraftsAndFlights* store) = 0;
    virtual ~AircraftsAndFlightsObserver() = default;
};

/// The dispatcher's list of the operator's flights, keyed by flight key.
class IAircraftsAndFlights {
public:
    virtual ~IAircraftsAndFlights() = default;

    /// Observers must not add or remove observers from within a notification.
    virtual void addObserver(AircraftsAndFlightsObserver* observer) = 0;
    virtual void removeObserver(AircraftsAndFlightsObserver* observer) = 0;
    virtual void getFlightKeys(std::vector<std::string>& keys) = 0;
    /// The reported position while it is fresh (observed true), else one predicted
    /// along the flight's stored plan for the time (observed false).
    virtual bool getPosition(const std::string& key, std::int64_t time, zuz::com::AircraftPosition& position,
                             bool& observed) = 0;
    virtual std::int64_t getObservedPositionExpirationSec() = 0;
    /// Copies only the tail number and the position.
    virtual bool getAircraft(const std::string& key, FlightEntry& aircraft) = 0;
    virtual bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) = 0;
    virtual bool getEfbStates(const std::string& key, std::list<EfbStateEntry>& states) = 0;
    virtual bool getFlight(const std::string& key, FlightEntry& flight) = 0;
    virtual void getFlights(std::map<std::string, FlightEntry>& flights) = 0;
    virtual void setActiveFlight(const std::string& key) = 0;
    virtual std::string getActiveFlight(std::string& key) = 0;
    virtual bool startAutoUpdate(std::int32_t periodSeconds) = 0;
    virtual void stopAutoUpdate() = 0;
    virtual void requestFlights() = 0;
    virtual void processReceivedData(const zuz::com::Message& message) = 0;
};

}  // namespace flight
