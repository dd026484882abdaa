#pragma once

#include <cstdint>
#include <string>

namespace groundsim {

/// The demo weather at one station at one time. A station's METAR, TAF and D-ATIS of the
/// same time read it alike; it changes slowly over the hours, and its temperature follows
/// the latitude, the season (turned round south of the equator) and the local time of day.
struct StationWeather {
    /// Degrees, a multiple of 10 from 10 to 360.
    int windDirection = 360;
    int windMetresPerSecond = 0;
    /// The speed in knots, as Kiv converts the metres per second of a report's header.
    int windKnots = 0;
    int visibilityMetres = 9999;
    int cloudCoverPercent = 0;
    /// Hundreds of feet.
    int cloudBase = 0;
    int temperature = 0;
    int dewPoint = 0;
    int qnh = 1013;

    static StationWeather at(const std::string& ident, double latitude, double longitude, std::int64_t time);
};

}  // namespace groundsim
