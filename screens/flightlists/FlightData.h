#pragma once

#include "flightplan/records/TFlightPlanElements.h"
#include "services/dispatcher/DispatcherFlightRecords.h"

#include <string>

namespace Gui {

/// One flight as the flight lists show it, built afresh for every change.
struct FlightData {
    /// With the profile texts and states of the flight and of its EFBs filled in.
    FlightEntry flight;
    /// Default (all texts empty) when the flight has none.
    TFlightPlanElements flightPlan;
    /// What the flight's EFBs use: one profile's text, "Various Profiles" or "No EFB connected".
    std::string profileText;
};

}  // namespace Gui
