/*
 * Finds a terrain area name in a fixed table before reading longitude and latitude from it, so the
 * parser can rely on fixed character positions without checking length or digits.
 */
#include "Zava/Map/Terrain/TerrainTileName.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::array<const char*, 27> kAreaNames = {
    "W140N90", "W140N40", "W100N90", "W100N40", "W180N90", "W020N90", "W020N40", "E020N40", "E020N90",
    "E020S10", "E060N40", "E060N90", "E060S10", "E100N40", "E100N90", "E100S10", "E140N40", "E140N90",
    "E140S10", "W020S10", "W060N40", "W060N90", "W100S10", "W140S10", "W180N40", "W180S10", "W060S10"};

int digits(const std::string& text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

const std::array<const char*, 27>& terrainTileAreaNames() {
    return kAreaNames;
}

bool parseTerrainTileName(const std::string& name, int& latitude, int& longitude) {
    const bool known = std::any_of(std::begin(kAreaNames), std::end(kAreaNames),
                                   [&name](const char* area) { return name == area; });
    if (!known) {
        return false;
    }
    // For "W020N90", characters 1 to 3 give 20, which W turns into -20, and characters 5 and 6
    // give 90, which N leaves positive.
    longitude = digits(name, 1, 3) * (name[0] == 'W' ? -1 : 1);
    latitude = digits(name, 5, 2) * (name[4] == 'S' ? -1 : 1);
    return true;
}
