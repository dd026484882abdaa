#pragma once

#include "flightplan/records/TFlightPlanElements.h"
#include "services/dispatcher/DispatcherFlightRecords.h"

namespace Gui {

/// One flight number as the flight-number list shows it.
struct FlightNumberData {
    FlightPlanEntry entry;
    TFlightPlanElements flightPlan;
};

}  // namespace Gui
