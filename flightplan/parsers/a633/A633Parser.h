/*
 * Turns the XML text of a flight plan into a caller-owned TFlightPlanElements, and declares the
 * opposite step that writes a record out as text. Text enters through ParseText, while the private
 * readers work on libxml2 nodes and hand results back by value or through a reference. Elements
 * are reached by name through find, and a measured quantity travels as number and unit together so
 * that conversion can follow later. What is missing or unreadable is gathered in members that
 * belong to the plan being read, so one parser object can serve only one read at a time.
 */
#pragma once

#include "flightplan/parsers/FileParser.h"
#include "flightplan/parsers/a633/ElementIndex.h"
#include "flightplan/parsers/a633/KeptText.h"

#include <libxml/tree.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// These stand outside the namespace because the types are global; declared inside it they would
// name different types. An incomplete type is enough for the signatures below, even where it is
// returned by value, but code that defines or calls those methods needs the full definition.
struct AirportData;
struct FlightPlanWaypoint;
struct WaypointGeometry;

namespace zuz::fplparser {

/// Reads ARINC 633 flight-plan documents. Tolerant: only `FlightPlan` and the
/// supplementary header are required; anything else missing is defaulted or logged and
/// left for post-processing to judge.
class A633Parser final : public FileParser {
public:
    // Takes no document: the members start from the defaults below, and the text arrives later
    // through ParseText.
    A633Parser();

    /// Every element name the reader looks for.
    static constexpr auto kNamesLookedFor = std::to_array<const char*>({"FlightPlan",
                                                                        "M633Header",
                                                                        "M633SupplementaryHeader",
                                                                        "M633SuppHeader",
                                                                        "Aircraft",
                                                                        "AircraftICAOType",
                                                                        "FlightIdentifier",
                                                                        "FlightNumber",
                                                                        "Flight",
                                                                        "DepartureAirport",
                                                                        "ArrivalAirport",
                                                                        "DestinationAirport",
                                                                        "FlightPlanHeader",
                                                                        "InitialAltitude",
                                                                        "Value",
                                                                        "ContingencyPolicy",
                                                                        "EnrouteAlternateAirport",
                                                                        "Waypoints",
                                                                        "FlightPlanSummary",
                                                                        "ScheduledTimeOfArrival",
                                                                        "OutTime",
                                                                        "InTime",
                                                                        "EstimatedTime",
                                                                        "SuitableAirport",
                                                                        "AdequateAirport",
                                                                        "AlternateRoute",
                                                                        "ContingencySavingHeader",
                                                                        "CommercialFlightNumber",
                                                                        "AirportDataList",
                                                                        "Airport",
                                                                        "PlannedRunway",
                                                                        "TerminalProcedure",
                                                                        "TaxiOutTime",
                                                                        "TripFuel",
                                                                        "EstimatedWeight",
                                                                        "ZeroFuelWeight",
                                                                        "TakeOffFuel",
                                                                        "TaxiFuel",
                                                                        "CruiseProcedure",
                                                                        "CostIndex",
                                                                        "PerformanceFactor",
                                                                        "RouteDescription",
                                                                        "AirportICAOCode",
                                                                        "ICAOCd",
                                                                        "AirportIATACode",
                                                                        "IATACd",
                                                                        "WPT",
                                                                        "Function",
                                                                        "AltitudeConstraint",
                                                                        "SpeedConstraint",
                                                                        "OddEvenRestriction",
                                                                        "Coordinates",
                                                                        "COORD",
                                                                        "LAT",
                                                                        "LONG",
                                                                        "Altitude",
                                                                        "Tropopause",
                                                                        "Airway",
                                                                        "CumulatedFlightTime",
                                                                        "TimeOverWaypoint",
                                                                        "RemainingGroundDistance",
                                                                        "EstimatedAltitude",
                                                                        "MinimumSafeAltitude",
                                                                        "EstimatedMachNumber",
                                                                        "TrueAirSpeed",
                                                                        "FuelOnBoard",
                                                                        "RemainingFlightTime",
                                                                        "OutboundTrack"});

    int GetType() override { return kFormatArinc633; }
    int ParseText(const std::string& text, TFlightPlanElements& record) override;
    // The record is const, so writing cannot alter the plan, and the document goes out through the
    // text argument.
    bool WriteText(const TFlightPlanElements& record, std::string& text) override;

private:
    // A number means nothing here until its unit is applied, so the two stay together until
    // altitudeToHundredsOfFeet or speedToKnots is called. For example, 10668 with "m" becomes
    // about 350 hundreds of feet, while 350 with "ft/100" stays 350. A default-made Measured
    // converts to 0.0 whatever unit it carries.
    struct Measured {
        double value = 0.0;
        // Must keep the exact spelling of the document: the converters compare it case by case,
        // and "FT" would leave the number unconverted.
        std::string unit;
    };

    bool readPlan(xmlNode* root, TFlightPlanElements& record);
    // Returns the airport by value and has no access to the record, so storing the result is up to
    // the caller.
    AirportData readAirport(xmlNode* element, const std::string& flightPlanId);
    void readRunwaysAndProcedures(xmlNode* list, TFlightPlanElements& record);
    void readSummary(xmlNode* summary, TFlightPlanElements& record);
    // Is handed the root rather than the summary element, so its search is not confined to the
    // part of the document that readSummary sees.
    bool readCostIndex(xmlNode* root, TFlightPlanElements& record);
    // readWaypoint is not given the plan id or the list, so whatever needs the id or a
    // neighbouring waypoint has to be handled at this level.
    void readWaypoints(xmlNode* waypoints, std::vector<FlightPlanWaypoint>& out, const std::string& flightPlanId);
    FlightPlanWaypoint readWaypoint(xmlNode* element);
    void readPosition(xmlNode* waypoint, WaypointGeometry& geometry);
    // Has only its return value to answer with, so unlike valueOf it cannot tell the caller
    // separately that a coordinate was absent.
    double coordOf(xmlNode* element);
    // Success is reported apart from the number because 0.0 is a legitimate reading. Test the
    // result instead of comparing out.value with zero.
    bool valueOf(xmlNode* element, Measured& out);
    // Yields a node, not a number, which can then go to valueOf for its value and unit. The node
    // belongs to the libxml2 document, so it must not be freed here or used after that document is
    // freed.
    xmlNode* estimatedValue(xmlNode* element, const char* name, const char* estimated) const;
    /// The first element of the name below the element (see `a633::findElement`).
    xmlNode* find(xmlNode* element, const char* name) const;
    /// Keeps what the plan lacks for the plan's one log line.
    void noteMissing(const std::string& what);

    // This and the two counts below live in the object and not in a call, so they carry over from
    // one ParseText to the next unless they are set back.
    int mPlanCount = 0;
    int mAirportCount = 0;
    int mWaypointCount = 0;
    /// Scheduled departure of the plan being read; 0 when it has none.
    std::int64_t mScheduledDeparture = 0;
    /// What the plan being read lacks, in the order met, with how often.
    std::vector<std::pair<std::string, int>> mMissing;
    /// Where the elements the reader looks for stand in the document being read.
    const a633::ElementIndex* mIndex = nullptr;
    /// The plan's texts, each within what a real plan's field holds.
    a633::KeptText mKept;
    /// The first cumulated flight time of the plan that was neither a duration nor a time, and how many were not.
    std::string mUnreadDuration;
    // Counts on after mUnreadDuration has been filled: three unreadable times, the first being
    // "abc", leave "abc" there and 3 here.
    int mUnreadDurations = 0;
};

}  // namespace zuz::fplparser
