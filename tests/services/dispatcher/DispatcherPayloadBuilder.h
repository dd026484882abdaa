/*
 * Builds the JSON replies of the ground service for lists of flights and of flight plans, so that
 * tests describe a reply with plain values and not with hand-written text. Each builder opens a
 * document with the range and the update time, turns its inputs into one object each, collects
 * these in an array and returns the whole as text. The members are written with the program's own
 * encoders, and optional ones are left out when their input is empty.
 */
#pragma once

#include "messaging/coding/Base64.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/JsonMembers.h"

#include <optional>
#include <string>
#include <vector>

namespace kivtest {

/// One flight of a generated flight-list reply.
struct TestFlight {
    zuz::com::UniqueFlight flight;
    std::string tail = "OH-LVA";
    // Plain text, encoded when the reply is built. When empty, the "raw" member is left out
    // altogether.
    std::string raw;
    /// Issue time of a reported position; none without a "position".
    std::optional<std::int64_t> positionIssuedAt;
    double latitude = 60.3;
    double longitude = 24.9;
    int heading = 90;
    std::string assignedProfileId;
    std::int64_t assignedProfileTimestamp = 0;
    std::vector<zuz::com::AocEfbStateNotificationList> notifications;
};

// The encoder works on vectors of characters, so the text is copied in and out. As an example,
// "Man" becomes "TWFu".
inline std::string base64Text(const std::string& text) {
    std::vector<char> out;
    zuz::com::encodeBase64(std::vector<char>(text.begin(), text.end()), out);
    return std::string(out.begin(), out.end());
}

inline std::string flightListPayload(const std::vector<TestFlight>& flights, zuz::com::TimeRange range,
                                     std::int64_t lastUpdate) {
    using namespace zuz::com;
    JsonDocument out;
    out.SetObject();
    // Everything placed in the document is allocated from its own allocator, so the parts live as
    // long as the document does.
    JsonAllocator& allocator = out.GetAllocator();
    EncodeRangeInfo(out, "RangeInfo", range, allocator);
    AddTimeMember(out, "LastUpdate", lastUpdate, allocator);
    JsonValue array(rapidjson::kArrayType);
    for (const TestFlight& test : flights) {
        JsonValue item(rapidjson::kObjectType);
        AddStringMember(item, "tailnumber", test.tail, allocator);
        EncodeUniqueFlight(item, test.flight, allocator);
        AddStringMember(item, "flightId", test.flight.FlightID, allocator);
        // The update time of the list doubles as the timestamp of each flight; the flight plan
        // list below takes a timestamp from each plan instead.
        AddTimeMember(item, "timestamp", lastUpdate, allocator);
        if (!test.raw.empty()) {
            AddStringMember(item, "raw", base64Text(test.raw), allocator);
        }
        // The issue time decides whether there is a position at all; without it the default
        // coordinates are not written. Numbers go out as text, and std::to_string gives six
        // decimals, so 60.3 becomes "60.300000".
        if (test.positionIssuedAt) {
            JsonValue position(rapidjson::kObjectType);
            AddStringMember(position, "longitude", std::to_string(test.longitude), allocator);
            AddStringMember(position, "latitude", std::to_string(test.latitude), allocator);
            AddStringMember(position, "altitude", "35000", allocator);
            AddStringMember(position, "heading", std::to_string(test.heading), allocator);
            AddTimeMember(position, "issued_at", *test.positionIssuedAt, allocator);
            // AddMember moves the value, which leaves position null, so it must be complete before
            // this call.
            item.AddMember("position", position, allocator);
        }
        // The assignment time is written together with the id, so a time set without an id does
        // not show in the reply.
        if (!test.assignedProfileId.empty()) {
            AddStringMember(item, "assignedProfileId", test.assignedProfileId, allocator);
            AddTimeMember(item, "assignedProfileTimestamp", test.assignedProfileTimestamp, allocator);
        }
        // Written even when there are no batches, so the member is then an empty array and not
        // absent.
        JsonValue notifications(rapidjson::kArrayType);
        for (const AocEfbStateNotificationList& batch : test.notifications) {
            AppendAocEfbStateNotificationList(notifications, batch, allocator);
        }
        item.AddMember("ListOfStatusNotifications", notifications, allocator);
        array.PushBack(item, allocator);
    }
    out.AddMember("Flights", array, allocator);
    return JsonToString(out);
}

inline std::string flightPlanListPayload(const std::vector<zuz::com::FlightPlanRecord>& plans, std::int64_t lastUpdate) {
    using namespace zuz::com;
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    // The range is fixed at 0 to 0, as the caller passes none, so tests cannot use it to check
    // range handling.
    EncodeRangeInfo(out, "RangeInfo", TimeRange(0, 0), allocator);
    AddTimeMember(out, "LastUpdate", lastUpdate, allocator);
    JsonValue array(rapidjson::kArrayType);
    for (const FlightPlanRecord& plan : plans) {
        JsonValue item(rapidjson::kObjectType);
        EncodeUniqueFlight(item, plan.uniqueFlight, allocator);
        AddStringMember(item, "tailnumber", plan.tailNumber, allocator);
        AddStringMember(item, "flightId", plan.uniqueFlight.FlightID, allocator);
        AddTimeMember(item, "timestamp", plan.timestamp, allocator);
        // A plan without text is still listed with its flight, tail number and timestamp, but has
        // no "raw" member.
        if (!plan.raw.empty()) {
            AddStringMember(item, "raw", base64Text(plan.raw), allocator);
        }
        array.PushBack(item, allocator);
    }
    out.AddMember("FlightPlans", array, allocator);
    return JsonToString(out);
}

}  // namespace kivtest
