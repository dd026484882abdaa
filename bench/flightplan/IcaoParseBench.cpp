// Parse speed of a transatlantic ICAO message of 60 waypoints with airways, over the real
// navigation queries of a generated database (the generator's sample world).

#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/GeneratedAiracData.h"
#include "tools/navdb/NavDbGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

class BenchWorld {
public:
    static BenchWorld& instance() {
        static BenchWorld world;
        return world;
    }
    nav::IAiracDataManager& navigation() { return *mNavigation; }

    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

private:
    BenchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivfplbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        mFolder = pattern;
        navdb::generateDatabase((mFolder / "nav.sqlite3").string(), navdb::GeneratorOptions{});
        mNavigation = std::make_unique<kivtest::GeneratedAiracData>(mFolder.string() + "/", "nav.sqlite3");
    }
    ~BenchWorld() {
        mNavigation.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<kivtest::GeneratedAiracData> mNavigation;
};

/// London to New York: UL9 out of London, 48 oceanic coordinates, N331C into Gander.
std::string transatlanticMessage() {
    std::string route = "N0480F350 LON UL9 MALOT";
    for (int i = 0; i < 48; ++i) {
        const int latitudeMinutes = 53 * 60 - i * 4;
        const int longitude = 16 + (i * 39) / 47;
        char point[16];
        std::snprintf(point, sizeof point, "%02d%02dN%03d%02dW", latitudeMinutes / 60, latitudeMinutes % 60, longitude,
                      (i * 7) % 60);
        route += (i % 2 == 0 ? " DCT " : " ") + std::string(point);
    }
    route += " DCT CARPE N331C KENKI DCT TOBOR";
    return "(FPL-BAW117-IS\n-B77W/H-SDE2E3FGHIJ3J5J6M1M2RWXYZ/LB1D1\n-EGLL1200\n-" + route +
           "\n-KJFK0750 KBOS\n-PBN/A1B1C1D1L1O1S2 DOF/240201 REG/GSTBA)";
}

void BM_ParseTransatlanticMessage(benchmark::State& state) {
    zuz::fplparser::IcaoParser parser;
    parser.setAiracDataManager(&BenchWorld::instance().navigation());
    const std::string text = transatlanticMessage();
    TFlightPlanElements record;
    if (parser.Parse(text, record) >= 0 || record.waypoints.size() != 60) {
        state.SkipWithError("the sample message does not parse into 60 waypoints");
        return;
    }
    for (auto _ : state) {
        const int result = parser.Parse(text, record);
        benchmark::DoNotOptimize(result);
    }
    state.counters["waypoints"] = static_cast<double>(record.waypoints.size());
}
BENCHMARK(BM_ParseTransatlanticMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
