#pragma once

#include "messaging/payloads/FlightRecords.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace zuz::com {

/// A reported position of an aircraft.
struct AircraftPosition {
    /// Sets the time of expiration to the report time plus the duration.
    void setExpiration(std::int64_t durationSeconds);
    /// True without a report, without a computed expiration (logged), or once expired.
    bool isExpired() const;

    double longitude = 0.0;
    double latitude = 0.0;
    std::int32_t altitude = -1;
    std::int32_t heading = -1;
    /// "issued_at"; 0 when not reported.
    std::int64_t reportTime = 0;
    std::int64_t timeOfExpiration = 0;
};

/// One aircraft's EFB state as the flight list reports it.
struct EfbState {
    std::int64_t lastUpdate = 0;
    std::string userName;
    std::string activeFlight;
    std::int32_t flightplanSource = 0;
    std::string profile;
    std::int32_t profileStatus = 8;
};

struct AocEfbStateNotification {
    AocEfbStateNotification() = default;
    AocEfbStateNotification(std::string t, std::string sub, std::string v, std::int64_t issued, std::int64_t updated)
        : type(std::move(t)), subType(std::move(sub)), value(std::move(v)), issueTime(issued), updatedAt(updated) {}
    bool operator==(const AocEfbStateNotification&) const = default;

    std::string type;
    std::string subType;
    std::string value;
    std::int64_t issueTime = -1;
    std::int64_t updatedAt = -1;
};

struct AocEfbStateNotificationList {
    bool operator==(const AocEfbStateNotificationList&) const = default;

    std::string id;
    std::vector<AocEfbStateNotification> notifications;
};

/// One entry of the dispatcher's flight list.
struct FlightRecord {
    std::string tailNumber;
    AircraftPosition position;
    FlightPlanRecord flightPlan;
    std::int64_t preflightTime = 0;
    std::string assignedProfileId;
    std::int64_t assignedProfileTime = 0;
    std::list<EfbState> efbStates;
    std::list<AocEfbStateNotificationList> statusNotifications;
};

struct FlightList {
    TimeRange range;
    std::int64_t lastUpdate = 0;
    std::list<FlightRecord> flights;
};

struct AocProfile {
    AocProfile() = default;
    AocProfile(std::string p, std::string n, std::string t, std::string sub, std::string created, std::string d,
               std::string m, std::string info)
        : pid(std::move(p)), name(std::move(n)), type(std::move(t)), subType(std::move(sub)),
          createdAt(std::move(created)), data(std::move(d)), meta(std::move(m)), infoMsg(std::move(info)) {}
    bool operator==(const AocProfile&) const = default;

    std::string pid;
    std::string name;
    std::string type;
    std::string subType;
    std::string createdAt;
    std::string data;
    std::string meta;
    std::string infoMsg;
};

struct AocFlightProfiles {
    AocFlightProfiles() = default;
    AocFlightProfiles(std::string flightId, std::string airport, std::string date, std::string time, bool isDispatched)
        : FlightId(std::move(flightId)), DepartureAirport(std::move(airport)), DepartureDate(std::move(date)),
          DepartureTime(std::move(time)), dispatched(isDispatched) {}
    bool operator==(const AocFlightProfiles&) const = default;

    std::string FlightId;
    std::string DepartureAirport;
    std::string DepartureDate;
    std::string DepartureTime;
    bool dispatched = false;
    std::vector<AocProfile> profiles;
};

struct AocProfileRequest {
    AocProfileRequest() = default;
    explicit AocProfileRequest(std::string after) : createdAfter(std::move(after)) {}

    std::string createdAfter;
    AocFlightProfiles profiles;
};

struct AocProfileAssignment {
    std::vector<std::string> flightNumbers;
    std::string profileId;
    std::string profileSubType;
    std::string infoMsg;
};

struct AocStatusMsg {
    std::string aircraftId;
    bool connectionState = false;
    std::string profileState;
};

}  // namespace zuz::com
