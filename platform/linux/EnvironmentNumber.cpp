/*
 * Checks the first character itself because strtoull would accept leading spaces and "-1"; "12x"
 * is refused for the "x" left over.
 */
#include "platform/linux/EnvironmentNumber.h"

#include <cstdlib>

namespace kivplatform {

std::optional<std::uint64_t> environmentNumber(const char* text) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

}  // namespace kivplatform
