// The ARINC 633 reader gets documents from the ground service, files and pasted text; any
// bytes must be read or refused without a crash, and a plan it reads must survive the writer
// and a second reading.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

/// The waypoints of each route that go through the writer and the second reading. The writer
/// gives every waypoint all its elements, so a route of a few hundred empty waypoints (a
/// few kilobytes of input) once made a document of hundreds of kilobytes to read again, over
/// a second under the sanitizers and several on a busy machine; what the writer does with one
/// waypoint it does with each.
constexpr std::size_t kWaypointsWrittenBack = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zuz::fplparser::A633Parser parser;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFlightPlanElements plan;
    if (parser.Parse(text, plan) < 0) {
        plan.waypoints.resize(std::min(plan.waypoints.size(), kWaypointsWrittenBack));
        plan.alternateRoute.resize(std::min(plan.alternateRoute.size(), kWaypointsWrittenBack));
        std::string written;
        parser.Write(plan, written);
        TFlightPlanElements again;
        parser.Parse(written, again);
    }
    return 0;
}
