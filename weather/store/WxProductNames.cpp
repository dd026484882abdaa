/*
 * Both functions work on the name alone and keep no state. Matching is case-sensitive, so "Temp"
 * passes while "temp" does not.
 */
#include "weather/store/WxProductNames.h"

#include <algorithm>
#include <array>

namespace Zava {

bool isAcceptedProductName(const std::string& name) {
    static const std::array<std::string, 3> reserved{"temp", "Current", "Validity"};
    if (name.empty() || std::find(reserved.begin(), reserved.end(), name) != reserved.end()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string quoteSqlIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        // An inner quote is doubled so that it cannot end the identifier: a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace Zava
