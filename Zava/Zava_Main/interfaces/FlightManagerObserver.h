#pragma once

#include <string>

/// Learns of changes to the dispatcher's flights, flight numbers and selection.
/// Called on the thread that made the change, outside the flight manager's
/// locks: an implementation only records the key and acts on the GUI thread.
/// Once removeObserver returns, the observer is not called again.
class FlightManagerObserver {
public:
    virtual void flightUpdated(const std::string& flightKey) { static_cast<void>(flightKey); }
    virtual void flightRemoved(const std::string& flightKey) { static_cast<void>(flightKey); }
    virtual void flightStateChanged(const std::string& flightKey) { static_cast<void>(flightKey); }
    virtual void flightNumberUpdated(const std::string& flightNumber) { static_cast<void>(flightNumber); }
    virtual void flightNumberRemoved(const std::string& flightNumber) { static_cast<void>(flightNumber); }
    virtual void flightNumberProfileChanged(const std::string& flightNumber) { static_cast<void>(flightNumber); }
    /// Once for the flight that lost the selection (when there was one), then once for the new one.
    virtual void selectedFlightChanged(const std::string& flightKey) { static_cast<void>(flightKey); }

protected:
    // Observers are never deleted through this interface.
    ~FlightManagerObserver() = default;
};
