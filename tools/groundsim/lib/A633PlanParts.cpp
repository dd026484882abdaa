#include "tools/groundsim/lib/A633PlanParts.h"

#include <algorithm>
#include <cctype>

namespace groundsim {

std::string a633FlightNumber(const std::string& flightId) {
    std::string digits;
    std::ranges::copy_if(flightId, std::back_inserter(digits),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (digits.empty()) {
        digits = "1";
    }
    return "<FlightNumber airlineIATACode=\"KV\" number=\"" + digits + "\"><CommercialFlightNumber>KV" + digits +
           "</CommercialFlightNumber></FlightNumber>";
}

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

}  // namespace groundsim
