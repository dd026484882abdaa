/*
 * Turns the text of an ARINC 633 document into a flight-plan record, and leaves the opposite
 * direction to A633Export. ParseText decodes the text, checks it before and after the XML tree is
 * built, indexes the tree and lets readPlan fill the record section by section. Elements are
 * looked up through find, and their texts are taken through mKept, which remembers when one was
 * too long. The counters, the list of missing items and the scheduled departure are members that
 * readPlan sets anew for each plan. The departure has to be read before the waypoints, whose
 * flight times are added to it.
 */
#include "flightplan/parsers/a633/A633Parser.h"

#include "flightplan/parsers/a633/A633Export.h"
#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/parsers/a633/KeptText.h"
#include "flightplan/parsers/a633/Utf8Document.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "flightplan/parsers/a633/XmlTree.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/IsoDuration.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace zuz::fplparser {

using namespace a633;

namespace {

using zuz::modules::A633;

/// Points the parser at the index of the document being read, for as long as it is read.
class IndexInUse {
public:
    IndexInUse(const ElementIndex*& slot, const ElementIndex& index) : mSlot(slot) { mSlot = &index; }
    // Clearing the slot on every way out of the scope keeps find from using an index that no
    // longer exists.
    ~IndexInUse() { mSlot = nullptr; }
    IndexInUse(const IndexInUse&) = delete;
    IndexInUse& operator=(const IndexInUse&) = delete;

private:
    const ElementIndex*& mSlot;
};

// White space and comments between elements are nodes too, so the next node alone proves nothing.
// Any later sibling element counts, whatever its name.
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
    // Bounds the number before it is taken apart: what is not finite or far beyond any coordinate
    // becomes 0.
    if (!std::isfinite(x) || std::fabs(x) > 1.0e6) {
        return 0.0;
    }
    // For "N4807.5" x is 4807.5, which gives 48 degrees and 7.5 minutes, hence 48 + 7.5 / 60 =
    // 48.125. With "S" in front the result is -48.125.
    const double degrees = std::trunc(x / 100.0);
    const double minutes = x - 100.0 * degrees;
    const double result = degrees + minutes / 60.0;
    const char hemisphere = token.front();
    return hemisphere == 'S' || hemisphere == 's' || hemisphere == 'W' || hemisphere == 'w' ? -result : result;
}

}  // namespace

A633Parser::A633Parser() {
    // Sets up the global state of libxml2, which should happen before several threads parse.
    // Repeated calls do no harm, so each parser may make one.
    xmlInitParser();
}

xmlNode* A633Parser::find(xmlNode* element, const char* name) const {
    // The index is set only while ParseText reads a document; at other times the tree itself is
    // searched.
    return mIndex != nullptr ? mIndex->find(element, name) : findElement(element, name);
}

/// The number and unit of the first `Value` in the element; nothing when either is missing.
bool A633Parser::valueOf(xmlNode* element, Measured& out) {
    xmlNode* value = find(element, "Value");
    if (value == nullptr) {
        // The output is left untouched here, so a caller may use it only after a true result.
        return false;
    }
    out.value = numberOf(mKept.text(value));
    // A Value without a unit still counts as read, with "N/A" as its unit.
    out.unit = mKept.attribute(value, "unit", "N/A");
    return true;
}

/// `Value` in `estimated` in the first `name` of the element.
xmlNode* A633Parser::estimatedValue(xmlNode* element, const char* name, const char* estimated) const {
    // Going down level by level ties the Value to the named element; a search for "Value" alone
    // would return the first one of the whole section.
    xmlNode* outer = find(element, name);
    xmlNode* middle = outer == nullptr ? nullptr : find(outer, estimated);
    return middle == nullptr ? nullptr : find(middle, "Value");
}

double A633Parser::coordOf(xmlNode* element) {
    const double deg = numberOf(mKept.attribute(element, "deg", ""));
    const double min = numberOf(mKept.attribute(element, "min", ""));
    const double hundredths = numberOf(mKept.attribute(element, "hundredthMin", ""));
    // 48 degrees, 7 minutes and 50 hundredths give 48 + (7 + 0.5) / 60 = 48.125. The cast to float
    // rounds the result to about seven significant digits.
    return static_cast<float>(deg + (min + hundredths / 100.0) / 60.0);
}

void A633Parser::readPosition(xmlNode* waypoint, WaypointGeometry& geometry) {
    // Three notations are tried in turn: the text in Coordinates, then its attributes, then a
    // COORD element. When none is there the position is marked invalid, which readWaypoints uses
    // to drop some points.
    if (xmlNode* coordinates = find(waypoint, "Coordinates")) {
        const double latitude = static_cast<float>(numberOf(mKept.attribute(coordinates, "latitude", "")));
        const double longitude = static_cast<float>(numberOf(mKept.attribute(coordinates, "longitude", "")));
        std::istringstream tokens(mKept.text(coordinates));
        std::string first;
        std::string second;
        // A text inside the element takes precedence over the attributes: "N4807.5 E01130.0" gives
        // 48.125 and 11.5. When the second token is missing, degreesOfToken receives an empty text
        // and the longitude is 0.
        if (tokens >> first) {
            tokens >> second;
            geometry.position = LatLon(degreesOfToken(first), degreesOfToken(second));
        } else {
            // The attributes are arc seconds, as A633Export writes them: 173250 / 3600 gives
            // 48.125. Whole arc seconds up to 648000, which is 180 degrees, fit a float exactly.
            geometry.position = LatLon(latitude / 3600.0, longitude / 3600.0);
        }
        geometry.positionValid = true;
        return;
    }
    if (xmlNode* coord = find(waypoint, "COORD")) {
        xmlNode* lat = find(coord, "LAT");
        xmlNode* lon = find(coord, "LONG");
        geometry.position = LatLon(lat == nullptr ? 0.0 : coordOf(lat), lon == nullptr ? 0.0 : coordOf(lon));
        geometry.positionValid = true;
        return;
    }
    geometry.positionValid = false;
}

int A633Parser::ParseText(const std::string& text, TFlightPlanElements& record) {
    // libxml2 takes the size of a text in memory as an int, so a longer text cannot be handed
    // over.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::ParseText - xmlReadMemory failed");
        return 0;
    }
    // Logs the reason and returns 0, the result of ParseText for a plan that was not read, so that
    // a check can end with a single return.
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
    // Runs before the tree is built, so a refused text never reaches libxml2.
    if (const std::string refusal = XmlMarkupLimit::refusal(utf8); !refusal.empty()) {
        return refuse(refusal);
    }
    const XmlTree document = readXmlTree(utf8);
    if (document == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::ParseText - xmlReadMemory failed");
        return 0;
    }
    // Whatever the look saw: a declared entity is expanded again at every attribute read.
    if (declaresDtd(document.get())) {
        return refuse("the document declares its own DTD");
    }
    const ElementIndex index(document.get(), kNamesLookedFor);
    // Declared after the index and therefore destroyed before it, so mIndex never points at a dead
    // index. Swapping the two lines would break that.
    const IndexInUse inUse(mIndex, index);
    const bool read = readPlan(xmlDocGetRootElement(document.get()), record);
    // Checked whatever readPlan returned, because by then it may have filled much of the record;
    // the record is emptied so that no part of a refused plan stays behind.
    if (!mKept.overlong().empty()) {
        record = TFlightPlanElements();
        return refuse(mKept.overlong());
    }
    // -1 reports success and 0 failure, so a caller must not test for a positive number.
    return read ? -1 : 0;
}

bool A633Parser::WriteText(const TFlightPlanElements& record, std::string& text) {
    A633Export writer;
    return writer.Export(record, text);
}

bool A633Parser::readPlan(xmlNode* root, TFlightPlanElements& record) {
    // Runs on through the life of the parser and also counts plans that fail below, while the
    // state that follows starts afresh with each plan.
    record.sequenceNumber = mPlanCount++;
    mMissing.clear();
    mKept.clear();
    mUnreadDuration.clear();
    mUnreadDurations = 0;
    mAirportCount = 0;
    mWaypointCount = 0;

    // In documents of A633Export the root is itself the FlightPlan element, so the lookup has to
    // cover the element it starts from and not only those below it.
    xmlNode* current = find(root, "FlightPlan");
    if (current == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element FlightPlan.");
        return false;
    }
    record.flightPlanId = mKept.attribute(current, "flightPlanId", "");
    // Tested at once and not only at the end, because this text is passed on to each airport and
    // waypoint of the plan.
    if (!mKept.overlong().empty()) {
        return false;
    }

    xmlNode* header = find(root, "M633Header");
    record.versionNumber =
        header == nullptr ? 0 : integerOf(mKept.attribute(header, "versionNumber", "N/A"), "versionNumber");

    xmlNode* supplementary = find(root, "M633SupplementaryHeader");
    // Two names are accepted for this header. It is required, since the aircraft, the flight
    // number and the scheduled departure are all looked up inside it.
    if (supplementary == nullptr) {
        supplementary = find(root, "M633SuppHeader");
    }
    if (supplementary == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element M633SupplementaryHeader.");
        return false;
    }

    current = find(supplementary, "Aircraft");
    if (current != nullptr) {
        record.aircraft.aircraftRegistration = mKept.attribute(current, "aircraftRegistration", "");
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing Error: Cannot find element Aircraft.");
        record.aircraft.aircraftRegistration = "N/A";
    }
    // Covers a missing element as well as an attribute that is missing or empty. The plan is still
    // read, and the gap only shows up in the closing log line.
    if (record.aircraft.aircraftRegistration.empty() || record.aircraft.aircraftRegistration == "N/A") {
        noteMissing("Cannot find aircraft registration.");
    }
    record.aircraft.aircraftIcaoType = mKept.text(find(supplementary, "AircraftICAOType"));
    record.flightIdentifier = mKept.text(find(supplementary, "FlightIdentifier"));
    record.airlineIataCode = mKept.attribute(find(supplementary, "FlightNumber"), "airlineIATACode", "");
    if (record.airlineIataCode.empty()) {
        noteMissing("Cannot find flight number.");
    }
    current = find(supplementary, "Flight");
    record.departureArrival.flightOriginDate = mKept.attribute(current, "flightOriginDate", "");
    record.departureArrival.scheduledTimeOfDeparture = mKept.attribute(current, "scheduledTimeOfDeparture", "");
    // Has to come before readWaypoints, which adds cumulated flight times to it. At 0 no time over
    // a waypoint can be worked out from them.
    mScheduledDeparture = isoDateTimeOrZero(record.departureArrival.scheduledTimeOfDeparture);

    current = find(root, "DepartureAirport");
    record.departureArrival.departureAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    // An airport without an ICAO code is noted as missing too, yet its other fields stay in the
    // record.
    if (current == nullptr || record.departureArrival.departureAirport.airportIcaoCode.empty()) {
        noteMissing("Cannot find departure airport ICAO.");
    }
    current = find(root, "ArrivalAirport");
    if (current == nullptr) {
        current = find(root, "DestinationAirport");
    }
    record.departureArrival.arrivalAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    if (current == nullptr || record.departureArrival.arrivalAirport.airportIcaoCode.empty()) {
        noteMissing("Cannot find arrival airport ICAO.");
    }

    if (xmlNode* planHeader = find(root, "FlightPlanHeader")) {
        Measured initial;
        if (xmlNode* altitude = find(planHeader, "InitialAltitude");
            altitude != nullptr && valueOf(altitude, initial)) {
            // Stored in hundreds of feet whatever the unit in the document. A header without this
            // value leaves the field as it was, while a missing header sets it to 0.
            record.route.initialAltitude = altitudeToHundredsOfFeet(initial.value, initial.unit);
        }
    } else {
        record.route.initialAltitude = 0.0;
    }

    xmlNode* contingency = find(root, "ContingencyPolicy");
    // Looked up only inside the policy, so an element of the same name elsewhere in the plan is
    // not taken for it.
    xmlNode* enroute = contingency == nullptr ? nullptr : find(contingency, "EnrouteAlternateAirport");
    record.enrouteAlternateAirport = enroute == nullptr ? noAirport : readAirport(enroute, record.flightPlanId);

    if (xmlNode* waypoints = find(root, "Waypoints")) {
        readWaypoints(waypoints, record.waypoints, record.flightPlanId);
    }
    if (xmlNode* summary = find(root, "FlightPlanSummary")) {
        readSummary(summary, record);
    }
    current = find(root, "SuitableAirport");
    record.suitableAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    current = find(root, "AdequateAirport");
    record.adequateAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);

    if (xmlNode* alternate = find(root, "AlternateRoute")) {
        // The search starts at AlternateRoute, since one from the root could return the waypoints
        // of the main route. Waypoint numbers go on from those of the main route.
        if (xmlNode* waypoints = find(alternate, "Waypoints")) {
            readWaypoints(waypoints, record.alternateRoute, record.flightPlanId);
        }
    }
    current = find(root, "ContingencySavingHeader");
    record.contingencyAirport = current == nullptr ? noAirport : readAirport(current, record.flightPlanId);
    record.commercialFlightNumber = mKept.text(find(root, "CommercialFlightNumber"));

    if (xmlNode* list = find(root, "AirportDataList")) {
        readRunwaysAndProcedures(list, record);
    } else {
        // Clearing keeps the runways and procedures of an earlier plan out of a record that is
        // used again.
        record.departureRunway.clear();
        record.arrivalRunway.clear();
        record.departureProcedure.clear();
        record.arrivalProcedure.clear();
    }

    // Searched from the root, so the first InTime of the document counts wherever it stands.
    // readSummary looks only inside the summary and keeps its result in separate fields.
    if (xmlNode* value = estimatedValue(root, "InTime", "EstimatedTime")) {
        record.inTime = mKept.text(value);
    } else {
        noteMissing("Cannot find inTime.");
    }
    if (xmlNode* value = estimatedValue(root, "OutTime", "EstimatedTime")) {
        record.outTime = mKept.text(value);
    } else {
        noteMissing("Cannot find outTime.");
    }
    if (xmlNode* value = estimatedValue(root, "TaxiOutTime", "EstimatedTime")) {
        record.taxiOutTime = mKept.text(value);
    }
    if (xmlNode* value = estimatedValue(root, "TripFuel", "EstimatedWeight")) {
        record.tripFuel = numberOf(mKept.text(value));
        record.tripFuelUnit = mKept.attribute(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find trip fuel weight, setting to 0.");
        // Trip fuel is reset when it is missing; the other weights keep what the record held
        // before.
        record.tripFuel = 0.0;
        record.tripFuelUnit = "N/A";
    }
    if (xmlNode* value = estimatedValue(root, "ZeroFuelWeight", "EstimatedWeight")) {
        record.zeroFuelWeight = numberOf(mKept.text(value));
        record.zeroFuelWeightUnit = mKept.attribute(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find zero fuel weight.");
    }
    if (xmlNode* value = estimatedValue(root, "TakeOffFuel", "EstimatedWeight")) {
        record.takeOffFuel = numberOf(mKept.text(value));
        record.takeOffFuelUnit = mKept.attribute(value, "unit", "N/A");
    } else {
        noteMissing("Cannot find takeoff fuel.");
    }
    // Like the taxi-out time above, taxi fuel may be missing without a note.
    if (xmlNode* value = estimatedValue(root, "TaxiFuel", "EstimatedWeight")) {
        record.taxiFuel = numberOf(mKept.text(value));
        record.taxiFuelUnit = mKept.attribute(value, "unit", "N/A");
    }

    // A plan without a cost index is still read. readCostIndex leaves the field unchanged when it
    // fails.
    if (!readCostIndex(root, record)) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "Parsing: Cannot parse cost index");
    }
    if (xmlNode* factor = find(root, "PerformanceFactor")) {
        record.performanceFactor = numberOf(mKept.text(factor));
    } else {
        noteMissing("Cannot find performance factor.");
    }
    if (xmlNode* description = find(root, "RouteDescription")) {
        // The route description has a length limit of its own, passed here in place of the default
        // one.
        record.route.routeDescription = mKept.text(description, KeptText::kMaxRouteDescriptionBytes);
    }
    // One check covers the texts read since the plan identifier. It stands before the log lines
    // below, so a refused plan is not reported as done.
    if (!mKept.overlong().empty()) {
        return false;
    }
    // Once for the plan, as what it lacks: a route of such times once logged a line at each waypoint.
    if (mUnreadDurations > 0) {
        // Names the first unreadable text and adds a count only when there were more: three of
        // them give " (3 times)", a single one gives nothing.
        const std::string times = mUnreadDurations > 1 ? " (" + std::to_string(mUnreadDurations) + " times)" : "";
        ZUZ_LOG(zuz::LOG_WARN, A633,
                "Parsing: Cumulated flight time " << mUnreadDuration << " is no duration." << times);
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
    // Counts repeats instead of storing them, so a gap found at hundreds of waypoints takes one
    // entry, and entries keep the order in which they first came up. The linear search is cheap
    // because callers pass fixed sentences, never text from the plan.
    const auto known = std::ranges::find_if(mMissing, [&what](const auto& entry) { return entry.first == what; });
    if (known != mMissing.end()) {
        ++known->second;
    } else {
        mMissing.emplace_back(what, 1);
    }
}

AirportData A633Parser::readAirport(xmlNode* element, const std::string& flightPlanId) {
    AirportData airport;
    // Numbers the airports of one plan from 0 in the order in which they are read, not in the
    // order of the document.
    airport.index = mAirportCount++;
    airport.airportName = mKept.attribute(element, "airportName", "N/A");
    airport.airportFunction = mKept.attribute(element, "airportFunction", "N/A");
    xmlNode* icao = find(element, "AirportICAOCode");
    // Two spellings of the code elements are accepted, and the long one wins when both are
    // present.
    airport.airportIcaoCode = mKept.text(icao != nullptr ? icao : find(element, "ICAOCd"));
    xmlNode* iata = find(element, "AirportIATACode");
    airport.airportIataCode = mKept.text(iata != nullptr ? iata : find(element, "IATACd"));
    airport.airportExtraText = flightPlanId;
    return airport;
}

void A633Parser::readRunwaysAndProcedures(xmlNode* list, TFlightPlanElements& record) {
    // Only direct children are entries of the list. Text nodes between them are skipped, and so
    // are elements without an Airport inside.
    for (xmlNode* child = list->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        xmlNode* airport = find(child, "Airport");
        if (airport == nullptr) {
            continue;
        }
        const std::string function = mKept.attribute(airport, "airportFunction", "N/A");
        const std::string runway = mKept.text(find(child, "PlannedRunway"));
        const std::string procedure = mKept.text(find(child, "TerminalProcedure"));
        if (function == "DepartureAirport") {
            // Runway and procedure are set together, so a later entry with the same function
            // replaces both values of an earlier one.
            record.departureRunway = runway;
            record.departureProcedure = procedure;
        } else if (function == "ArrivalAirport") {
            record.arrivalRunway = runway;
            record.arrivalProcedure = procedure;
        }
    }
}

void A633Parser::readSummary(xmlNode* summary, TFlightPlanElements& record) {
    if (xmlNode* arrival = find(summary, "ScheduledTimeOfArrival")) {
        record.summaryTimes.scheduledTimeOfArrival = mKept.text(arrival);
    }
    if (xmlNode* value = estimatedValue(summary, "OutTime", "EstimatedTime")) {
        record.summaryTimes.estimatedOutTime = mKept.text(value);
    }
    if (xmlNode* value = estimatedValue(summary, "InTime", "EstimatedTime")) {
        record.summaryTimes.estimatedInTime = mKept.text(value);
    }
}

bool A633Parser::readCostIndex(xmlNode* root, TFlightPlanElements& record) {
    if (root == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - rootElement is null");
        return false;
    }
    xmlNode* procedure = find(root, "CruiseProcedure");
    if (procedure == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - Cannot find the 'CruiseProcedure'");
        return false;
    }
    xmlNode* costIndex = find(procedure, "CostIndex");
    if (costIndex == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, A633, "A633Parser::parseCostIndex - Cannot find the 'CostIndex'");
        return false;
    }
    xmlNode* value = find(costIndex, "Value");
    if (value == nullptr) {
        // No message of its own is needed here, since readPlan logs each failure of this method.
        return false;
    }
    record.costIndex = integerOf(mKept.text(value), "cost index");
    return true;
}

void A633Parser::readWaypoints(xmlNode* waypoints, std::vector<FlightPlanWaypoint>& out,
                               const std::string& flightPlanId) {
    const auto isWaypoint = [](const xmlNode* node) {
        return node->type == XML_ELEMENT_NODE &&
               std::strcmp(reinterpret_cast<const char*>(node->name), "Waypoint") == 0;
    };
    // Room for all at once: a route grown one doubling at a time holds up to three times its records at the last.
    std::size_t count = 0;
    for (const xmlNode* child = waypoints->children; child != nullptr; child = child->next) {
        count += isWaypoint(child) ? 1 : 0;
    }
    out.reserve(out.size() + count);
    for (xmlNode* child = waypoints->children; child != nullptr; child = child->next) {
        if (!isWaypoint(child)) {
            continue;
        }
        FlightPlanWaypoint waypoint = readWaypoint(child);
        // The point is dropped only after it was read, so its number is used up: if the third
        // waypoint is dropped, the texts run "0", "1", "3".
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
    // The count is shared by the main and the alternate route, so no two waypoints of a plan get
    // the same number.
    waypoint.waypointText1 = std::to_string(mWaypointCount++);
    waypoint.identifier = mKept.attribute(element, "waypointId", "N/A");
    if (waypoint.identifier == "N/A") {
        noteMissing("Waypoint ID is not presented.");
    }
    waypoint.name = mKept.attribute(element, "waypointName", "N/A");
    if (waypoint.name == "N/A") {
        noteMissing("Waypoint name is not presented.");
    }
    waypoint.countryIcaoCode = mKept.attribute(element, "countryICAOCode", "N/A");
    waypoint.longName = mKept.attribute(element, "waypointLongName", "N/A");
    // WPT is a fallback for a missing or empty name. It replaces the identifier as well, even one
    // that was read from the attribute.
    if (waypoint.name.empty() || waypoint.name == "N/A") {
        if (xmlNode* wpt = find(element, "WPT")) {
            waypoint.name = mKept.text(wpt);
            waypoint.identifier = waypoint.name;
        }
    }
    if (xmlNode* function = find(element, "Function")) {
        waypoint.function = functionOf(mKept.text(function));
    }
    if (xmlNode* constraint = find(element, "AltitudeConstraint")) {
        waypoint.altitudeConstraintType = constraintTypeOf(mKept.attribute(constraint, "type", ""));
        waypoint.altitudeConstraint = mKept.text(constraint);
    }
    if (xmlNode* constraint = find(element, "SpeedConstraint");
        constraint != nullptr && mKept.attribute(constraint, "speedType", "") == "Mach") {
        waypoint.speedConstraintType = constraintTypeOf(mKept.attribute(constraint, "type", ""));
        waypoint.speedConstraint = mKept.text(constraint);
    }
    waypoint.oddEvenRestriction = mKept.text(find(element, "OddEvenRestriction")) == "true";
    readPosition(element, geometry);

    // Shared by the lookups below. valueOf changes it only on success and each use follows a true
    // result, so a value never leaks from one element into the next.
    Measured measured;
    xmlNode* altitude = find(element, "Altitude");
    if (altitude == nullptr) {
        // Without an Altitude element the value of Tropopause is taken in its place.
        altitude = find(element, "Tropopause");
    }
    if (altitude != nullptr && valueOf(altitude, measured)) {
        geometry.altitude = altitudeToHundredsOfFeet(measured.value, measured.unit);
    }
    geometry.texts = WaypointGeometryTexts{"N/A", "N/A", "N/A"};

    if (xmlNode* airway = find(element, "Airway")) {
        const std::string type = mKept.attribute(airway, "type", "N/A");
        // An element without a type counts as an airway; one with any other type leaves the airway
        // of the waypoint unset.
        if (type.empty() || type == "Airway" || type == "N/A") {
            geometry.airway = mKept.text(airway);
        }
    }
    // The cumulated flight time is a duration from the scheduled departure; some producers
    // write a time over the waypoint there instead, which is taken as it is.
    if (xmlNode* value = estimatedValue(element, "CumulatedFlightTime", "EstimatedTime")) {
        const std::string text = mKept.text(value);
        const std::optional<std::int64_t> elapsed = parseIsoDuration(text);
        if (!elapsed) {
            if (isoDateTimeOrZero(text) != 0) {
                geometry.timeOverWaypoint = text;
            } else if (mUnreadDurations++ == 0) {
                mUnreadDuration = text;
            }
        } else if (mScheduledDeparture != 0) {
            // With departure at 10:00, a duration of one hour and a half gives a time over the
            // waypoint of 11:30.
            geometry.timeOverWaypoint = isoDateTimeText(mScheduledDeparture + *elapsed);
        } else {
            noteMissing("Cannot find scheduled departure for cumulated flight time.");
        }
    }
    // Read after the cumulated time on purpose: a time stated outright replaces one worked out
    // from the duration.
    if (xmlNode* value = estimatedValue(element, "TimeOverWaypoint", "EstimatedTime")) {
        geometry.timeOverWaypoint = mKept.text(value);
    }
    // Nothing remains to be flown at the last waypoint, so a missing distance or fuel value is
    // noted only when another element follows.
    const bool notLast = hasNextElement(element);
    xmlNode* distance = find(element, "RemainingGroundDistance");
    if (distance != nullptr && valueOf(distance, measured)) {
        geometry.remainingGroundDistance = measured.value;
        // Unlike the units below, this one is replaced only by a real unit, so the record's
        // default survives a Value without one.
        if (!measured.unit.empty() && measured.unit != "N/A") {
            geometry.remainingGroundDistanceUnit = measured.unit;
        }
    } else if (notLast) {
        noteMissing("Remaining ground distance at waypoint is not presented.");
    }
    geometry.estimatedAltitudeUnit = "ft/100";
    // Kept as written, together with its unit, while the altitude above was converted to hundreds
    // of feet. In documents of A633Export both come from the same Value, because EstimatedAltitude
    // lies inside Altitude.
    if (xmlNode* estimated = find(element, "EstimatedAltitude"); estimated != nullptr && valueOf(estimated, measured)) {
        geometry.estimatedAltitude = measured.value;
        geometry.estimatedAltitudeUnit = measured.unit;
    }
    geometry.minimumSafeAltitudeUnit = "ft/1000";
    if (xmlNode* minimum = find(element, "MinimumSafeAltitude"); minimum != nullptr && valueOf(minimum, measured)) {
        geometry.minimumSafeAltitude = measured.value;
        geometry.minimumSafeAltitudeUnit = measured.unit;
    }
    if (xmlNode* mach = find(element, "EstimatedMachNumber"); mach != nullptr && valueOf(mach, measured)) {
        geometry.estimatedMachNumber = measured.value;
    }
    if (xmlNode* speed = find(element, "TrueAirSpeed"); speed != nullptr && valueOf(speed, measured)) {
        geometry.trueAirSpeed = speedToKnots(measured.value, measured.unit);
    }
    // The default applies when the element is missing. A Value without a unit replaces it with
    // "N/A".
    geometry.fuelOnBoardUnit = "t";
    if (xmlNode* fuel = find(element, "FuelOnBoard"); fuel != nullptr && valueOf(fuel, measured)) {
        geometry.fuelOnBoard = measured.value;
        geometry.fuelOnBoardUnit = measured.unit;
    } else if (notLast) {
        noteMissing("Fuel on board at waypoint is not presented.");
    }
    if (xmlNode* remaining = find(element, "RemainingFlightTime")) {
        if (xmlNode* value = find(remaining, "Value")) {
            geometry.remainingFlightTime = mKept.text(value);
        }
    }
    if (xmlNode* track = find(element, "OutboundTrack")) {
        if (xmlNode* value = find(track, "Value")) {
            geometry.outboundTrack = numberOf(mKept.text(value));
            geometry.outboundTrackUnit = mKept.attribute(value, "unit", "N/A");
            // A missing type becomes "N/A", which is not empty, so A633Export will write the track
            // out again.
            geometry.outboundTrackType = mKept.attribute(value, "type", "N/A");
        }
    }
    return waypoint;
}

}  // namespace zuz::fplparser
