#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuz::com {

/// Identifies one flight, as the ground service writes it (no conversion).
struct UniqueFlight {
    UniqueFlight() = default;
    UniqueFlight(std::string flightId, std::string date, std::string time, std::string airport)
        : FlightID(std::move(flightId)), DepartureDate(std::move(date)), DepartureTime(std::move(time)),
          DepartureAirport(std::move(airport)) {}
    bool operator==(const UniqueFlight&) const = default;

    std::string FlightID;
    std::string DepartureDate;
    std::string DepartureTime;
    std::string DepartureAirport;
};

/// Identity of this device, added to every request.
struct UniqueDevice {
    UniqueDevice() = default;
    UniqueDevice(std::string deviceId, std::string version, std::string platform)
        : DeviceId(std::move(deviceId)), Version(std::move(version)), Platform(std::move(platform)) {}
    bool operator==(const UniqueDevice&) const = default;

    std::string DeviceId;
    std::string Version;
    std::string Platform;
};

/// Two times in seconds since 1970 (UTC).
struct TimeRange {
    TimeRange() = default;
    TimeRange(std::int64_t f, std::int64_t t) : from(f), to(t) {}
    bool operator==(const TimeRange&) const = default;

    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct RangeUpdateInfo {
    bool operator==(const RangeUpdateInfo&) const = default;

    TimeRange reqRange;
    TimeRange lastRange;
    std::int64_t lastUpdate = 0;
};

struct FlightListInfo {
    bool operator==(const FlightListInfo&) const = default;

    std::string icao;
    std::string tails;
};

struct FlightPlanListItem {
    bool operator==(const FlightPlanListItem&) const = default;

    UniqueFlight uniqueFlight;
    bool upToDate = false;
    std::string flightPlan;
};

struct FlightPlanListReq {
    FlightListInfo flightListInfo;
    RangeUpdateInfo rangeUpdateInfo;
    std::vector<FlightPlanListItem> items;
};

/// One flight plan of the flight-plan numbers store and of a dispatcher flight.
struct FlightPlanRecord {
    bool operator==(const FlightPlanRecord&) const = default;

    UniqueFlight uniqueFlight;
    std::string tailNumber;
    std::string flightId;
    std::int64_t timestamp = 0;
    std::string raw;
};

struct FlightPlanList {
    TimeRange range;
    std::int64_t lastUpdate = 0;
    std::vector<FlightPlanRecord> plans;
};

struct FlightTrackData {
    std::string flightTrack;
    /// 0 means none.
    std::int64_t lastLogTime = 0;
};

}  // namespace zuz::com
