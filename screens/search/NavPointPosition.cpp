#include "screens/search/NavPointPosition.h"

#include "framework/logger/Logger.h"

#include <cerrno>
#include <cstdlib>

namespace Gui {

namespace {

/// The number the text begins with; what follows it is ignored.
std::optional<double> leadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<LatLon> parseNavPointPosition(const SearchResult& result) {
    const std::optional<double> latitude = leadingNumber(result.second);
    const std::optional<double> longitude = leadingNumber(result.third);
    if (!latitude || !longitude) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN,
                "Not valid lat lon value: " << result.second << ", " << result.third);
        return std::nullopt;
    }
    return LatLon(*latitude, *longitude);
}

}  // namespace Gui
