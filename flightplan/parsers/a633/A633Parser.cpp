#include "flightplan/parsers/a633/A633Parser.h"

#include "flightplan/parsers/a633/A633Export.h"
#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/parsers/a633/Utf8Document.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/IsoDuration.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>

namespace zuz::fplparser {

using namespace a633;

namespace {

using zuz::modules::A633;

struct Measured {
    double value = 0.0;
    std::string unit;
};

/// The number and unit of the first `Value` in the element; nothing when either is missing.
bool valueOf(xmlNode* element, Measured& out) {
    xmlNode* value = findElement(element, "Value");
    if (value == nullptr) {
        return false;
    }
    out.value = numberOf(textOf(value));
    out.unit = attributeOf(value, "unit", "N/A");
    return true;
}

/// The text of `Value` in `EstimatedX` in the first `name` of the element.
xmlNode* estimatedValue(xmlNode* element, const char* name, const char* estimated) {
    xmlNode* outer = findElement(element, name);
    xmlNode* middle = outer == nullptr ? nullptr : findElement(outer, estimated);
    return middle == nullptr ? nullptr : findElement(middle, "Value");
}

bool hasNextElement(const xmlNode* element) {
    for (const xmlNode* next = element->next; next != nullptr; next = next->next) {
        if (next->type == XML_ELEMENT_NODE) {
            return true;
        }
    }
    return false;
}

/// "N4807.5" style: hemisphere letter, then degrees times 100 plus decimal minutes.
double degreesOfToken(const std::string& token) {
    if (token.size() < 2) {
        return 0.0;
    }
    const double x = numberOf(token.substr(1));
    if (!std::isfinite(x) || std::fabs(x) > 1.0e6) {
        return 0.0;
    }
    const double degrees = std::trunc(x / 100.0);
    const double minutes = x - 100.0 * degrees;
    const double result = degrees + minutes / 60.0;
    const char hemisphere = token.front();
    return hemisphere == 'S' || hemisphere == 's' || hemisphere == 'W' || hemisphere == 'w' ? -result : result;
}

double coordOf(xmlNode* element) {
    const double deg = numberOf(attributeOf(element, "deg", ""));
    const double min = numberOf(attributeOf(element, "min", ""));
    const double hundredths = numberOf(attributeOf(element, "hundredthMin", ""));
    return static_cast<float>(deg + (min + hundredths / 100.0) / 60.0);
}

void readPosition(xmlNode* waypoint, WaypointGeometry& geometry) {
    if (xmlNode* coordinates = findElement(waypoint, "Coordinates")) {
        const double latitude = static_cast<float>(numberOf(attributeOf(coordinates, "latitude", "")));
        const double longitude = static_cast<float>(numberOf(attributeOf(coordinates, "longitude", "")));
        std::istringstream tokens(textOf(coordinates));
        std::string first;
        std::string second;
        if (tokens >> first) {
            tokens >> second;
            geometry.position = LatLon(degreesOfToken(first), degreesOfToken(second));
        } else {
            geometry.position = LatLon(latitude / 3600.0, longitude / 3600.0);
        }
        geometry.positionValid = true;
        return;
    }
    if (xmlNode* coord = findElement(waypoint, "COORD")) {
        xmlNode* lat = findElement(coord, "LAT");
        xmlNode* lon = findElement(coord, "LONG");
        geometry.position = LatLon(lat == nullptr ? 0.0 : coordOf(lat), lon == nullptr ? 0.0 : coordOf(lon));
        geometry.positionValid = true;
        return;
    }
    geometry.positionValid = false;
}

}  // namespace

A633Parser::A633Parser() { xmlInitParser(); }

int A633Parser::ParseText(const std::string& text, TFlightPlanElements& record) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::ParseText - xmlReadMemory failed");
        return 0;
    }
    const auto refuse = [](const std::string& refusal) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::ParseText - the document is refused: " << refusal);
        return 0;
    };
    // The look and libxml2 must see the same characters: both get this one UTF-8 text.
    const Utf8Document decoded = Utf8Document::decode(text);
    if (!decoded.refusal().empty()) {
        return refuse(decoded.refusal());
    }
    const std::string_view utf8 = decoded.text();
    if (const std::string refusal = XmlMarkupLimit::refusal(utf8); !refusal.empty()) {
        return refuse(refusal);
    }
    // No network, no entity expansion, no external DTD: the document comes from outside. The
    // encoding is fixed, so that no declaration inside the text changes how it is read.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC),
        &xmlFreeDoc);
    if (document == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::ParseText - xmlReadMemory failed");
        return 0;
    }
    // Whatever the look saw: a declared entity is expanded again at every attribute read.
    if (declaresDtd(document.get())) {
        return refuse("the document declares its own DTD");
    }
    return readPlan(xmlDocGetRootElement(document.get()), record) ? -1 : 0;
}

bool A633Parser::WriteText(const TFlightPlanElements& record, std::string& text) {
    A633Export writer;
    return writer.Export(record, text);
}

bool A633Parser::readPlan(xmlNode* root, TFlightPlanElements& record) {
    record.sequenceNumber = mPlanCount++;
    mMissing.clear();
    mAirportCount = 0;
    mWaypointCount = 0;

    xmlNode* current = findElement(root, "FlightPlan");
    if (current == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element FlightPlan.");
        return false;
    }
    record.flightPlanId = attributeOf(current, "flightPlanId", "");

    xmlNode* header = findElement(root, "M633Header");
    record.versionNumber = header == nullptr ? 0 : integerOf(attributeOf(header, "versionNumber", "N/A"), "versionNumber");

    xmlNode* supplementary = findElement(root, "M633SupplementaryHeader");
    if (supplementary == nullptr) {
        supplementary = findElement(root, "M633SuppHeader");
    }
    if (supplementary == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element M633SupplementaryHeader.");
        return false;
    }

    current = findElement(supplementary, "Aircraft");
    if (current != nullptr) {
        record.aircraft.aircraftRegistration = attributeOf(current, "aircraftRegistration", "");
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element Aircraft.");
        record.aircraft.aircraftRegistration = "N/A";
    }
    if (record.aircraft.aircraftRegistration.empty() || record.aircraft.aircraftRegistration == "N/A") {
        noteMissing("Cannot find aircraft registration.");
    }
    record.aircraft.aircraftIcaoType = textOf(findElement(supplementary, "AircraftICAOType"));
    record.flightIdentifier = textOf(findElement(supplementary, "FlightIdentifier"));
    record.airlineIataCode = attributeOf(findElement(supplementary, "FlightNumber"), "airlineIATACode", "");
    if (record.airlineIataCode.empty()) {
        noteMissing("Cannot find flight number.");
    }
    current = findElement(supplementary, "Flight");
    record.departureArrival.flightOriginDate = attributeOf(current, "flightOriginDate", "");
    record.departureArrival.scheduledTimeOfDeparture = attributeOf(current, "scheduledTimeOfDeparture", "");
    mScheduledDeparture = isoDateTimeOrZero(record.departureArrival.scheduledTimeOfDeparture);

    current = findElement(root, "DepartureAirport");
    record.departureArrival.departureAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    if (current == nullptr || record.departureArrival.departureAirport.airportIcaoCode.empty()) {
        noteMissing("Cannot find departure airport ICAO.");
    }
    current = findElement(root, "ArrivalAirport");
    if (current == nullptr) {
        current = findElement(root, "DestinationAirport");
    }
    record.departureArrival.arrivalAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    if (current == nullptr || record.departureArrival.arrivalAirport.airportIcaoCode.empty()) {
        noteMissing("Cannot find arrival airport ICAO.");
    }

    if (xmlNode* planHeader = findElement(root, "FlightPlanHeader")) {
        Measured initial;
        if (xmlNode* altitude = findElement(planHeader, "InitialAltitude"); altitude != nullptr && valueOf(altitude, initial)) {
            record.route.initialAltitude = altitudeToHundredsOfFeet(initial.value, initial.unit);
        }
    } else {
        record.route.initialAltitude = 0.0;
    }

    xmlNode* contingency = findElement(root, "ContingencyPolicy");
    xmlNode* enroute = contingency == nullptr ? nullptr : findElement(contingency, "EnrouteAlternateAirport");
    record.enrouteAlternateAirport = enroute == nullptr ? noAirport : readAirport(enroute, record.flightPlanId);

    if (xmlNode* waypoints = findElement(root, "Waypoints")) {
        readWaypoints(waypoints, record.waypoints, record.flightPlanId);
    }
    if (xmlNode* summary = findElement(root, "FlightPlanSummary")) {
        readSummary(summary, record);
    }
    current = findElement(root, "SuitableAirport");
    record.suitableAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    current = findElement(root, "AdequateAirport");
    record.adequateAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);

    if (xmlNode* alternate = findElement(root, "AlternateRoute")) {
        if (xmlNode* waypoints = findElement(alternate, "Waypoints")) {
            readWaypoints(waypoints, record.alternateRoute, record.flightPlanId);
        }
    }
    current = findElement(root, "ContingencySavingHeader");
    record.contingencyAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    record.commercialFlightNumber = textOf(findElement(root, "CommercialFlightNumber"));

    if (xmlNode* list = findElement(root, "AirportDataList")) {
        readRunwaysAndProcedures(list, record);
    } else {
        record.departureRunway.clear();
        record.arrivalRunway.clear();
        record.departureProcedure.clear();
        record.arrivalProcedure.clear();
    }

    if (xmlNode* value = estimatedValue(root, "InTime", "EstimatedTime")) {
        record.inTime = textOf(value);
    } else {
        noteMissing("Cannot find inTime.");
    }
    if (xmlNode* value = estimatedValue(root, "OutTime", "EstimatedTime")) {
        record.outTime = textOf(value);
    } else {
        noteMissing("Cannot find outTime.");
    }
    if (xmlNode* value = estimatedValue(root, "TaxiOutTime", "EstimatedTime")) {
        record.taxiOutTime = textOf(value);
    }
    if (xmlNode* value = estimatedValue(root, "TripFuel", "EstimatedWeight")) {
        record.tripFuel = numberOf(textOf(value));
        record.tripFuelUnit = attributeOf(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find trip fuel weight, setting to 0.");
        record.tripFuel = 0.0;
        record.tripFuelUnit = "N/A";
    }
    if (xmlNode* value = estimatedValue(root, "ZeroFuelWeight", "EstimatedWeight")) {
        record.zeroFuelWeight = numberOf(textOf(value));
        record.zeroFuelWeightUnit = attributeOf(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find zero fuel weight.");
    }
    if (xmlNode* value = estimatedValue(root, "TakeOffFuel", "EstimatedWeight")) {
        record.takeOffFuel = numberOf(textOf(value));
        record.takeOffFuelUnit = attributeOf(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find takeoff fuel.");
    }
    if (xmlNode* value = estimatedValue(root, "TaxiFuel", "EstimatedWeight")) {
        record.taxiFuel = numberOf(textOf(value));
        record.taxiFuelUnit = attributeOf(value, "unit", "N/A");
    }

    if (!readCostIndex(root, record)) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing: Cannot parse cost index");
    }
    if (xmlNode* factor = findElement(root, "PerformanceFactor")) {
        record.performanceFactor = numberOf(textOf(factor));
    } else {
        noteMissing("Cannot find performance factor.");
    }
    if (xmlNode* description = findElement(root, "RouteDescription")) {
        record.route.routeDescription = textOf(description);
    }
    // One line per plan: a ground service sends plans all day, and what they lack is the same every time.
    if (mMissing.empty()) {
        ZUZ_LOG(zuz::LOG_DEBG, A633, "Parsing A633 XML Flight Plan done.");
    } else {
        std::ostringstream line;
        line << "Parsing A633 XML Flight Plan done. Parsing missing:";
        for (const auto& [what, times] : mMissing) {
            line << " " << what;
            if (times > 1) {
                line << " (" << times << " times)";
            }
        }
        ZUZ_LOG(zuz::LOG_INFO, A633, line.str());
    }
    return true;
}

void A633Parser::noteMissing(const std::string& what) {
    const auto known = std::ranges::find_if(mMissing, [&what](const auto& entry) { return entry.first == what; });
    if (known != mMissing.end()) {
        ++known->second;
    } else {
        mMissing.emplace_back(what, 1);
    }
}

AirportData A633Parser::readAirport(xmlNode* element, const std::string& flightPlanId) {
    AirportData airport;
    airport.index = mAirportCount++;
    airport.airportName = attributeOf(element, "airportName", "N/A");
    airport.airportFunction = attributeOf(element, "airportFunction", "N/A");
    xmlNode* icao = findElement(element, "AirportICAOCode");
    airport.airportIcaoCode = textOf(icao != nullptr ? icao : findElement(element, "ICAOCd"));
    xmlNode* iata = findElement(element, "AirportIATACode");
    airport.airportIataCode = textOf(iata != nullptr ? iata : findElement(element, "IATACd"));
    airport.airportExtraText = flightPlanId;
    return airport;
}

void A633Parser::readRunwaysAndProcedures(xmlNode* list, TFlightPlanElements& record) {
    for (xmlNode* child = list->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        xmlNode* airport = findElement(child, "Airport");
        if (airport == nullptr) {
            continue;
        }
        const std::string function = attributeOf(airport, "airportFunction", "N/A");
        const std::string runway = textOf(findElement(child, "PlannedRunway"));
        const std::string procedure = textOf(findElement(child, "TerminalProcedure"));
        if (function == "DepartureAirport") {
            record.departureRunway = runway;
            record.departureProcedure = procedure;
        } else if (function == "ArrivalAirport") {
            record.arrivalRunway = runway;
            record.arrivalProcedure = procedure;
        }
    }
}

void A633Parser::readSummary(xmlNode* summary, TFlightPlanElements& record) {
    if (xmlNode* arrival = findElement(summary, "ScheduledTimeOfArrival")) {
        record.summaryTimes.scheduledTimeOfArrival = textOf(arrival);
    }
    if (xmlNode* value = estimatedValue(summary, "OutTime", "EstimatedTime")) {
        record.summaryTimes.estimatedOutTime = textOf(value);
    }
    if (xmlNode* value = estimatedValue(summary, "InTime", "EstimatedTime")) {
        record.summaryTimes.estimatedInTime = textOf(value);
    }
}

bool A633Parser::readCostIndex(xmlNode* root, TFlightPlanElements& record) {
    if (root == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - rootElement is null");
        return false;
    }
    xmlNode* procedure = findElement(root, "CruiseProcedure");
    if (procedure == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - Cannot find the 'CruiseProcedure'");
        return false;
    }
    xmlNode* costIndex = findElement(procedure, "CostIndex");
    if (costIndex == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - Cannot find the 'CostIndex'");
        return false;
    }
    xmlNode* value = findElement(costIndex, "Value");
    if (value == nullptr) {
        return false;
    }
    record.costIndex = integerOf(textOf(value), "cost index");
    return true;
}

void A633Parser::readWaypoints(xmlNode* waypoints, std::vector<FlightPlanWaypoint>& out,
                               const std::string& flightPlanId) {
    for (xmlNode* child = waypoints->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(child->name)) != "Waypoint") {
            continue;
        }
        FlightPlanWaypoint waypoint = readWaypoint(child);
        if (waypoint.identifier == "BOD" && !waypoint.geometry.positionValid) {
            continue;
        }
        waypoint.waypointText3 = flightPlanId;
        out.push_back(std::move(waypoint));
    }
}

FlightPlanWaypoint A633Parser::readWaypoint(xmlNode* element) {
    FlightPlanWaypoint waypoint;
    WaypointGeometry& geometry = waypoint.geometry;
    waypoint.waypointText1 = std::to_string(mWaypointCount++);
    waypoint.identifier = attributeOf(element, "waypointId", "N/A");
    if (waypoint.identifier == "N/A") {
        noteMissing("Waypoint ID is not presented.");
    }
    waypoint.name = attributeOf(element, "waypointName", "N/A");
    if (waypoint.name == "N/A") {
        noteMissing("Waypoint name is not presented.");
    }
    waypoint.countryIcaoCode = attributeOf(element, "countryICAOCode", "N/A");
    waypoint.longName = attributeOf(element, "waypointLongName", "N/A");
    if (waypoint.name.empty() || waypoint.name == "N/A") {
        if (xmlNode* wpt = findElement(element, "WPT")) {
            waypoint.name = textOf(wpt);
            waypoint.identifier = waypoint.name;
        }
    }
    if (xmlNode* function = findElement(element, "Function")) {
        waypoint.function = functionOf(textOf(function));
    }
    if (xmlNode* constraint = findElement(element, "AltitudeConstraint")) {
        waypoint.altitudeConstraintType = constraintTypeOf(attributeOf(constraint, "type", ""));
        waypoint.altitudeConstraint = textOf(constraint);
    }
    if (xmlNode* constraint = findElement(element, "SpeedConstraint");
        constraint != nullptr && attributeOf(constraint, "speedType", "") == "Mach") {
        waypoint.speedConstraintType = constraintTypeOf(attributeOf(constraint, "type", ""));
        waypoint.speedConstraint = textOf(constraint);
    }
    waypoint.oddEvenRestriction = textOf(findElement(element, "OddEvenRestriction")) == "true";
    readPosition(element, geometry);

    Measured measured;
    xmlNode* altitude = findElement(element, "Altitude");
    if (altitude == nullptr) {
        altitude = findElement(element, "Tropopause");
    }
    if (altitude != nullptr && valueOf(altitude, measured)) {
        geometry.altitude = altitudeToHundredsOfFeet(measured.value, measured.unit);
    }
    geometry.texts = WaypointGeometryTexts{"N/A", "N/A", "N/A"};

    if (xmlNode* airway = findElement(element, "Airway")) {
        const std::string type = attributeOf(airway, "type", "N/A");
        if (type.empty() || type == "Airway" || type == "N/A") {
            geometry.airway = textOf(airway);
        }
    }
    // The cumulated flight time is a duration from the scheduled departure; some producers
    // write a time over the waypoint there instead, which is taken as it is.
    if (xmlNode* value = estimatedValue(element, "CumulatedFlightTime", "EstimatedTime")) {
        const std::string text = textOf(value);
        const std::optional<std::int64_t> elapsed = parseIsoDuration(text);
        if (!elapsed) {
            if (isoDateTimeOrZero(text) != 0) {
                geometry.timeOverWaypoint = text;
            } else {
                ZUZ_LOG(zuz::LOG_WARN, A633, "Parsing: Cumulated flight time " << text << " is no duration.");
            }
        } else if (mScheduledDeparture != 0) {
            geometry.timeOverWaypoint = isoDateTimeText(mScheduledDeparture + *elapsed);
        } else {
            ZUZ_LOG(zuz::LOG_INFO, A633,
                    "Parsing missing: Cannot find scheduled departure for cumulated flight time.");
        }
    }
    if (xmlNode* value = estimatedValue(element, "TimeOverWaypoint", "EstimatedTime")) {
        geometry.timeOverWaypoint = textOf(value);
    }
    const bool notLast = hasNextElement(element);
    xmlNode* distance = findElement(element, "RemainingGroundDistance");
    if (distance != nullptr && valueOf(distance, measured)) {
        geometry.remainingGroundDistance = measured.value;
        if (!measured.unit.empty() && measured.unit != "N/A") {
            geometry.remainingGroundDistanceUnit = measured.unit;
        }
    } else if (notLast) {
        noteMissing("Remaining ground distance at waypoint is not presented.");
    }
    geometry.estimatedAltitudeUnit = "ft/100";
    if (xmlNode* estimated = findElement(element, "EstimatedAltitude"); estimated != nullptr && valueOf(estimated, measured)) {
        geometry.estimatedAltitude = measured.value;
        geometry.estimatedAltitudeUnit = measured.unit;
    }
    geometry.minimumSafeAltitudeUnit = "ft/1000";
    if (xmlNode* minimum = findElement(element, "MinimumSafeAltitude"); minimum != nullptr && valueOf(minimum, measured)) {
        geometry.minimumSafeAltitude = measured.value;
        geometry.minimumSafeAltitudeUnit = measured.unit;
    }
    if (xmlNode* mach = findElement(element, "EstimatedMachNumber"); mach != nullptr && valueOf(mach, measured)) {
        geometry.estimatedMachNumber = measured.value;
    }
    if (xmlNode* speed = findElement(element, "TrueAirSpeed"); speed != nullptr && valueOf(speed, measured)) {
        geometry.trueAirSpeed = speedToKnots(measured.value, measured.unit);
    }
    geometry.fuelOnBoardUnit = "t";
    if (xmlNode* fuel = findElement(element, "FuelOnBoard"); fuel != nullptr && valueOf(fuel, measured)) {
        geometry.fuelOnBoard = measured.value;
        geometry.fuelOnBoardUnit = measured.unit;
    } else if (notLast) {
        noteMissing("Fuel on board at waypoint is not presented.");
    }
    if (xmlNode* remaining = findElement(element, "RemainingFlightTime")) {
        if (xmlNode* value = findElement(remaining, "Value")) {
            geometry.remainingFlightTime = textOf(value);
        }
    }
    if (xmlNode* track = findElement(element, "OutboundTrack")) {
        if (xmlNode* value = findElement(track, "Value")) {
            geometry.outboundTrack = numberOf(textOf(value));
            geometry.outboundTrackUnit = attributeOf(value, "unit", "N/A");
            geometry.outboundTrackType = attributeOf(value, "type", "N/A");
        }
    }
    return waypoint;
}

}  // namespace zuz::fplparser
