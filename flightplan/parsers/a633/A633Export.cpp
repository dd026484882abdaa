/*
 * Builds a libxml2 tree from a flight-plan record and prints it as indented XML text. Export makes
 * the document and its root, then lets one method per section append its elements, so the order of
 * those calls is the order of the sections in the text. The sections share the small helpers for
 * elements, attributes and number texts, and writeValue for a value with its unit. Waypoints also
 * need the scheduled departure, which writeWaypoints stores in the object before it writes the
 * first of them.
 */
#include "flightplan/parsers/a633/A633Export.h"

#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "framework/time/IsoDuration.h"

#include <cmath>
#include <cstdio>

namespace zuz::fplparser {

namespace {

using zuz::modules::A633;

// libxml2 takes unsigned characters, so only the pointer type changes here. The result points into
// the given text and is good only as long as that text lives; libxml2 copies names and values into
// the tree.
const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* x(const std::string& text) { return x(text.c_str()); }

/// Text children are escaped by libxml2, so "&" or "<" in a plan cannot break the document.
xmlNode* child(xmlNode* parent, const char* name, const std::string* text = nullptr) {
    // A null text gives an empty element to hang children on. The new element goes behind the
    // children already there, so the order of calls is the order in the document.
    return xmlNewTextChild(parent, nullptr, x(name), text == nullptr ? nullptr : x(*text));
}

// xmlNewProp adds the attribute without looking for one of the same name, so a name may be given
// only once per element. An empty value still writes the attribute.
void attribute(xmlNode* element, const char* name, const std::string& value) { xmlNewProp(element, x(name), x(value)); }

std::string integerText(int value) { return std::to_string(value); }

std::string fixedText(double value) {
    char buffer[64];
    // Six decimals whatever the value: 0.785 becomes "0.785000".
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

int toInt(double value) {
    // Converting a double outside the range of int is undefined behaviour, so NaN, infinities and
    // values at or beyond the limits become 0 before the cast.
    if (!std::isfinite(value) || value >= 2147483647.0 || value <= -2147483648.0) {
        return 0;
    }
    return static_cast<int>(value);
}

std::string numberText(double value) {
    // Whole numbers are printed without decimals, others with six: 350.0 gives "350", 350.5 gives
    // "350.500000". The magnitude test keeps the cast within int; larger whole numbers go through
    // fixedText.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2147483647.0) {
        return integerText(static_cast<int>(value));
    }
    return fixedText(value);
}

// Degrees become whole arc seconds, cut towards zero: 48.125 * 3600 gives "173250".
// A633Parser::readPosition divides the attribute by 3600 again, so what is lost is less than one
// arc second.
std::string arcSecondText(double degrees) { return integerText(toInt(degrees * 3600.0)); }

std::string constraintText(int type) {
    switch (type) {
    case 1: return "AT";
    case 2: return "AT_ABOVE";
    case 3: return "AT_BELOW";
    case 4: return "LIST";
    // Callers leave the constraint out for type 0, so "NONE" is written only for a nonzero type
    // that has no case here.
    default: return "NONE";
    }
}

}  // namespace

A633Export::A633Export()
    : mNamespace("http://aeec.aviation-ia.net/633"),
      mSchemaInstanceNamespace("http://www.w3.org/2001/XMLSchema-instance"),
      mSchemaLocation(mNamespace + " FlightPlan.xsd") {}

bool A633Export::Export(const TFlightPlanElements& plan, std::string& text) {
    xmlDoc* document = xmlNewDoc(x("1.0"));
    xmlNode* root = xmlNewNode(nullptr, x("FlightPlan"));
    // From here on the document owns the root and whatever is added below it, so the single
    // xmlFreeDoc at the end releases the whole tree.
    xmlDocSetRootElement(document, root);
    // The namespace declarations are written as plain attributes. The nodes themselves carry no
    // namespace, and so the element names are printed without a prefix.
    attribute(root, "xmlns", mNamespace);
    attribute(root, "xmlns:xsi", mSchemaInstanceNamespace);
    attribute(root, "xsi:schemaLocation", mSchemaLocation);
    attribute(root, "flightPlanId", plan.flightPlanId);

    writeM633Header(plan, root);
    writeSupplementaryHeader(plan, root);
    writeFlightPlanHeader(plan, root);
    writeFuelHeader(plan, root);
    writeWeightHeader(plan, root);
    writeWaypoints(plan, root);
    writeFlightPlanSummary(plan, root);
    writeAirportDataList(plan, root);

    xmlChar* memory = nullptr;
    int size = 0;
    // libxml2 allocates this buffer and the caller has to release it with xmlFree. The last
    // argument asks for indented output.
    xmlDocDumpFormatMemory(document, &memory, &size, 1);
    text.assign(memory == nullptr ? "" : reinterpret_cast<const char*>(memory), memory == nullptr ? 0 : size);
    xmlFree(memory);
    xmlFreeDoc(document);
    return true;
}

void A633Export::writeM633Header(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* header = child(root, "M633Header");
    attribute(header, "versionNumber", integerText(plan.versionNumber));
    // The time of writing, not a time of the plan, so two exports of one plan differ in this
    // attribute.
    attribute(header, "timestamp", formatUtcDateTimeCompact(currentTime()));
}

void A633Export::writeSupplementaryHeader(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* header = child(root, "M633SupplementaryHeader");
    xmlNode* flight = child(header, "Flight");
    attribute(flight, "flightOriginDate", plan.departureArrival.flightOriginDate);
    attribute(flight, "scheduledTimeOfDeparture", plan.departureArrival.scheduledTimeOfDeparture);
    xmlNode* identification = child(flight, "FlightIdentification");
    child(identification, "FlightIdentifier", &plan.flightIdentifier);
    xmlNode* number = child(identification, "FlightNumber");
    attribute(number, "airlineIATACode", plan.airlineIataCode);
    // The number is what follows the airline code: with "LH" and "LH400" it is "400". Only the
    // length of the code counts, its letters are not compared. Without characters left after the
    // code the attribute is omitted, which also keeps substr within the text.
    if (plan.airlineIataCode.size() < plan.commercialFlightNumber.size()) {
        attribute(number, "number", plan.commercialFlightNumber.substr(plan.airlineIataCode.size()));
    }
    child(number, "CommercialFlightNumber", &plan.commercialFlightNumber);
    // Both airports get the same two children. The list holds pointers so that the airport records
    // are not copied.
    for (const auto& [name, airport] : {std::pair<const char*, const AirportData*>{"DepartureAirport", &plan.departureArrival.departureAirport},
                                        {"ArrivalAirport", &plan.departureArrival.arrivalAirport}}) {
        xmlNode* element = child(flight, name);
        child(element, "AirportICAOCode", &airport->airportIcaoCode);
        child(element, "AirportIATACode", &airport->airportIataCode);
    }
    xmlNode* aircraft = child(header, "Aircraft");
    attribute(aircraft, "aircraftRegistration", plan.aircraft.aircraftRegistration);
    xmlNode* model = child(aircraft, "AircraftModel");
    child(model, "AircraftICAOType", &plan.aircraft.aircraftIcaoType);
}

void A633Export::writeFlightPlanHeader(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* header = child(root, "FlightPlanHeader");
    const std::string factor = numberText(plan.performanceFactor);
    child(header, "PerformanceFactor", &factor);
    xmlNode* route = child(header, "RouteInformation");
    // Only unit code 0 has a text here. For other codes the empty unit makes writeValue leave the
    // attribute out.
    writeValue(numberText(plan.route.initialAltitude), plan.route.initialAltitudeUnit == 0 ? "ft/100" : "",
               child(route, "InitialAltitude"));
    // The inner call runs first, which nests CruiseProcedure, CostIndex and Value in the order in
    // which A633Parser::readCostIndex descends.
    writeValue(integerText(plan.costIndex), "", child(child(route, "CruiseProcedure"), "CostIndex"));
    child(route, "RouteDescription", &plan.route.routeDescription);
}

void A633Export::writeFuelHeader(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* header = child(root, "FuelHeader");
    // Each weight lies three levels deep, as name, EstimatedWeight and Value, because
    // A633Parser::estimatedValue looks it up by these same steps.
    writeValue(numberText(plan.tripFuel), plan.tripFuelUnit, child(child(header, "TripFuel"), "EstimatedWeight"));
    writeValue(numberText(plan.takeOffFuel), plan.takeOffFuelUnit, child(child(header, "TakeOffFuel"), "EstimatedWeight"));
    writeValue(numberText(plan.taxiFuel), plan.taxiFuelUnit, child(child(header, "TaxiFuel"), "EstimatedWeight"));
}

void A633Export::writeWeightHeader(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* header = child(root, "WeightHeader");
    writeValue(numberText(plan.zeroFuelWeight), plan.zeroFuelWeightUnit,
               child(child(header, "ZeroFuelWeight"), "EstimatedWeight"));
}

void A633Export::writeWaypoints(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* waypoints = child(root, "Waypoints");
    // Must be set before the loop, as writeWaypoint measures cumulated flight times from it.
    // Setting it at each export keeps the departure of an earlier plan out of this one.
    mScheduledDeparture = a633::isoDateTimeOrZero(plan.departureArrival.scheduledTimeOfDeparture);
    for (const FlightPlanWaypoint& waypoint : plan.waypoints) {
        writeWaypoint(waypoint, waypoints);
    }
}

void A633Export::writeFlightPlanSummary(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* summary = child(root, "FlightPlanSummary");
    // Times go out as the stored text. An empty one still produces its Value element, so the
    // parser finds the element and does not note the time as missing.
    writeValue(plan.outTime, "", child(child(summary, "OutTime"), "EstimatedTime"));
    writeValue(plan.inTime, "", child(child(summary, "InTime"), "EstimatedTime"));
    writeValue(plan.taxiOutTime, "", child(child(summary, "TaxiOutTime"), "EstimatedTime"));
}

void A633Export::writeAirportDataList(const TFlightPlanElements& plan, xmlNode* root) {
    xmlNode* list = child(root, "AirportDataList");
    writeAirportData(plan.departureArrival.departureAirport, "DepartureAirport", plan.departureRunway, list);
    writeAirportData(plan.departureArrival.arrivalAirport, "ArrivalAirport", plan.arrivalRunway, list);
}

xmlNode* A633Export::writeAirportData(const AirportData& airport, const std::string& function,
                                      const std::string& runway, xmlNode* parent) {
    xmlNode* data = child(parent, "AirportData");
    xmlNode* element = child(data, "Airport");
    if (!function.empty()) {
        // A633Parser::readRunwaysAndProcedures tells the departure entry from the arrival entry by
        // this attribute alone.
        attribute(element, "airportFunction", function);
    }
    child(element, "AirportICAOCode", &airport.airportIcaoCode);
    child(element, "AirportIATACode", &airport.airportIataCode);
    if (!runway.empty()) {
        child(data, "PlannedRunway", &runway);
    }
    return data;
}

xmlNode* A633Export::writeValue(const std::string& value, const std::string& unit, xmlNode* parent) {
    xmlNode* element = child(parent, "Value", &value);
    if (!unit.empty()) {
        attribute(element, "unit", unit);
    }
    // The Value element is handed back so that a caller can add further attributes, as
    // writeWaypoint does with the type of a track.
    return element;
}

xmlNode* A633Export::writeWaypoint(const FlightPlanWaypoint& waypoint, xmlNode* parent) {
    const WaypointGeometry& geometry = waypoint.geometry;
    xmlNode* element = child(parent, "Waypoint");
    attribute(element, "waypointName", waypoint.name);
    attribute(element, "waypointId", waypoint.identifier);
    xmlNode* coordinates = child(element, "Coordinates");
    attribute(coordinates, "latitude", arcSecondText(geometry.position.latitude));
    attribute(coordinates, "longitude", arcSecondText(geometry.position.longitude));
    child(element, "Airway", &geometry.airway);
    // The altitude is held in hundreds of feet, so 350 stands for 35,000 ft.
    writeValue(numberText(geometry.altitude), "ft/100", child(child(element, "Altitude"), "EstimatedAltitude"));
    writeValue(numberText(geometry.minimumSafeAltitude), geometry.minimumSafeAltitudeUnit,
               child(element, "MinimumSafeAltitude"));
    // Zero stands for "no Mach number" and is not written.
    if (geometry.estimatedMachNumber != 0.0) {
        writeValue(fixedText(geometry.estimatedMachNumber), "", child(child(element, "MachNumber"), "EstimatedMachNumber"));
    }
    if (!geometry.outboundTrackType.empty()) {
        xmlNode* value = writeValue(numberText(geometry.outboundTrack), geometry.outboundTrackUnit,
                                    child(child(element, "Tracks"), "OutboundTrack"));
        // The type sits on the Value element next to the unit, where A633Parser::readWaypoint
        // reads both.
        attribute(value, "type", geometry.outboundTrackType);
    }
    writeValue(numberText(geometry.remainingGroundDistance), geometry.remainingGroundDistanceUnit,
               child(element, "RemainingGroundDistance"));
    // A plan read with cumulated flight times gives them back: the time over the waypoint as a
    // duration from the scheduled departure.
    const std::int64_t over = a633::isoDateTimeOrZero(geometry.timeOverWaypoint);
    // Without a scheduled departure there is nothing to measure from, and a time before it would
    // give a negative duration; both cases write no cumulated time. With departure at 10:00 and
    // the waypoint at 11:30, the duration is one hour and a half.
    if (mScheduledDeparture != 0 && over >= mScheduledDeparture) {
        writeValue(formatIsoDuration(over - mScheduledDeparture), "",
                   child(child(element, "CumulatedFlightTime"), "EstimatedTime"));
    }
    // Written next to the cumulated time. The parser reads this element second, so the stored text
    // wins over the time it works out from the duration.
    if (!geometry.timeOverWaypoint.empty()) {
        writeValue(geometry.timeOverWaypoint, "", child(child(element, "TimeOverWaypoint"), "EstimatedTime"));
    }
    if (!geometry.remainingFlightTime.empty()) {
        writeValue(geometry.remainingFlightTime, "", child(child(element, "RemainingFlightTime"), "EstimatedTime"));
    }
    writeValue(numberText(geometry.fuelOnBoard), geometry.fuelOnBoardUnit,
               child(child(element, "FuelOnBoard"), "EstimatedWeight"));
    // Indexed directly by the function code of the waypoint. The empty first entry only fills
    // place 0, so a new code needs both an entry here and a wider range test below.
    static const char* const functions[] = {"", "Climb", "Cruise", "Descent", "TopOfClimb", "TopOfDescent"};
    if (waypoint.function >= 1 && waypoint.function <= 5) {
        writeFunction(functions[waypoint.function], element);
    } else if (waypoint.function != 0) {
        ZUZ_LOG(zuz::LOG_WARN, A633, "Unknown waypoint type, cannot export type " << waypoint.function);
    }
    if (waypoint.altitudeConstraintType != 0) {
        xmlNode* constraint = child(element, "AltitudeConstraint", &waypoint.altitudeConstraint);
        attribute(constraint, "type", constraintText(waypoint.altitudeConstraintType));
    }
    if (waypoint.speedConstraintType != 0) {
        xmlNode* constraint = child(element, "SpeedConstraint", &waypoint.speedConstraint);
        attribute(constraint, "type", constraintText(waypoint.speedConstraintType));
        // The parser keeps a speed constraint only when its speedType is "Mach", so without this
        // attribute the constraint would be lost on reading.
        attribute(constraint, "speedType", "Mach");
    }
    // Written only when set; the parser compares the text with "true" and takes a missing element
    // as false.
    if (waypoint.oddEvenRestriction) {
        const std::string yes = "true";
        child(element, "OddEvenRestriction", &yes);
    }
    return element;
}

xmlNode* A633Export::writeFunction(const std::string& function, xmlNode* parent) {
    return child(parent, "Function", &function);
}

}  // namespace zuz::fplparser
