#include "screens/airportlist/AirportWxSummary.h"

#include "weather/text/MetarReport.h"

#include <map>

namespace Gui {

namespace {

const std::map<std::string, std::int32_t>& cloudCoverTable() {
    static const std::map<std::string, std::int32_t> table{
        {"Clear", 0}, {"Ceiling and Visibility OK", 0}, {"Few", 1}, {"Scattered", 2}, {"Broken", 3}, {"Overcast", 4},
        {"", 5}};
    return table;
}

const std::map<std::string, std::int32_t>& conditionTable() {
    static const std::map<std::string, std::int32_t> table{{"VMC", 0}, {"IMC", 1}, {"LIMC", 2}, {"", 3}};
    return table;
}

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

AirportWxSummary buildSummary(const AirportWxRecord& weather) {
    AirportWxSummary summary;
    if (weather.metars.empty()) {
        return summary;
    }
    const MetarReport& newest = weather.metars.front();
    summary.text = newest.reportText;
    lookUp(conditionTable(), newest.flightCategory, summary.condition);
    lookUp(cloudCoverTable(), newest.cloudCover, summary.cloudCover);
    // A report the map would not show as current counts as no data here too.
    summary.noData = !newest.valid || newest.outdated;
    while (!summary.text.empty() && isTrailingSpace(summary.text.back())) {
        summary.text.pop_back();
    }
    return summary;
}

}  // namespace Gui
