#pragma once

#include <cstdint>
#include <map>
#include <string>

/// Integer codes of the cloud-cover and flight-category words of airport weather, growing
/// as conditions worsen; the empty text (no report) has the highest code. Words are exact
/// and case-sensitive.
class WxConditionCodes {
public:
    WxConditionCodes();

    std::map<std::string, std::int32_t> cloudCoverCodes;
    std::map<std::string, std::int32_t> flightCategoryCodes;
};
