/*
 * Builds XML fragments of a flight plan as plain strings for a caller to place in its document.
 * The functions share no state and do not call each other; only the coordinates depend on outside
 * data, the sample navigation tables. No escaping is needed, since the inserted values are digits
 * and numbers.
 */
#include "tools/groundsim/lib/A633PlanParts.h"

#include "tools/navdb/SampleNavData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

namespace groundsim {

// Keeps the digits in their order and drops everything else, so "KV12A3" gives 123 and leading
// zeros survive.
std::string a633FlightNumber(const std::string& flightId) {
    std::string digits;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    std::ranges::copy_if(flightId, std::back_inserter(digits),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    // An id without digits still yields a well-formed element, with number 1.
    if (digits.empty()) {
        digits = "1";
    }
    return "<FlightNumber airlineIATACode=\"KV\" number=\"" + digits + "\"><CommercialFlightNumber>KV" + digits +
           "</CommercialFlightNumber></FlightNumber>";
}

// The figures are constants, the same for each plan: 7400 kg at take-off less 4200 kg for the trip
// leaves 3200 kg. Fuel values passed for waypoints should fit between these to keep a plan
// consistent.
std::string a633PlanFigures() {
    return "<FlightPlanHeader><PerformanceFactor>1.0</PerformanceFactor><RouteInformation>"
           "<CruiseProcedure><CostIndex><Value>30</Value></CostIndex></CruiseProcedure>"
           "</RouteInformation></FlightPlanHeader>\n"
           "<FuelHeader><TripFuel><EstimatedWeight><Value unit=\"kg\">4200</Value></EstimatedWeight></TripFuel>"
           "<TakeOffFuel><EstimatedWeight><Value unit=\"kg\">7400</Value></EstimatedWeight></TakeOffFuel>"
           "</FuelHeader>\n"
           "<WeightHeader><ZeroFuelWeight><EstimatedWeight><Value unit=\"kg\">58000</Value></EstimatedWeight>"
           "</ZeroFuelWeight></WeightHeader>\n";
}

std::string a633WaypointFigures(int remainingNm, int fuelOnBoardKg) {
    return "<RemainingGroundDistance><Value unit=\"NM\">" + std::to_string(remainingNm) +
           "</Value></RemainingGroundDistance><FuelOnBoard><EstimatedWeight><Value unit=\"kg\">" +
           std::to_string(fuelOnBoardKg) + "</Value></EstimatedWeight></FuelOnBoard>";
}

std::string a633Coordinates(const std::string& ident) {
    std::optional<std::pair<double, double>> position;
    // Airports are searched first, so an ident found in both tables resolves to the airport. The
    // table function is called again for the end test, which is valid only if both calls refer to
    // the same container.
    const auto airport = std::ranges::find(navdb::sampleAirports(), ident, &navdb::SampleAirport::ident);
    if (airport != navdb::sampleAirports().end()) {
        position.emplace(airport->latitude, airport->longitude);
    } else if (const auto point = std::ranges::find(navdb::sampleWaypoints(), ident, &navdb::SamplePoint::ident);
               point != navdb::sampleWaypoints().end()) {
        position.emplace(point->latitude, point->longitude);
    }
    if (!position) {
        return std::string();
    }
    // One degree is 3600 arc seconds: 48.5 becomes 174600, and -0.5 becomes -1800, south and west
    // being negative.
    const auto arcSeconds = [](double degrees) { return std::to_string(std::lround(degrees * 3600.0)); };
    return "<Coordinates latitude=\"" + arcSeconds(position->first) + "\" longitude=\"" +
           arcSeconds(position->second) + "\"/>";
}

}  // namespace groundsim
