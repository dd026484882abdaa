#include "flightplan/parsers/FullICAOFPLParser.h"

#include "flightplan/parsers/IcaoRouteReader.h"
#include "flightplan/parsers/IcaoText.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "navdata/airac/IAiracDataManager.h"

#include <limits>
#include <stdexcept>

namespace zuz::fplparser {

namespace {

using namespace icaotext;

IcaoFplException failure(int code, std::size_t position) {
    return IcaoFplException(code, static_cast<std::uint32_t>(position));
}

bool inRange(char c, char low, char high) {
    return c >= low && c <= high;
}

}  // namespace

FlightPlanWaypoint FullICAOFPLParser::airportWaypoint(const nav::NavPointInfo& airport) {
    FlightPlanWaypoint waypoint;
    waypoint.identifier = airport.ident;
    waypoint.name = airport.ident;
    waypoint.geometry.position = airport.position;
    waypoint.geometry.positionValid = true;
    waypoint.geometry.altitude = 0.0;
    return waypoint;
}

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
    mCurrentLevel = 0.0;
}

void FullICAOFPLParser::parseMessage(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    const std::string& t = text();
    const std::size_t open = t.find("(FPL");
    if (open == std::string::npos) {
        throw failure(kIcaoNoMessage, 0);
    }
    std::size_t pos = open + 4;
    if (pos >= t.size() || t[pos] != '-') {
        throw failure(kIcaoMissingDash, pos);
    }
    // Item 7, aircraft identification.
    const std::size_t identEnd = tokenEnd(t, pos + 1);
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
    IcaoRouteReader reader(t, record, mCurrentLevel, *mNavigation);
    const std::size_t routeEnd = reader.read(routeDash + 1);
    record.route.routeDescription = t.substr(routeDash + 1, routeEnd - routeDash - 1);
    if (routeEnd >= t.size() || t[routeEnd] != '-') {
        throw failure(kIcaoMissingDash, routeEnd);
    }
    readOtherInformation(readDestination(routeEnd + 1));
}

void FullICAOFPLParser::parseDeparture(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    readDeparture(0);
}

void FullICAOFPLParser::parseRoute(const std::string& input, TFlightPlanElements& record) {
    begin(input, record);
    const std::size_t dash = input.find('-');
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

bool FullICAOFPLParser::findAirport(const std::string& designator, nav::NavPointInfo& airport) const {
    return designator != "ZZZZ" && mNavigation->findNavPoint(designator, airport, {nav::kAirport});
}

std::size_t FullICAOFPLParser::readDeparture(std::size_t pos) {
    DepartureArrival& times = mRecord->departureArrival;
    if (!readAerodromeTime(pos, times.departureAirport.airportIcaoCode, times.scheduledTimeOfDeparture)) {
        throw failure(kIcaoBadDeparture, pos);
    }
    nav::NavPointInfo airport;
    if (!findAirport(times.departureAirport.airportIcaoCode, airport)) {
        throw failure(kIcaoBadDeparture, pos);
    }
    mRecord->waypoints.push_back(airportWaypoint(airport));
    return nextDash(text(), pos + 8);
}

std::size_t FullICAOFPLParser::readDestination(std::size_t pos) {
    const std::string& t = text();
    if (!readAerodromeTime(pos, mRecord->departureArrival.arrivalAirport.airportIcaoCode,
                           mRecord->summaryTimes.scheduledTimeOfArrival)) {
        throw failure(kIcaoBadDestination, pos);
    }
    nav::NavPointInfo airport;
    if (!findAirport(mRecord->departureArrival.arrivalAirport.airportIcaoCode, airport)) {
        throw failure(kIcaoBadDestination, pos);
    }
    mRecord->waypoints.push_back(airportWaypoint(airport));

    std::size_t previous = pos;
    std::size_t cursor = pos + 8;
    while (true) {
        cursor = skipSpace(t, cursor);
        if (cursor >= t.size() || t[cursor] == '-') {
            return cursor;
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

void FullICAOFPLParser::readOtherInformation(std::size_t pos) {
    const std::string& t = text();
    std::string& date = mRecord->departureArrival.flightOriginDate;
    date.clear();
    const std::size_t found = pos < t.size() ? t.find("DOF/", pos) : std::string::npos;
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
