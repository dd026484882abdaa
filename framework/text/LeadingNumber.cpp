#include "framework/text/LeadingNumber.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// std::stoi and std::stod are std::strtol and std::strtod with exceptions; reading through
// the same functions keeps every number they accept, and how much of the text they read.

LeadingNumber readLeadingInt(const std::string& text, int& value, std::size_t* used) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(start, &end, 10);
    if (end == start) {
        return LeadingNumber::None;
    }
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) {
        return LeadingNumber::OutOfRange;
    }
    value = static_cast<int>(read);
    if (used != nullptr) {
        *used = static_cast<std::size_t>(end - start);
    }
    return LeadingNumber::Read;
}

LeadingNumber readLeadingDouble(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(start, &end);
    if (end == start) {
        return LeadingNumber::None;
    }
    if (errno == ERANGE) {
        return LeadingNumber::OutOfRange;
    }
    value = read;
    return LeadingNumber::Read;
}
