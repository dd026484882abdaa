#pragma once

#include "screens/flightlists/FlightClassification.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightWindow.h"

#include <cstdint>
#include <memory>

namespace Gui {

/// One flight of the flight list and what the list knows of it.
struct FlightListEntry {
    std::unique_ptr<FlightWindow> card;
    int group = OUT_OF_RANGE;
    bool hiddenBySearch = false;
    FlightData data;
    /// While set, the list itself has hidden the flight on the map.
    bool hiddenByList = false;
    /// Rises with every new entry: the younger of two entries of one flight number is a re-key.
    std::uint64_t created = 0;
};

}  // namespace Gui
