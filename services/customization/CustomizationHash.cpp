#include "services/customization/CustomizationHash.h"

#include <cstdint>

namespace zuz {

std::string customizationHash(const std::string& text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        if (c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        // Bytes count as signed, as the ground service's side computes it.
        hash += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return std::to_string(hash);
}

}  // namespace zuz
