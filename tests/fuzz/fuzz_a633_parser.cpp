// The ARINC 633 reader gets documents from the ground service, files and pasted text; any
// bytes must be read or refused without a crash, and a plan it reads must survive the writer
// and a second reading.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zuz::fplparser::A633Parser parser;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFlightPlanElements plan;
    if (parser.Parse(text, plan) < 0) {
        std::string written;
        parser.Write(plan, written);
        TFlightPlanElements again;
        parser.Parse(written, again);
    }
    return 0;
}
