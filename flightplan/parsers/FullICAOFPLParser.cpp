/*
 * Reads an ICAO flight-plan message, or one of its items alone, from left to right into the
 * caller's record. Each entry point calls begin first, which points the shared state at the text
 * and the record; the item readers then take a start position and return where they stopped, so
 * each hands over to the next. Departure, route and destination add their waypoints in that order,
 * which keeps the list in flying order. A failure is thrown at once with its position, and
 * whatever was already written to the record stays there.
 */
#include "flightplan/parsers/FullICAOFPLParser.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/parsers/IcaoRouteReader.h"
#include "flightplan/parsers/IcaoText.h"
#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "navdata/airac/IAiracDataManager.h"

#include <limits>
#include <stdexcept>
#include <string_view>

namespace zuz::fplparser {

namespace {

using namespace icaotext;

// The narrowing cast loses nothing, because begin refuses texts whose positions would not fit in
// 31 bits.
IcaoFplException failure(int code, std::size_t position) {
    return IcaoFplException(code, static_cast<std::uint32_t>(position));
}

bool inRange(char c, char low, char high) {
    return c >= low && c <= high;
}

/// The designator of an aerodrome that has none.
constexpr const char* kNoAerodrome = "ZZZZ";

}  // namespace

// The identifier doubles as the name, and the altitude is set to 0 instead of the airport's
// elevation.
FlightPlanWaypoint FullICAOFPLParser::airportWaypoint(const nav::NavPointInfo& airport) {
    FlightPlanWaypoint waypoint;
    waypoint.identifier = airport.ident;
    waypoint.name = airport.ident;
    waypoint.geometry.position = airport.position;
    waypoint.geometry.positionValid = true;
    waypoint.geometry.altitude = 0.0;
    return waypoint;
}

// Must run before any reader, since they work through the pointers stored here. Both pointers
// refer to the caller's objects and are meaningful only until the entry point returns. The record
// is not cleared: a fragment is added to whatever the caller passes in.
void FullICAOFPLParser::begin(const std::string& text, TFlightPlanElements& record) {
    if (mNavigation == nullptr) {
        throw failure(kIcaoNoNavigationData, 0);
    }
    // Positions travel as signed 32-bit numbers.
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("flight-plan text too long");
    }
    mInput = &text;
    mRecord = &record;
    // Starts each parse afresh, so that a level from the previous plan cannot carry over into this
    // route.
    mCurrentLevel = 0.0;
}

void FullICAOFPLParser::parseMessage(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    const std::string& t = text();
    const std::size_t open = t.find("(FPL");
    if (open == std::string::npos) {
        throw failure(kIcaoNoMessage, 0);
    }
    // Steps over the four characters of "(FPL"; the dash that opens item 7 must follow directly.
    std::size_t pos = open + 4;
    if (pos >= t.size() || t[pos] != '-') {
        throw failure(kIcaoMissingDash, pos);
    }
    // Item 7, aircraft identification.
    const std::size_t identEnd = tokenEnd(t, pos + 1);
    // The length is checked before the copy, so an endless token is refused without being stored
    // twice.
    if (identEnd - (pos + 1) > kMaxKeptTextLength) {
        throw failure(kIcaoPlanTooLarge, pos + 1);
    }
    record.flightIdentifier = t.substr(pos + 1, identEnd - pos - 1);
    record.commercialFlightNumber = record.flightIdentifier;
    pos = nextDash(t, identEnd);
    // Items 8, 9 and 10 are not used.
    for (int item = 0; item < 3; ++item) {
        if (pos >= t.size() || t[pos] != '-') {
            throw failure(kIcaoMissingDash, pos);
        }
        pos = nextDash(t, pos + 1);
    }
    if (pos >= t.size() || t[pos] != '-') {
        throw failure(kIcaoMissingDash, pos);
    }
    const std::size_t routeDash = readDeparture(pos + 1);
    if (routeDash >= t.size() || t[routeDash] != '-') {
        throw failure(kIcaoMissingDash, routeDash);
    }
    // Item 15 holds at least the cruising speed and level.
    const std::size_t routeStart = skipSpace(t, routeDash + 1);
    if (routeStart >= t.size() || t[routeStart] == '-') {
        throw failure(kIcaoBadSpeedLevel, routeStart);
    }
    IcaoRouteReader reader(t, record, mCurrentLevel, *mNavigation);
    const std::size_t routeEnd = reader.read(routeDash + 1);
    // The stored route is the text between the two dashes, with neither of them included.
    record.route.routeDescription = t.substr(routeDash + 1, routeEnd - routeDash - 1);
    if (routeEnd >= t.size() || t[routeEnd] != '-') {
        throw failure(kIcaoMissingDash, routeEnd);
    }
    // The destination is read first, and the position it returns, behind the last alternate, is
    // where the search for the date begins.
    readOtherInformation(readDestination(routeEnd + 1));
}

void FullICAOFPLParser::parseDeparture(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    readDeparture(0);
}

void FullICAOFPLParser::parseRoute(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    const std::size_t dash = input.find('-');
    // The search finds the first dash, so if that one is the last character there can be no other.
    if (dash != std::string::npos && dash + 1 != input.size()) {
        throw failure(kIcaoBadRouteElement, dash);
    }
    IcaoRouteReader reader(input, record, mCurrentLevel, *mNavigation);
    reader.read(0);
    record.route.routeDescription = input.empty() ? std::string() : input.substr(0, input.size() - 1);
}

void FullICAOFPLParser::parseDestination(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    readDestination(0);
}

// Checks and splits a group of four designator characters and four time digits: "EDDF1230 " gives
// "EDDF" and "12:30". The outputs are written only when the whole group fits.
bool FullICAOFPLParser::readAerodromeTime(std::size_t pos, std::string& aerodrome, std::string& time) const {
    const std::string& t = text();
    // At least one character must follow the eight of the group.
    if (pos >= t.size() || t.size() - pos <= 8 || !isSpaceOrDash(t[pos + 8])) {
        return false;
    }
    if (!inRange(t[pos + 4], '0', '2') || !isDigit(t[pos + 5]) || !inRange(t[pos + 6], '0', '5') ||
        !isDigit(t[pos + 7])) {
        return false;
    }
    aerodrome = t.substr(pos, 4);
    time = t.substr(pos + 4, 2) + ":" + t.substr(pos + 6, 2);
    return true;
}

// Collects the words behind an indicator, joined by single blanks. With "DEP/OLD FIELD
// DOF/240131)" and "DEP", the words "OLD" and "FIELD" are taken, and "DOF/240131" ends the loop
// because it contains a slash, leaving "OLD FIELD".
std::string FullICAOFPLParser::otherInformation(std::size_t from, const std::string& indicator) const {
    const std::string& t = text();
    const std::string key = indicator + "/";
    std::size_t found = from;
    while ((found = t.find(key, found)) != std::string::npos) {
        // An indicator opens item 18 or follows a blank within it.
        if (found > 0 && (isSpace(t[found - 1]) || t[found - 1] == '-')) {
            break;
        }
        // The match was the tail of a longer word, so the search resumes one character later;
        // without this step it would find the same place for ever.
        ++found;
    }
    if (found == std::string::npos) {
        return {};
    }
    // The text runs up to the next indicator, the end of the item or of the message, whose
    // closing parenthesis may follow the last word without a blank.
    std::string value;
    std::size_t pos = found + key.size();
    while (pos < t.size() && t[pos] != '-' && t[pos] != ')') {
        std::string_view word = std::string_view(t).substr(pos, tokenEnd(t, pos) - pos);
        // Cuts the word at a closing parenthesis. The position then lands on that parenthesis, and
        // the loop condition ends the reading.
        word = word.substr(0, word.find(')'));
        const std::size_t end = pos + word.size();
        if (word.find('/') != std::string_view::npos) {
            break;
        }
        if (!word.empty()) {
            value += value.empty() ? "" : " ";
            value += word;
        }
        if (value.size() > kMaxKeptTextLength) {
            throw failure(kIcaoPlanTooLarge, found + key.size());
        }
        // Skips one blank at most. In a run of blanks the following words come out empty and add
        // nothing, yet each round still moves forward.
        pos = end < t.size() && isSpace(t[end]) ? end + 1 : end;
    }
    return value;
}

// "ZZZZ" is turned down before the look-up, so it can never match a database entry. Only airports
// are searched, which keeps a navaid or fix of the same name out.
bool FullICAOFPLParser::findAirport(const std::string& designator, nav::NavPointInfo& airport) const {
    return designator != kNoAerodrome && mNavigation->findNavPoint(designator, airport, {nav::kAirport});
}

void FullICAOFPLParser::refuseAerodrome(int code, std::size_t pos) const {
    // Without a navigation database every aerodrome is unknown: say why.
    if (!mNavigation->hasNavigationData()) {
        throw failure(kIcaoNoNavigationData, 0);
    }
    throw failure(code, pos);
}

// The limit is tested before the list grows, and a failure points at the item that names the
// aerodrome.
void FullICAOFPLParser::appendAerodrome(const nav::NavPointInfo& airport, std::size_t pos) {
    if (mRecord->waypoints.size() >= kMaxPlanWaypoints) {
        throw failure(kIcaoPlanTooLarge, pos);
    }
    mRecord->waypoints.push_back(airportWaypoint(airport));
}

// Writes the designator and time straight into the record and appends the departure as a waypoint,
// unless it is "ZZZZ". The item is thus expected to be read before the route.
std::size_t FullICAOFPLParser::readDeparture(std::size_t pos) {
    DepartureArrival& times = mRecord->departureArrival;
    if (!readAerodromeTime(pos, times.departureAirport.airportIcaoCode, times.scheduledTimeOfDeparture)) {
        throw failure(kIcaoBadDeparture, pos);
    }
    if (times.departureAirport.airportIcaoCode == kNoAerodrome) {
        // An aerodrome without a designator is named in item 18; the route is drawn from its
        // first point, and the name stands where the designator would.
        const std::string name = otherInformation(pos, "DEP");
        if (name.empty()) {
            throw failure(kIcaoBadDeparture, pos);
        }
        times.departureAirport.airportIcaoCode = name;
        times.departureAirport.airportName = name;
        // The search for the next dash starts behind the eight characters of the group.
        return nextDash(text(), pos + 8);
    }
    nav::NavPointInfo airport;
    if (!findAirport(times.departureAirport.airportIcaoCode, airport)) {
        refuseAerodrome(kIcaoBadDeparture, pos);
    }
    appendAerodrome(airport, pos);
    return nextDash(text(), pos + 8);
}

std::size_t FullICAOFPLParser::readDestination(std::size_t pos) {
    const std::string& t = text();
    if (!readAerodromeTime(pos, mRecord->departureArrival.arrivalAirport.airportIcaoCode,
                           mRecord->summaryTimes.scheduledTimeOfArrival)) {
        throw failure(kIcaoBadDestination, pos);
    }
    AirportData& arrival = mRecord->departureArrival.arrivalAirport;
    if (arrival.airportIcaoCode == kNoAerodrome) {
        // Drawn to the route's last point, named as item 18 names it.
        const std::string name = otherInformation(pos, "DEST");
        if (name.empty()) {
            throw failure(kIcaoBadDestination, pos);
        }
        arrival.airportIcaoCode = name;
        arrival.airportName = name;
    } else {
        nav::NavPointInfo airport;
        if (!findAirport(arrival.airportIcaoCode, airport)) {
            refuseAerodrome(kIcaoBadDestination, pos);
        }
        // A route that ends with the destination aerodrome does not fly it twice.
        std::vector<FlightPlanWaypoint>& waypoints = mRecord->waypoints;
        // Both tests are needed: identifiers can repeat around the world, so a point of the same
        // name counts as the destination only when it lies within a kilometre. It is removed and
        // appended again, so the last waypoint has the form that airportWaypoint gives.
        if (!waypoints.empty() && waypoints.back().identifier == airport.ident &&
            haversineKm(waypoints.back().geometry.position, airport.position) < 1.0) {
            waypoints.pop_back();
        }
        appendAerodrome(airport, pos);
    }

    std::size_t previous = pos;
    std::size_t cursor = pos + 8;
    // Every group counts towards the limit, whether it is found or not, because each may cost a
    // look-up. Sixteen are accepted and a seventeenth throws before it is looked up.
    for (std::size_t alternates = 0;; ++alternates) {
        cursor = skipSpace(t, cursor);
        if (cursor >= t.size() || t[cursor] == '-') {
            return cursor;
        }
        if (alternates == kMaxAlternates) {
            throw failure(kIcaoPlanTooLarge, cursor);
        }
        const std::size_t end = tokenEnd(t, cursor);
        if (end - cursor != 4) {
            throw failure(kIcaoBadDestination, previous);
        }
        const std::string designator = t.substr(cursor, 4);
        nav::NavPointInfo alternate;
        // Unknown alternates and "ZZZZ" are passed over: the plan stays usable without them.
        if (findAirport(designator, alternate)) {
            mRecord->alternateAirports.emplace_back(0, "", "", designator, "", "");
        }
        previous = cursor;
        cursor = end;
    }
}

// Fills the flight's date from "DOF/" and six digits in the order year, month, day: "DOF/240131"
// becomes "2024-01-31". A missing or malformed date leaves the field empty and is no error, so the
// plan is still accepted.
void FullICAOFPLParser::readOtherInformation(std::size_t pos) {
    const std::string& t = text();
    std::string& date = mRecord->departureArrival.flightOriginDate;
    date.clear();
    const std::size_t found = pos < t.size() ? t.find("DOF/", pos) : std::string::npos;
    // The match itself covers four characters, so the subtraction cannot go below zero; at least
    // six must remain for the digits read below.
    if (found == std::string::npos || t.size() - (found + 4) < 6) {
        return;
    }
    const std::size_t d = found + 4;
    if (isDigit(t[d]) && isDigit(t[d + 1]) && inRange(t[d + 2], '0', '1') && isDigit(t[d + 3]) &&
        inRange(t[d + 4], '0', '3') && isDigit(t[d + 5])) {
        date = "20" + t.substr(d, 2) + "-" + t.substr(d + 2, 2) + "-" + t.substr(d + 4, 2);
    }
}

}  // namespace zuz::fplparser
