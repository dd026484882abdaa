#pragma once

#include <string>

namespace Zava {

/// What the station symbol reads of an airport's summary record: texts of the
/// tables ("VMC", "Broken", ...) or "NA", and the wind as "270 / 15" or "NA".
struct AirportWeatherFields {
    std::string flightCondition = "NA";
    std::string cloudCover = "NA";
    std::string wind = "NA";
    bool special = false;
};

/// What the station symbol reads of an airport's newest decoded METAR.
struct MetarFields {
    std::string flightCondition;
    std::string cloudCover;
    int windSpeed = -1;
    int windDirection = -1;
    bool special = false;
};

}  // namespace Zava
