#pragma once

#include "services/dispatcher/DispatcherFlightRecords.h"

#include <string>

namespace dispatcher {

/// Flight id, departure airport, departure date and departure time joined by "_";
/// the parts are used as they are.
std::string flightKey(const zuz::com::UniqueFlight& flight);
/// Flight id and departure airport joined by "_".
std::string flightNumberKey(const zuz::com::UniqueFlight& flight);
/// The text before the second-last "_" of a flight key; the whole key when it has fewer.
std::string flightNumberOfFlightKey(const std::string& key);

/// The entry of a decoded flight-plan record; its key is the record's "flightId"
/// until the store that keeps it sets its own.
FlightPlanEntry toFlightPlanEntry(const zuz::com::FlightPlanRecord& record);
/// The entry of a decoded flight; the reply's EFB states are not taken over
/// because the stores fold their own from the status notifications.
FlightEntry toFlightEntry(const zuz::com::FlightRecord& record);

/// The greatest profile status among the flight's EFB states; 0 for none.
std::int32_t highestProfileStatus(const FlightEntry& flight);

}  // namespace dispatcher
