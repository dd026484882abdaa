#pragma once

// Long ARINC 633 routes as planning systems write them, made for the tests and the benchmarks:
// the plans the reader must always read, however much they hold. A route is laid out as its
// producer does: indented or compact, with LF or CRLF line ends, its elements in the default
// namespace or under a prefix.

#include "flightplan/manager/FlightPlanLimit.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivtest::a633 {

struct Layout {
    /// What ends a line.
    std::string newline = "\n";
    /// One level of indentation.
    std::string indent = "  ";
    /// The elements' namespace prefix ("a633"), declared at the root; none: the default namespace.
    std::string prefix;
};

/// Lines of markup, each with its depth below the waypoint list.
using Lines = std::vector<std::pair<int, std::string>>;

/// The markup with every element name (not `<?` or `<!`) under the layout's prefix.
inline std::string prefixed(std::string_view markup, const std::string& prefix) {
    if (prefix.empty()) {
        return std::string(markup);
    }
    std::string text;
    text.reserve(markup.size() + markup.size() / 8);
    for (std::size_t i = 0; i < markup.size(); ++i) {
        text += markup[i];
        if (markup[i] != '<' || i + 1 >= markup.size()) {
            continue;
        }
        if (markup[i + 1] == '/') {
            text += '/';
            ++i;
        }
        if (i + 1 < markup.size() && markup[i + 1] != '?' && markup[i + 1] != '!') {
            text += prefix + ":";
        }
    }
    return text;
}

inline std::string laidOut(const Lines& lines, int baseDepth, const Layout& layout) {
    std::string text;
    for (const auto& [depth, line] : lines) {
        text += layout.newline;
        for (int level = 0; level < baseDepth + depth; ++level) {
            text += layout.indent;
        }
        text += prefixed(line, layout.prefix);
    }
    return text;
}

/// `@` in the lines, each replaced by the waypoint's identifier.
inline Lines named(Lines lines, std::size_t index) {
    const std::string id = "W" + std::to_string(10000 + index % 90000);
    for (auto& [depth, line] : lines) {
        for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at)) {
            line.replace(at, 1, id);
        }
    }
    return lines;
}

/// A waypoint with every planned value a planning system gives one: about 1,400 bytes indented.
inline const Lines kFullWaypoint{
    {0, R"(<Waypoint waypointId="@" waypointName="@" countryICAOCode="ED" waypointLongName="WAYPOINT @">)"},
    {1, R"(<Coordinates latitude="180000" longitude="-36000"/>)"},
    {1, R"(<Airway type="Airway">UL9</Airway>)"},
    {1, R"(<Altitude><EstimatedAltitude><Value unit="ft">35000</Value></EstimatedAltitude></Altitude>)"},
    {1, R"(<MinimumSafeAltitude><Value unit="ft/100">55</Value></MinimumSafeAltitude>)"},
    {1, R"(<MachNumber><EstimatedMachNumber><Value>0.78</Value></EstimatedMachNumber></MachNumber>)"},
    {1, R"(<TrueAirSpeed><Value unit="kt">462</Value></TrueAirSpeed>)"},
    {1, R"(<GroundSpeed><Value unit="kt">481</Value></GroundSpeed>)"},
    {1, R"(<Tracks><OutboundTrack><Value unit="deg" type="true">271</Value></OutboundTrack></Tracks>)"},
    {1, R"(<GroundDistance><Value unit="NM">45</Value></GroundDistance>)"},
    {1, R"(<RemainingGroundDistance><Value unit="NM">1234</Value></RemainingGroundDistance>)"},
    {1, R"(<CumulatedFlightTime><EstimatedTime><Value>PT1H5M</Value></EstimatedTime></CumulatedFlightTime>)"},
    {1, R"(<TimeOverWaypoint><EstimatedTime><Value>2026-03-05T15:30:00Z</Value></EstimatedTime></TimeOverWaypoint>)"},
    {1, R"(<RemainingFlightTime><EstimatedTime><Value>PT2H</Value></EstimatedTime></RemainingFlightTime>)"},
    {1, R"(<FuelOnBoard><EstimatedWeight><Value unit="kg">17000</Value></EstimatedWeight></FuelOnBoard>)"},
    {1, R"(<Function>Cruise</Function>)"},
    {1, R"(<AltitudeConstraint type="AT_ABOVE">FL100</AltitudeConstraint>)"},
    {1, R"(<OddEvenRestriction>true</OddEvenRestriction>)"},
    {0, R"(</Waypoint>)"}};

/// The values a planning system that writes little more than the route gives a waypoint, with
/// the wind it plans with, each on a line of its own: some 1,000 bytes, so that a route at the
/// plan size limit holds more waypoints, elements and texts than a fuller one.
inline const Lines kDenseWaypoint{
    {0, R"(<Waypoint waypointId="@" waypointName="@">)"},
    {1, R"(<Coordinates latitude="180000" longitude="-36000"/>)"},
    {1, R"(<Airway type="Airway">UL9</Airway>)"},
    {1, R"(<Altitude><EstimatedAltitude><Value unit="ft">35000</Value></EstimatedAltitude></Altitude>)"},
    {1, R"(<MinimumSafeAltitude><Value unit="ft">5500</Value></MinimumSafeAltitude>)"},
    {1, R"(<MachNumber><EstimatedMachNumber><Value>0.78</Value></EstimatedMachNumber></MachNumber>)"},
    {1, R"(<TrueAirSpeed><Value unit="kt">462</Value></TrueAirSpeed>)"},
    {1, R"(<Tracks><OutboundTrack><Value unit="deg" type="true">271</Value></OutboundTrack></Tracks>)"},
    {1, R"(<RemainingGroundDistance><Value unit="NM">1234</Value></RemainingGroundDistance>)"},
    {1, R"(<CumulatedFlightTime><EstimatedTime><Value>PT1H5M</Value></EstimatedTime></CumulatedFlightTime>)"},
    {1, R"(<FuelOnBoard><EstimatedWeight><Value unit="kg">17000</Value></EstimatedWeight></FuelOnBoard>)"},
    {1, R"(<Wind><Direction unit="deg">270</Direction><Speed unit="kt">85</Speed></Wind>)"},
    {1, R"(<Temperature unit="C">-52</Temperature>)"},
    {1, R"(<Function>Cruise</Function>)"},
    {0, R"(</Waypoint>)"}};

/// What a lean route gives a waypoint: its identifier, name and country, and its position.
inline const Lines kLeanWaypoint{
    {0, R"(<Waypoint waypointId="@" waypointName="@" countryICAOCode="ED" waypointLongName="@">)"},
    {1, R"(<Coordinates latitude="180000" longitude="-36000"/>)"},
    {0, R"(</Waypoint>)"}};

/// A plan around `waypoints` of the lines, or, with `count` 0, as many as fit within the plan size
/// limit. `flightPlanId` is the plan's id.
inline std::string route(const Lines& waypoint, std::size_t count, const Layout& layout = Layout(),
                         const std::string& flightPlanId = "LH400-EDDF-KJFK-20260305") {
    const Lines head{
        {0, R"(<M633Header versionNumber="7" timestamp="20260305T120000"/>)"},
        {0, R"(<M633SupplementaryHeader>)"},
        {1, R"(<Flight flightOriginDate="2026-03-05" scheduledTimeOfDeparture="2026-03-05T14:25:00Z">)"},
        {2, R"(<FlightIdentification><FlightIdentifier>DLH400</FlightIdentifier>)"},
        {3,
         R"(<FlightNumber airlineIATACode="LH" number="400"><CommercialFlightNumber>LH400</CommercialFlightNumber></FlightNumber>)"},
        {2, R"(</FlightIdentification>)"},
        {2,
         R"(<DepartureAirport airportName="Frankfurt" airportFunction="DepartureAirport"><AirportICAOCode>EDDF</AirportICAOCode><AirportIATACode>FRA</AirportIATACode></DepartureAirport>)"},
        {2,
         R"(<ArrivalAirport airportName="New York" airportFunction="ArrivalAirport"><AirportICAOCode>KJFK</AirportICAOCode><AirportIATACode>JFK</AirportIATACode></ArrivalAirport>)"},
        {1, R"(</Flight>)"},
        {1,
         R"(<Aircraft aircraftRegistration="D-ABYA"><AircraftModel><AircraftICAOType>B748</AircraftICAOType></AircraftModel></Aircraft>)"},
        {0, R"(</M633SupplementaryHeader>)"},
        {0, R"(<FlightPlanHeader>)"},
        {1, R"(<PerformanceFactor>1.5</PerformanceFactor>)"},
        {1, R"(<RouteInformation>)"},
        {2, R"(<InitialAltitude><Value unit="ft/100">330</Value></InitialAltitude>)"},
        {2, R"(<CruiseProcedure><CostIndex><Value>35</Value></CostIndex></CruiseProcedure>)"},
        {2, R"(<RouteDescription>OBOKA1G OBOKA UZ29 TORNI DCT KJFK</RouteDescription>)"},
        {1, R"(</RouteInformation>)"},
        {0, R"(</FlightPlanHeader>)"},
        {0,
         R"(<FuelHeader><TripFuel><EstimatedWeight><Value unit="kg">65000</Value></EstimatedWeight></TripFuel></FuelHeader>)"},
        {0, R"(<Waypoints>)"}};
    const Lines tail{
        {0, R"(</Waypoints>)"},
        {0,
         R"(<FlightPlanSummary><OutTime><EstimatedTime><Value>2026-03-05T14:25:00Z</Value></EstimatedTime></OutTime></FlightPlanSummary>)"}};
    const std::string ns = "http://aeec.aviation-ia.net/633";
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>)" + layout.newline;
    text += "<" + (layout.prefix.empty() ? "FlightPlan xmlns=\"" + ns + "\""
                                         : layout.prefix + ":FlightPlan xmlns:" + layout.prefix + "=\"" + ns + "\"");
    text += R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" flightPlanId=")" + flightPlanId + "\">";
    text += laidOut(head, 1, layout);
    const std::string end =
        laidOut(tail, 1, layout) + layout.newline + prefixed("</FlightPlan>", layout.prefix) + layout.newline;
    for (std::size_t i = 0; count == 0 || i < count; ++i) {
        const std::string next = laidOut(named(waypoint, i), 2, layout);
        if (count == 0 && text.size() + next.size() + end.size() > fpln::kMaxFlightPlanBytes) {
            break;
        }
        text += next;
    }
    return text + end;
}

}  // namespace kivtest::a633
