/*
 * Makes up a list of flights around one moment and writes it as two JSON replies, one for the
 * flight list and one for the flight plans. Every value follows from the flight's index and the
 * stored time, so both replies describe the same flights without keeping a list. The index picks
 * airports, registration and block times; uniqueFlight and planText turn these into an identity
 * and an XML plan, which each reply embeds as base64. Only the flight list consults the profile
 * assignments, afresh on each call.
 */
#include "tools/groundsim/lib/DispatcherFlights.h"

#include "framework/time/DateTimeText.h"
#include "messaging/coding/Base64.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "tools/groundsim/lib/A633PlanParts.h"

#include <array>
#include <optional>
#include <vector>

namespace groundsim {

namespace {

using zuz::com::JsonAllocator;
using zuz::com::JsonDocument;
using zuz::com::JsonValue;

constexpr std::int64_t kMinute = 60;
/// Every one is in the navigation data the simulator serves, so that a dispatcher finds its weather and
/// its place on the map, and the plans take their coordinates from there.
const std::array<const char*, 5> kAirports{"EDDF", "EFHK", "ESSA", "LKPR", "EKCH"};

std::string base64(const std::string& text) {
    std::vector<char> out;
    zuz::com::encodeBase64(std::vector<char>(text.begin(), text.end()), out);
    return std::string(out.begin(), out.end());
}

/// "YYYY-MM-DDThh:mm:ssZ".
std::string isoTime(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    // The character at index 10 separates date and time, and the length check keeps the write
    // inside a shorter text.
    if (text.size() > 10) {
        text[10] = 'T';
    }
    return text + "Z";
}

// Departure and arrival lie two places apart in a list of five, so they never coincide: flight 0
// goes from EDDF to ESSA, and flight 3 from LKPR wraps round to EDDF.
std::string departureOf(int i) {
    return kAirports[static_cast<std::size_t>(i) % kAirports.size()];
}

std::string arrivalOf(int i) {
    return kAirports[static_cast<std::size_t>(i + 2) % kAirports.size()];
}

/// A waypoint of the plan at airport number a of kAirports; `figures` are the waypoint's distance and fuel.
std::string airportWaypoint(std::size_t a, const std::string& figures = {}) {
    const std::string name = kAirports[a % kAirports.size()];
    return "<Waypoint waypointId=\"" + name + "\" waypointName=\"" + name + "\">" + a633Coordinates(name) + figures +
           "</Waypoint>";
}

// Counts in base 26 with two letters: flight 0 is OH-KAA, 27 is OH-KBB and 39 is OH-KBN. The
// letters run out after index 675.
std::string registrationOf(int i) {
    return std::string("OH-K") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
}

zuz::com::UniqueFlight uniqueFlight(const DispatcherFlights& flights, int i) {
    // The identity is cut from fixed positions of the formatted block-out time: "2024-03-05
    // 14:07:00" gives the date "2024-03-05" and the time "1407". A change in that text format
    // would break the cuts.
    const std::string out = formatUtcDateTime(flights.outTime(i));
    return zuz::com::UniqueFlight(DispatcherFlights::flightId(i), out.substr(0, 10),
                                  out.substr(11, 2) + out.substr(14, 2), departureOf(i));
}

/// An ARINC 633 plan with the flight's airports, registration and block times, scheduled and estimated alike.
std::string planText(const DispatcherFlights& flights, int i) {
    // Identity, airports and times come from the same helpers the JSON members use, so the plan
    // inside "raw" agrees with the entry around it. The values go into the XML unescaped and must
    // therefore hold no markup characters.
    const zuz::com::UniqueFlight flight = uniqueFlight(flights, i);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FlightPlan xmlns=\"http://aeec.aviation-ia.net/633\" flightPlanId=\"" +
           flight.FlightID +
           "\">\n"
           "<M633Header versionNumber=\"7\"/>\n"
           "<M633SupplementaryHeader><Flight flightOriginDate=\"" +
           flight.DepartureDate + "\" scheduledTimeOfDeparture=\"" + isoTime(flights.outTime(i)) +
           "\">"
           "<FlightIdentification><FlightIdentifier>" +
           flight.FlightID +
           "</FlightIdentifier>" +
           a633FlightNumber(flight.FlightID) +
           "</FlightIdentification>"
           "<DepartureAirport><AirportICAOCode>" +
           departureOf(i) +
           "</AirportICAOCode></DepartureAirport>"
           "<ArrivalAirport><AirportICAOCode>" +
           arrivalOf(i) +
           "</AirportICAOCode></ArrivalAirport></Flight>"
           "<Aircraft aircraftRegistration=\"" +
           registrationOf(i) +
           "\"><AircraftModel><AircraftICAOType>A320"
           "</AircraftICAOType></AircraftModel></Aircraft></M633SupplementaryHeader>\n" +
           a633PlanFigures() +
           // A client drops a plan of fewer than two points: the route goes from airport to airport.
           "<Waypoints>" +
           airportWaypoint(static_cast<std::size_t>(i), a633WaypointFigures(400, 7400)) +
           airportWaypoint(static_cast<std::size_t>(i) + 2) +
           "</Waypoints>\n"
           "<FlightPlanSummary><ScheduledTimeOfArrival>" +
           isoTime(flights.inTime(i)) +
           "</ScheduledTimeOfArrival><OutTime><EstimatedTime><Value>" +
           isoTime(flights.outTime(i)) + "</Value></EstimatedTime></OutTime><InTime><EstimatedTime><Value>" +
           isoTime(flights.inTime(i)) +
           "</Value></EstimatedTime></InTime></FlightPlanSummary>\n"
           "</FlightPlan>\n";
}

// The caller must pass the allocator of the document that will hold the state, because the object
// is later moved into that document.
JsonValue efbState(const std::string& user, const std::string& flightId, const char* profile, const char* status,
                   std::int64_t updated, JsonAllocator& allocator) {
    JsonValue state(rapidjson::kObjectType);
    zuz::com::AddTimeMember(state, "lastupdate", updated, allocator);
    zuz::com::AddStringMember(state, "username", user, allocator);
    zuz::com::AddStringMember(state, "activeFlight", flightId, allocator);
    zuz::com::AddStringMember(state, "flightplanSource", "1", allocator);
    zuz::com::AddStringMember(state, "profile", profile, allocator);
    zuz::com::AddStringMember(state, "profileStatus", status, allocator);
    return state;
}

/// What one EFB reported for the flight, as the ground service lists it: its profile with the state code and
/// the flight it flies.
void addStatusNotifications(JsonValue& lists, const std::string& user, const std::string& flightId,
                            const std::string& profile, int status, std::int64_t issued, std::int64_t updated,
                            JsonAllocator& allocator) {
    zuz::com::AocEfbStateNotificationList list;
    list.id = user;
    // Profile and state code travel as one text: "sim-p1" with status 1 becomes "sim-p1_1".
    list.notifications.emplace_back("profile", "", profile + "_" + std::to_string(status), issued, updated);
    list.notifications.emplace_back("dispatch", "", flightId, issued, updated);
    zuz::com::AppendAocEfbStateNotificationList(lists, list, allocator);
}

// The reply announces a window of three hours either side of now, in seconds; the offsets in
// outTime and inTime have to be chosen with this window in mind.
void addRange(JsonDocument& out, std::int64_t now) {
    JsonAllocator& allocator = out.GetAllocator();
    zuz::com::EncodeRangeInfo(out, "RangeInfo", zuz::com::TimeRange(now - 3 * 3600, now + 3 * 3600), allocator);
    zuz::com::AddTimeMember(out, "LastUpdate", now, allocator);
}

}  // namespace

// Index 0 gives "KIV100", which must stay equal to BRIEFED_FLIGHT, and the last index, 39, gives
// "KIV139".
std::string DispatcherFlights::flightId(int i) {
    return "KIV" + std::to_string(100 + i);
}

// Every third flight is in the air, every third leaves within 2 h 20 min and
// every third arrived within 2 h; none is out of the list's three hours.
std::int64_t DispatcherFlights::outTime(int i) const {
    // In minutes from now, flight 0 left at -30, flight 1 leaves at +23 and flight 2 left at -152.
    // Adding a multiple of the index spreads the flights of a group, so that no two in it share a
    // time.
    switch (i % 3) {
        case 0:
            return mNow - (30 + i) * kMinute;
        case 1:
            return mNow + (20 + 3 * i) * kMinute;
        default:
            return mNow - (150 + i) * kMinute;
    }
}

// Must use the same grouping as outTime, or a flight could arrive before it leaves. Flight 0 lands
// at +60 minutes, flight 1 at +113, a fixed 90 after its departure, and flight 2 landed at -14. In
// the arrived group the gap shrinks as the index grows, from 138 minutes for flight 2 to 102 for
// flight 38, so a much larger COUNT would need other offsets.
std::int64_t DispatcherFlights::inTime(int i) const {
    switch (i % 3) {
        case 0:
            return mNow + (60 + i) * kMinute;
        case 1:
            return outTime(i) + 90 * kMinute;
        default:
            return mNow - (10 + 2 * i) * kMinute;
    }
}

std::string DispatcherFlights::flightsReply() const {
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    addRange(out, mNow);
    JsonValue list(rapidjson::kArrayType);
    for (int i = 0; i < COUNT; ++i) {
        // A new object is needed on each pass, because PushBack moves the value into the array and
        // leaves the source null.
        JsonValue flight(rapidjson::kObjectType);
        zuz::com::AddStringMember(flight, "tailnumber", registrationOf(i), allocator);
        zuz::com::EncodeUniqueFlight(flight, uniqueFlight(*this, i), allocator);
        zuz::com::AddStringMember(flight, "flightId", flightId(i), allocator);
        zuz::com::AddTimeMember(flight, "timestamp", mNow, allocator);
        zuz::com::AddStringMember(flight, "raw", base64(planText(*this, i)), allocator);
        // Without an assignment table the result is empty, the same as for a flight the table
        // doesn't name, so the code below needs only one test.
        const std::optional<ProfileAssignments::Assignment> assignment =
            mAssignments != nullptr ? mAssignments->assignmentOf(flightId(i)) : std::nullopt;
        // The first flight always carries a profile, its own or an assigned one; the other flights
        // get profile members only when an assignment exists.
        if (i == 0) {
            JsonValue states(rapidjson::kArrayType);
            // The update times, 300 and 120 seconds ago, are repeated in the notifications below
            // and should change together with them, so that both accounts of an EFB agree.
            states.PushBack(efbState("pilot.one", flightId(i), "sim-p1", "1", mNow - 300, allocator), allocator);
            states.PushBack(efbState("pilot.two", flightId(i), "sim-p2", "3", mNow - 120, allocator), allocator);
            flight.AddMember("EfbStates", states, allocator);
            // The client builds the EFBs' lines from the notifications, against the profile assigned to the flight.
            // The EFBs report on the assignment they had; a demo assignment after it leaves them pending.
            const std::int64_t assigned = briefedAssignmentStamp();
            JsonValue notifications(rapidjson::kArrayType);
            addStatusNotifications(notifications, "pilot.one", flightId(i), "sim-p1", 1, assigned, mNow - 300,
                                   allocator);
            addStatusNotifications(notifications, "pilot.two", flightId(i), "sim-p2", 3, assigned, mNow - 120,
                                   allocator);
            flight.AddMember("ListOfStatusNotifications", notifications, allocator);
            // With no assignment the flight shows "sim-p1" stamped 900 seconds ago, the same stamp
            // the notifications carry as their issue time. With one, both the profile and its time
            // come from the assignment, while the notifications keep the old stamp.
            zuz::com::AddStringMember(flight, "assignedProfileId", assignment ? assignment->profileId : "sim-p1",
                                      allocator);
            zuz::com::AddTimeMember(flight, "assignedProfileTimestamp", assignment ? assignment->assignedAt : assigned,
                                    allocator);
            zuz::com::AddTimeMember(flight, "preflight", briefingStamp(), allocator);
        } else if (assignment) {
            // The stamp the aircraft was given as the profile's creation time, which its reports carry back.
            zuz::com::AddStringMember(flight, "assignedProfileId", assignment->profileId, allocator);
            zuz::com::AddTimeMember(flight, "assignedProfileTimestamp", assignment->assignedAt, allocator);
        }
        list.PushBack(flight, allocator);
    }
    // The array's values were built with this document's allocator, so the document has to live
    // until the text has been produced.
    out.AddMember("Flights", list, allocator);
    return zuz::com::JsonToString(out);
}

// Walks the same indices as flightsReply and embeds the same plan text, so an entry here matches
// the one there by flight id, tail number and "raw". EFB states and profiles are left out.
std::string DispatcherFlights::flightPlansReply() const {
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    addRange(out, mNow);
    JsonValue plans(rapidjson::kArrayType);
    for (int i = 0; i < COUNT; ++i) {
        JsonValue plan(rapidjson::kObjectType);
        zuz::com::EncodeUniqueFlight(plan, uniqueFlight(*this, i), allocator);
        zuz::com::AddStringMember(plan, "tailnumber", registrationOf(i), allocator);
        zuz::com::AddStringMember(plan, "flightId", flightId(i), allocator);
        zuz::com::AddTimeMember(plan, "timestamp", mNow, allocator);
        zuz::com::AddStringMember(plan, "raw", base64(planText(*this, i)), allocator);
        plans.PushBack(plan, allocator);
    }
    out.AddMember("FlightPlans", plans, allocator);
    return zuz::com::JsonToString(out);
}

}  // namespace groundsim
