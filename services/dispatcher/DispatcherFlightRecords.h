#pragma once

#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

/// One batch of EFB state notifications; the id names the EFB user it comes
/// from and is empty for the batches this program sends.
using StatusNotificationEntry = zuz::com::AocEfbStateNotificationList;

/// One flight number (or one flight) with the latest flight plan the ground
/// service holds for it.
struct FlightPlanEntry {
    bool operator==(const FlightPlanEntry&) const = default;

    zuz::com::UniqueFlight uniqueFlight;
    std::string tailNumber;
    /// The flight-number key or the flight key, set by the store that keeps the entry.
    std::string key;
    std::int64_t timestamp = 0;
    std::string rawData;
};

/// The folded state of one EFB (one user) on one flight.
struct EfbStateEntry {
    bool operator==(const EfbStateEntry&) const = default;

    std::int64_t lastUpdate = 0;
    std::string username;
    std::string activeFlight;
    std::map<std::string, std::int64_t> wxIssueTimes;
    std::map<std::string, std::int64_t> preflightIssueTimes;
    std::int32_t flightplanSource = 0;
    std::string fplanFlight;
    std::int64_t fplanIssueTime = 0;
    std::string profile;
    /// Written by the flight lists: the profile's name, and 0 named, 1 unknown id, 2 none applies.
    std::string profileText;
    std::int32_t profileState = 0;
    /// 1 completed, 2 to 4 pending, 5 to 7 error, 8 nothing reported.
    std::int32_t profileStatus = 8;
    std::int64_t profileUpdatedAt = 0;
    std::int64_t profileIssueTime = 0;
};

/// One flight of the dispatcher's flight list.
struct FlightEntry {
    std::string tailNumber;
    zuz::com::AircraftPosition position;
    FlightPlanEntry flightPlan;
    std::int64_t preflight = 0;
    std::string assignedProfileId;
    /// Written by the flight lists, as in EfbStateEntry.
    std::string assignedProfileText;
    std::int32_t assignedProfileState = 0;
    std::int64_t assignedProfileTimestamp = 0;
    std::list<EfbStateEntry> efbStates;
    std::list<StatusNotificationEntry> statusNotifications;
};
