/*
 * Turns a JSON route into a flight plan record, and a record into a JSON summary. Reading goes
 * through one function that parses the text, checks each member's type and length before use, and
 * writes straight into the caller's record. It reports a refused document by throwing and a syntax
 * error through its result, and the entry point folds both into one integer. Because the record is
 * filled as the reading goes, a failure part way leaves the members read so far in it. Writing
 * builds a document whose values share one allocator and then serialises it in a single pass.
 */
#include "flightplan/parsers/json/JsonParser.h"

#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/json/BoundedJson.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/JsonMembers.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zuz::fplparser {

namespace {

constexpr zuz::ModuleId kModule = zuz::moduleId("JSNP");

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Marks a document refused for its content. ParseText catches this type alone and turns it into 0,
// so another exception, such as std::bad_alloc, passes on to the caller.
struct JsonFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Characters of a text the route keeps: identifiers, aerodrome codes and the date are short
/// in any real route, and the aerodrome codes are kept three times each.
constexpr auto kMaxTextLength = static_cast<rapidjson::SizeType>(kMaxPlanTextLength);

/// Refuses a string member longer than any real route's.
const Value& shortText(const Value& value, const char* name) {
    // The value must already be known to be a string, since rapidjson asserts on the type here.
    // The length counts UTF-8 bytes, so an accented letter takes two or more. Returning the same
    // reference lets a caller check and read in one expression.
    if (value.GetStringLength() > kMaxTextLength) {
        throw JsonFailure(std::string("JSON ") + name + " is longer than " + std::to_string(kMaxTextLength) +
                          " characters.");
    }
    return value;
}

// Accepts a number or a text holding one, so 48.5 and "48.5" give the same result. strtod stops at
// the first character it can't use: "12.5N" gives 12.5 and "abc" gives 0. Whole numbers count when
// they fit an int; other types, such as null or true, give 0.
double numberOf(const Value& value) {
    if (value.IsString()) {
        return std::strtod(value.GetString(), nullptr);
    }
    if (value.IsDouble()) {
        return value.GetDouble();
    }
    if (value.IsInt()) {
        return value.GetInt();
    }
    return 0.0;
}

// The log line names the member at fault, while the exception carries a general text, so a failure
// here appears twice in the log: once with the name, once from ParseText. An empty string passes,
// as only presence, type and length are checked.
std::string requiredString(const Value& document, const char* name) {
    const Value* member = zuz::com::FindMember(document, name);
    if (member == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "JSON " << name << " member not found.");
        throw JsonFailure("JSON not fully parsed.");
    }
    if (!member->IsString()) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "JSON" << name << " is not a string.");
        throw JsonFailure("JSON not fully parsed.");
    }
    shortText(*member, name);
    return std::string(member->GetString(), member->GetStringLength());
}

// The route gives one code per airport, so name, ICAO and IATA code all receive it unchanged,
// whichever kind it is.
void setAirport(AirportData& airport, const std::string& code) {
    airport.airportName = code;
    airport.airportIcaoCode = code;
    airport.airportIataCode = code;
}

void readRoute(const std::string& text, TFlightPlanElements& record, int& result) {
    if (text.empty()) {
        throw JsonFailure("JSON string is empty.");
    }
    rapidjson::Document document;
    // A route nests three levels; one nested past the bound is refused where the parser stopped.
    if (const JsonParseResult parsed = parseJson(text, document); !parsed.ok()) {
        const std::size_t offset = parsed.offset;
        ZUZ_LOG(zuz::LOG_ERROR, kModule,
                "SJsonParser::ParseText - error at offset " << offset << ", code " << parsed.code << " ("
                                                             << parsed.message() << ")");
        // A syntax error returns instead of throwing, so that its offset reaches the caller. The
        // clamp keeps the result from turning negative: an offset of 4294967295 cast to int would
        // become -1, which means success.
        result = offset > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(offset);
        return;
    }
    // A root such as [] or 5 is valid JSON and gets past the parser, so its shape is tested before
    // members are looked up.
    if (!document.IsObject()) {
        throw JsonFailure("JSON document is not object.");
    }
    // The date is optional: without it the record keeps the date it came with. The two airports
    // below are required.
    if (const Value* date = zuz::com::FindMember(document, "date")) {
        if (!date->IsString()) {
            throw JsonFailure("JSON date is not a string.");
        }
        record.departureArrival.flightOriginDate = shortText(*date, "date").GetString();
    }
    setAirport(record.departureArrival.departureAirport, requiredString(document, "departure_airport"));
    setAirport(record.departureArrival.arrivalAirport, requiredString(document, "destination_airport"));

    const Value* identifiers = zuz::com::FindMember(document, "identifiers");
    if (identifiers == nullptr) {
        throw JsonFailure("JSON document does not hav 'identidiers' member.");
    }
    if (!identifiers->IsArray()) {
        throw JsonFailure("JSON waypoints (document[\"identifiers\"]) is not array.");
    }
    // Refused before any waypoint is built: each costs over a kilobyte, a few bytes of text.
    if (identifiers->Size() > kMaxPlanWaypoints) {
        throw JsonFailure("JSON route holds " + std::to_string(identifiers->Size()) + " waypoints, more than " +
                          std::to_string(kMaxPlanWaypoints) + ".");
    }
    // Cleared only once the list has passed its checks, so a refusal above leaves the record's
    // earlier waypoints alone. An empty array is accepted and leaves the record without waypoints.
    record.waypoints.clear();
    for (const Value& element : identifiers->GetArray()) {
        if (!element.IsObject()) {
            throw JsonFailure("JSON waypoint is not an object.");
        }
        FlightPlanWaypoint waypoint;
        waypoint.geometry.positionValid = true;
        if (const Value* ident = zuz::com::FindMember(element, "ident")) {
            if (!ident->IsString()) {
                throw JsonFailure("JSON waypoint[\"ident\"] is not a string.");
            }
            waypoint.identifier = shortText(*ident, "waypoint[\"ident\"]").GetString();
            waypoint.name = waypoint.identifier;
        }
        if (const Value* lat = zuz::com::FindMember(element, "lat")) {
            waypoint.geometry.position.latitude = numberOf(*lat);
        }
        if (const Value* lon = zuz::com::FindMember(element, "lon")) {
            waypoint.geometry.position.longitude = numberOf(*lon);
        }
        // Stored without scaling: an "fl" of 350 becomes an altitude of 350.0.
        if (const Value* fl = zuz::com::FindMember(element, "fl")) {
            waypoint.geometry.altitude = numberOf(*fl);
        }
        record.waypoints.push_back(std::move(waypoint));
    }
    // Set last, so that a throw anywhere above leaves the 0 that ParseText started with.
    result = -1;
}

// Passing the allocator makes rapidjson copy the characters, so the value may outlive the text, as
// it must for temporaries. The explicit size keeps any null character inside the text.
Value stringValue(const std::string& text, Allocator& allocator) {
    return Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// The name is copied as well, because a plain pointer gives rapidjson no promise about its
// lifetime. The literals passed directly to AddMember elsewhere are only referenced, which their
// static storage allows.
void addString(Value& object, const char* name, const std::string& text, Allocator& allocator) {
    object.AddMember(Value(name, allocator), stringValue(text, allocator), allocator);
}

Value airportObject(const AirportData& airport, Allocator& allocator) {
    Value object(rapidjson::kObjectType);
    addString(object, "AirportName", airport.airportName, allocator);
    addString(object, "AirportFunction", airport.airportFunction, allocator);
    addString(object, "AirportICAOCode", airport.airportIcaoCode, allocator);
    addString(object, "AirportIATACode", airport.airportIataCode, allocator);
    return object;
}

// Keeps the order of the waypoints. PushBack moves the object into the array and leaves it null,
// so each waypoint needs a fresh one. Coordinates and altitude are written as JSON numbers, the
// rest as strings.
Value waypointArray(const std::vector<FlightPlanWaypoint>& waypoints, Allocator& allocator) {
    Value array(rapidjson::kArrayType);
    for (const FlightPlanWaypoint& waypoint : waypoints) {
        Value object(rapidjson::kObjectType);
        addString(object, "ID", waypoint.identifier, allocator);
        addString(object, "Name", waypoint.name, allocator);
        addString(object, "Long Name", waypoint.longName, allocator);
        addString(object, "Country ICAO Code", waypoint.countryIcaoCode, allocator);
        object.AddMember("Latitude", waypoint.geometry.position.latitude, allocator);
        object.AddMember("Longitude", waypoint.geometry.position.longitude, allocator);
        object.AddMember("Altitude", waypoint.geometry.altitude, allocator);
        array.PushBack(object, allocator);
    }
    return array;
}

}  // namespace

// The result starts at 0, and the reader changes it only for a syntax error or a complete read.
// Callers should rely on the record only after -1.
int JsonParser::ParseText(const std::string& text, TFlightPlanElements& record) {
    int result = 0;
    try {
        readRoute(text, record, result);
    } catch (const JsonFailure& failure) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "LoadFromJson: " << failure.what());
        return 0;
    }
    return result;
}

bool JsonParser::WriteText(const TFlightPlanElements& record, std::string& text) {
    ZUZ_LOG(zuz::LOG_INFO, kModule, "Creating JSON data from parsed A633 flight plan...");
    rapidjson::Document document;
    document.SetObject();
    // Nested values must come from the allocator of the document that will hold them, because
    // AddMember moves them in without copying their contents.
    Allocator& allocator = document.GetAllocator();
    Value departure = airportObject(record.departureArrival.departureAirport, allocator);
    Value arrival = airportObject(record.departureArrival.arrivalAirport, allocator);
    Value enroute = airportObject(record.enrouteAlternateAirport, allocator);
    Value suitable = airportObject(record.suitableAirport, allocator);
    Value adequate = airportObject(record.adequateAirport, allocator);
    Value waypoints = waypointArray(record.waypoints, allocator);
    Value alternate = waypointArray(record.alternateRoute, allocator);
    char altitude[64];
    // The initial altitude goes out as text with six decimals, so 350 becomes "350.000000", unlike
    // the numeric altitude of a waypoint. snprintf cuts anything beyond 63 characters to fit the
    // buffer.
    std::snprintf(altitude, sizeof altitude, "%.6f", record.route.initialAltitude);

    addString(document, "FlightPlanID", record.flightPlanId, allocator);
    addString(document, "Aircraft Registration", record.aircraft.aircraftRegistration, allocator);
    addString(document, "Aircraft ICAO Type", record.aircraft.aircraftIcaoType, allocator);
    addString(document, "Flight Identifier", record.flightIdentifier, allocator);
    addString(document, "Scheduled Time Of Departure", record.departureArrival.scheduledTimeOfDeparture, allocator);
    // AddMember takes the value over and leaves the local one null, so each can be added once
    // only. The order of these calls is the order of the members in the output.
    document.AddMember("Departure Airport", departure, allocator);
    document.AddMember("Arrival Airport", arrival, allocator);
    addString(document, "Initial Altitude", altitude, allocator);
    document.AddMember("Enroute Alternate Airport", enroute, allocator);
    addString(document, "Scheduled Time Of Arrival", record.summaryTimes.scheduledTimeOfArrival, allocator);
    document.AddMember("Suitable Airport", suitable, allocator);
    document.AddMember("Adequate Airport", adequate, allocator);
    document.AddMember("Waypoints", waypoints, allocator);
    document.AddMember("Alternate Route", alternate, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

}  // namespace zuz::fplparser
