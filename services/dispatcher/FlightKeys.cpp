/*
 * Turns flight identities into text keys and decoded records into the entries the dispatcher
 * stores keep. A full flight key extends the flight-number key by date and time, so one is cut
 * back to the other by dropping its last two parts.
 */
#include "services/dispatcher/FlightKeys.h"

#include <algorithm>

namespace dispatcher {

std::string flightKey(const zuz::com::UniqueFlight& flight) {
    return flight.FlightID + "_" + flight.DepartureAirport + "_" + flight.DepartureDate + "_" + flight.DepartureTime;
}

std::string flightNumberKey(const zuz::com::UniqueFlight& flight) {
    return flight.FlightID + "_" + flight.DepartureAirport;
}

std::string flightNumberOfFlightKey(const std::string& key) {
    const std::size_t last = key.rfind('_');
    // Searching from the right keeps underscores inside the flight id intact: "AB12_XYZ_D_T" has
    // its last one at 10 and the one before at 8, giving "AB12_XYZ". For a sole leading
    // underscore, last - 1 would wrap round to npos.
    if (last == std::string::npos || last == 0) {
        return key;
    }
    const std::size_t secondLast = key.rfind('_', last - 1);
    return secondLast == std::string::npos ? key : key.substr(0, secondLast);
}

FlightPlanEntry toFlightPlanEntry(const zuz::com::FlightPlanRecord& record) {
    FlightPlanEntry entry;
    entry.uniqueFlight = record.uniqueFlight;
    entry.tailNumber = record.tailNumber;
    entry.key = record.flightId;
    entry.timestamp = record.timestamp;
    entry.rawData = record.raw;
    return entry;
}

FlightEntry toFlightEntry(const zuz::com::FlightRecord& record) {
    FlightEntry entry;
    entry.tailNumber = record.tailNumber;
    entry.position = record.position;
    entry.flightPlan = toFlightPlanEntry(record.flightPlan);
    entry.preflight = record.preflightTime;
    entry.assignedProfileId = record.assignedProfileId;
    entry.assignedProfileTimestamp = record.assignedProfileTime;
    entry.statusNotifications = record.statusNotifications;
    return entry;
}

std::int32_t highestProfileStatus(const FlightEntry& flight) {
    // Starting at 0 also hides negative statuses: -3 and -1 give 0.
    std::int32_t highest = 0;
    for (const EfbStateEntry& state : flight.efbStates) {
        highest = std::max(highest, state.profileStatus);
    }
    return highest;
}

}  // namespace dispatcher
