#pragma once

#include <string>

/// An airport and the summary of its weather as the airport weather window and
/// the airport lists show it; the main view fills it. A new record reads as
/// "nothing known".
struct AirportInfo {
    /// The newest report's first marker.
    bool firstFlag = false;
    /// The newest report is a SPECI.
    bool isSpeci = false;
    /// The newest report's second marker.
    bool secondFlag = false;
    /// The record was filled from a report.
    bool hasReport = false;
    std::string observationTime = "NA";
    std::string visibility = "NA";
    std::string ceiling = "NA";
    std::string pressureValue = "NA";
    std::string wind = "NA";
    std::string pairValue1 = "NA";
    std::string pairValue2 = "NA";
    std::string metarText = "Not available";
    std::string tafText = "Not available";
    std::string datisText = "Not available";
    std::string name;
    std::string code;
    std::string cloudCover = "NA";
    std::string flightCategory = "NA";
};
