#pragma once

#include <string>

class FlightManagerObserver;

namespace flight {
class IAircraftsAndFlights;
class IFlightPlanNumbers;
}

/// The dispatcher's flights as the screens and the map see them: visibility,
/// membership in the default weather profile and the selection. Implemented by
/// the application core's flight manager. Keys are flight keys.
class IFlightManager {
public:
    virtual ~IFlightManager() = default;

    /// Appends the observer (not owned) under the observer lock.
    virtual void addObserver(FlightManagerObserver* observer) = 0;
    /// Removes every occurrence of the observer.
    virtual void removeObserver(FlightManagerObserver* observer) = 0;
    /// The flight store.
    virtual flight::IAircraftsAndFlights* getAircraftsAndFlights() = 0;
    /// The flight-number store.
    virtual flight::IFlightPlanNumbers* getFlightPlanNumbers() = 0;
    /// The selected flight's key; empty when none.
    virtual std::string getSelectedFlight() = 0;
    /// False for a flight the manager does not hold, as are the next two.
    virtual bool isFlightVisible(const std::string& flightKey) = 0;
    virtual bool isInDefaultProfile(const std::string& flightKey) = 0;
    virtual bool isSelectedFlight(const std::string& flightKey) = 0;
    /// Empty clears the selection.
    virtual void selectFlight(const std::string& flightKey) = 0;
};
