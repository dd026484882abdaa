/*
 * Completes a parsed flight plan and decides whether it stays valid. Depending on the configured
 * mode it first checks the mandatory elements; a plan still valid then gets its airport altitudes,
 * distances, endpoint identifiers and, outside dispatcher mode, its airways and route description.
 * The plan is changed in place, and its valid flag links the steps: they can clear it but don't
 * set it. Navigation data, the route parser and the customization manager may each be null, and
 * the work that needs them is then skipped.
 */
#include "flightplan/postprocess/FlightPlanPostProcessHandler.h"

#include "flightplan/parsers/IIcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/customization/IFeatureQueries.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/IAiracDataManager.h"

#include <utility>

namespace {

using zuz::modules::CORE;

// The comparison is exact, so "n/a" or a single space counts as present.
bool missing(const std::string& text) { return text.empty() || text == "N/A"; }

}  // namespace

bool FlightPlanPostProcessHandler::isPilotMode() const {
    return mCustomizationManager != nullptr && mCustomizationManager->QueryString("dispatch.mode") == "pilot";
}

// "master" counts as a dispatcher too. Without a customization manager neither mode applies, so
// the mandatory elements go unchecked while airways and the route description are still filled in.
bool FlightPlanPostProcessHandler::isDispatcherMode() const {
    if (mCustomizationManager == nullptr) {
        return false;
    }
    const std::string mode = mCustomizationManager->QueryString("dispatch.mode");
    return mode == "dispatcher" || mode == "master";
}

void FlightPlanPostProcessHandler::postProcessing(TFlightPlanElements& plan) const {
    const bool dispatcher = isDispatcherMode();
    if (isPilotMode() || dispatcher) {
        verifyMandatoryElements(plan);
    }
    // The check above may just have cleared the flag. The route description comes last, so that
    // the parser receives a plan whose endpoints and airways are already filled in.
    if (plan.valid) {
        interpolateElevations(plan);
        setEndpointIdentifiers(plan);
        if (!dispatcher) {
            fillWaypointAirways(plan);
            if (mIcaoParser != nullptr) {
                mIcaoParser->CreateRouteDescription(plan);
            }
        }
    }
    // Runs for every plan, whatever the mode, so a plan with one waypoint passes through the steps
    // above and is refused only here.
    if (plan.waypoints.size() < 2) {
        plan.valid = false;
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "FlightPlanPostProcessHandler::postProcessing: Flight plan contains less then 2 waypoints - invalid "
                "flight plan");
    }
}

void FlightPlanPostProcessHandler::verifyMandatoryElements(TFlightPlanElements& plan) const {
    if (mSkipMandatoryCheck) {
        return;
    }
    if (!plan.valid) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "FlightPlanPostProcessHandler:verifyMandatoryElements: valid is false!");
        return;
    }
    // Pointers into the plan avoid copying the texts; the names serve the log only.
    const std::pair<const char*, const std::string*> elements[] = {
        {"aircraftRegistration", &plan.aircraft.aircraftRegistration},
        {"flightIdentificationType", &plan.flightIdentifier},
        {"departureAirport", &plan.departureArrival.departureAirport.airportIcaoCode},
        {"arrivalAirport", &plan.departureArrival.arrivalAirport.airportIcaoCode},
        {"inTime", &plan.inTime},
        {"outTime", &plan.outTime},
    };
    // Goes on after a missing element so that each gets its own log line: an empty registration
    // and an inTime of "N/A" give two errors.
    for (const auto& [name, value] : elements) {
        if (missing(*value)) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "FlightPlanPostProcessHandler:verifyMandatoryElements: missing " << name);
            plan.valid = false;
        }
    }
}

void FlightPlanPostProcessHandler::interpolateElevations(TFlightPlanElements& plan) const {
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "FlightPlanPostProcessHandler:interpolateElevations");
    // Local copies, so falling back to the first or last waypoint's identifier below doesn't alter
    // the plan's airport codes.
    std::string departure = plan.departureArrival.departureAirport.airportIcaoCode;
    std::string arrival = plan.departureArrival.arrivalAirport.airportIcaoCode;
    std::vector<FlightPlanWaypoint>& waypoints = plan.waypoints;
    if (!waypoints.empty()) {
        if (departure.empty()) departure = waypoints.front().identifier;
        if (arrival.empty()) arrival = waypoints.back().identifier;
    }
    if (!waypoints.empty() && !departure.empty() && !arrival.empty() && mAiracDataManager != nullptr) {
        nav::NavPointInfo departureData;
        nav::NavPointInfo arrivalData;
        const bool departureFound = mAiracDataManager->findNavPoint(departure, departureData, {nav::kAirport});
        const bool arrivalFound = mAiracDataManager->findNavPoint(arrival, arrivalData, {nav::kAirport});
        ZUZ_LOG(zuz::LOG_DEBG, CORE,
                "FlightPlanPostProcessHandler:interpolateElevations with: departureArpt=\""
                    << departure << "\" departureAirportFound=\"" << departureFound
                    << "\" departureAirportData.altitude=\"" << departureData.elevation << "\" arrivalArpt=\""
                    << arrival << "\" arrivalAirportFound=\"" << arrivalFound << "\" arrivalAirportData.altitude=\""
                    << arrivalData.elevation << "\"");
        // An airport that isn't found leaves its waypoint's altitude as it was. Altitudes are kept
        // in hundreds, so an elevation of 1487 becomes 14.87.
        if (departureFound) {
            waypoints.front().geometry.altitude = departureData.elevation / 100.0;
        }
        if (arrivalFound) {
            waypoints.back().geometry.altitude = arrivalData.elevation / 100.0;
        }
    } else {
        ZUZ_LOG(zuz::LOG_WARN, CORE,
                "FlightPlanPostProcessHandler:interpolateElevations: Could not correct airports altitudes.");
    }
    // Done even when no airport could be looked up. The end altitudes must be corrected before
    // this point, as the interpolation works on the waypoints as they stand now.
    FlightPlanUtils(&plan).recomputeRemainingDistances();
    FlightPlanUtils::interpolateAltitudes(plan.waypoints);
}

// An airport without an ICAO code leaves its waypoint's identifier alone. With a single waypoint
// both ends would be the same element and the arrival would overwrite the departure, hence the
// minimum of two.
void FlightPlanPostProcessHandler::setEndpointIdentifiers(TFlightPlanElements& plan) const {
    if (plan.waypoints.size() < 2) {
        return;
    }
    if (!plan.departureArrival.departureAirport.airportIcaoCode.empty()) {
        plan.waypoints.front().identifier = plan.departureArrival.departureAirport.airportIcaoCode;
    }
    if (!plan.departureArrival.arrivalAirport.airportIcaoCode.empty()) {
        plan.waypoints.back().identifier = plan.departureArrival.arrivalAirport.airportIcaoCode;
    }
}

void FlightPlanPostProcessHandler::fillWaypointAirways(TFlightPlanElements& plan) const {
    if (plan.waypoints.size() < 2 || mAiracDataManager == nullptr) {
        return;
    }
    std::vector<nav::FixAirways> fixes;
    // Only the waypoints between the endpoints are looked up, so fix i - 1 belongs to waypoint i:
    // five waypoints give three fixes for indices 1 to 3. All go into one request.
    for (std::size_t i = 1; i + 1 < plan.waypoints.size(); ++i) {
        fixes.push_back(nav::FixAirways{plan.waypoints[i].identifier, {}});
    }
    mAiracDataManager->getAirwaysOfFixes(fixes);
    // The second condition guards against a list that comes back shorter; waypoints beyond its end
    // keep their values.
    for (std::size_t i = 1; i + 1 < plan.waypoints.size() && i - 1 < fixes.size(); ++i) {
        auto& values = plan.waypoints[i].geometry.geometryValues;
        // Old values are replaced, not added to, so a fix without airways ends with an empty list.
        values.clear();
        for (const std::string& airway : fixes[i - 1].routeIdents) {
            values.emplace_back(std::string(), airway);
        }
    }
}
