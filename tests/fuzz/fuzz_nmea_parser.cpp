// Reads arbitrary bytes as a read from the GPS receiver's serial line. Nothing may
// escape, crash or hang, and an accepted fix must lie on the globe.
#include "Zava/Zava_Main/position/NmeaParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto fix = parseNmea(text)) {
        if (!(std::fabs(fix->latitude) <= 90.0) || !(std::fabs(fix->longitude) <= 180.0) ||
            !std::isfinite(fix->altitudeFt)) {
            __builtin_trap();
        }
    }
    return 0;
}
