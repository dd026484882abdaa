#pragma once

#include "Zava/Map/services/AirportInfo.h"
#include "navdata/airac/NavPointInfo.h"
#include "weather/text/MetarReport.h"

#include <string>
#include <utility>
#include <vector>

class LatLon;

/// The application's main view as the map reads it: airports with their weather
/// and the own aircraft.
class IMainView {
public:
    using AirportWithWeather = std::pair<nav::NavPointInfo, MetarInfo>;

    virtual ~IMainView() = default;
    /// Fills the airport's record; an unknown airport leaves it as it was made.
    virtual void getAirportInfo(const std::string& code, AirportInfo& info) = 0;
    /// The airports of a level with their current report summaries.
    virtual void getAirportsWithWeather(int level, std::vector<AirportWithWeather>& airports) = 0;
    virtual void getOwnPosition(LatLon& position) = 0;
};
