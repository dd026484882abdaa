#include "screens/airportlist/AirportWxSummary.h"

#include "weather/records/WxConditionCodes.h"
#include "weather/text/MetarReport.h"

#include <map>

namespace Gui {

namespace {

void lookUp(const std::map<std::string, std::int32_t>& table, const std::string& text, std::int32_t& index) {
    const auto found = table.find(text);
    if (found != table.end()) {
        index = found->second;
    }
}

/// Only the ASCII blanks and breaks (9 to 13 and 32); bytes of multi-byte characters stay.
bool isTrailingSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == 32 || (byte >= 9 && byte <= 13);
}

}  // namespace

AirportWxSummary buildSummary(const AirportWxRecord& weather, const WxConditionCodes& codes) {
    AirportWxSummary summary;
    if (weather.metars.empty()) {
        return summary;
    }
    const MetarReport& newest = weather.metars.front();
    summary.text = newest.reportText;
    lookUp(codes.flightCategoryCodes, newest.flightCategory, summary.condition);
    lookUp(codes.cloudCoverCodes, newest.cloudCover, summary.cloudCover);
    // A report the map would not show as current counts as no data here too.
    summary.noData = !newest.valid || newest.outdated;
    while (!summary.text.empty() && isTrailingSpace(summary.text.back())) {
        summary.text.pop_back();
    }
    return summary;
}

}  // namespace Gui
