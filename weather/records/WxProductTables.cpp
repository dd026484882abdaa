/*
 * Classifies products by name alone, without the catalogue: the sample duration by exact name, the
 * text and observation flags by substring. A name with a suffix can therefore pass a flag test yet
 * have no duration.
 */
#include "weather/records/WxProductTables.h"

#include <array>
#include <map>
#include <string_view>

namespace {

// N must equal the number of words given: unfilled places would be empty views, which every name
// contains, and the test would then be true for any name.
template <std::size_t N>
bool containsAny(const std::string& name, const std::array<std::string_view, N>& words) {
    for (const std::string_view word : words) {
        if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::int64_t productSampleSeconds(const std::string& productName) {
    static const std::map<std::string, std::int64_t> table = {
        {"MetRadar", 300}, {"Satellite07", 900}, {"Europe", 900}, {"Australia", 900}, {"Japan", 300},
        {"Lightning", 300}, {"Conrad", 300},     {"DATIS", 0},    {"Satellite", 0},   {"PIREPS", 0},
        {"Metars", 0},     {"Tafs", 0},          {"DATIST", 0},   {"RadarAT", 0},     {"RdrRef", 0},
        {"RdrTrb", 0},     {"TurbAT", 0},        {"MrgRad", 0},
    };
    constexpr std::int64_t kListedWithoutDuration = 450;
    const auto it = table.find(productName);
    // A 0 in the table still means listed, so "Tafs" gives 450, while "Tafsi" is absent and gives
    // 0.
    if (it == table.end()) return 0;
    return it->second == 0 ? kListedWithoutDuration : it->second;
}

bool isTextProductName(const std::string& productName) {
    static constexpr std::array<std::string_view, 9> words = {"Metarsi", "Sigmetsi", "Tafsi",  "PIREPS", "DATISTi",
                                                              "Metars",  "Sigmets",  "Tafs",   "DATIST"};
    return containsAny(productName, words);
}

// "Sigmets" and "CbNowcasting" contain none of these words, so both give false.
bool isObservationProductName(const std::string& productName) {
    static constexpr std::array<std::string_view, 21> words = {
        "DATIS",     "MetRadar", "Metarsi", "Satellite", "Tafsi",       "Europe",    "Australia",
        "Japan",     "DATISTi",  "PIREPS",  "Satellite07", "Lightning", "Metars",    "Tafs",
        "DATIST",    "RadarAT",  "RdrRef",  "RdrTrb",    "TurbAT",      "Conrad",    "MrgRad"};
    return containsAny(productName, words);
}
