#pragma once

#include <cstdint>
#include <list>
#include <string>

/// One decoded METAR, TAF or D-ATIS record; copied by value. Fields this subsystem does
/// not set keep their initial values and travel with the record.
struct MetarReport {
    bool special = false;
    bool spareFlag = false;
    bool valid = false;
    bool outdated = false;
    bool windKnown = false;
    bool extraPairKnown = false;
    bool windVariable = false;
    std::int32_t windDirection = -1;
    std::int32_t windSpeed = -1;
    std::int32_t extraValue1 = 0;
    std::int32_t extraValue2 = 0;
    /// Observation or issue time, seconds since 1970 UTC.
    std::int64_t time = 0;
    /// End of validity of a TAF; 0 for the other kinds.
    std::int64_t validTo = 0;
    std::string cloudCover;
    std::string flightCategory;
    std::string reportText;
    bool visibilityKnown = false;
    /// Kilometres.
    double visibility = 0.0;
    std::int16_t spareCode = 0;
    bool ceilingKnown = false;
    /// Cloud base in hundreds of feet.
    std::int32_t ceiling = 0;
    /// 1 Clear, 2 Few, 3 Scattered, 4 Broken, 5 Overcast; 0 not decoded.
    std::int16_t cloudCoverCode = 0;
    bool extraLevelKnown = false;
    std::int32_t extraLevel = 0;
    std::int16_t spareCode2 = 0;
};

/// Weather of one airport: the newest TAF and D-ATIS and up to three METARs, newest first.
struct AirportWxRecord {
    std::string icao;
    MetarReport taf;
    MetarReport datis;
    std::list<MetarReport> metars;
};

/// Summary of an airport's newest METAR.
struct MetarInfo {
    bool special = false;
    bool valid = false;
    bool outdated = false;
    std::int32_t windDirection = -1;
    std::int32_t windSpeed = -1;
    std::string icao;
    std::string cloudCover;
    std::string flightCategory;
};
