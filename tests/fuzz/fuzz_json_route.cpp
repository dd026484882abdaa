// The JSON route reader must read or refuse any text without a crash; a route it reads must
// survive the summary writer.
#include "flightplan/parsers/json/JsonParser.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zuz::fplparser::JsonParser parser;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFlightPlanElements plan;
    parser.Parse(text, plan);
    std::string written;
    parser.Write(plan, written);
    return 0;
}
