// Feeds arbitrary texts to every entry of the ICAO parser over an in-memory navigation world.
// The first byte picks the entry; the parser must answer with a code and a position, never
// crash or hang.

#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/MemoryAiracData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivtest::MemoryAiracData navigation;
    static zuz::fplparser::IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TFlightPlanElements record;
    int result = 0;
    switch (data[0] % 5) {
        case 0:
            result = parser.Parse(text, record);
            break;
        case 1:
            result = parser.ParseICAOFlightPlanRoute(text, record);
            break;
        case 2:
            result = parser.ParseICAOFlightPlanDepartureArpt(text, record);
            break;
        case 3:
            result = parser.ParseICAOFlightPlanDestinationArpt(text, record);
            break;
        default:
            record.route.routeDescription = text;
            parser.ParseICAOFlightPlanRoute(text + "-", record);
            parser.CreateRouteDescription(record);
            return 0;
    }
    if (result >= 0 && (static_cast<std::size_t>(result) > text.size() || parser.getLastErrorPosition() != result)) {
        std::abort();
    }
    if (result < 0 && parser.getLastErrorCode() != -1) {
        std::abort();
    }
    // A parsed or partly parsed record must describe itself without failing either.
    parser.CreateRouteDescription(record);
    return 0;
}
