// Parse speed of a transatlantic ICAO message of 60 waypoints with airways, over the real
// navigation queries of a generated database (the generator's sample world). Next to it, the
// cost of the most waypoints a plan may hold, and of plans at the size limit that expand far
// beyond them: points side by side, airways walked back and forth, and alternates.

#include "flightplan/manager/FlightPlanLimit.h"
#include "flightplan/parsers/IcaoFplException.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/parsers/json/JsonParser.h"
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

constexpr int kLongAirwayFixes = 250;

std::string longAirwayFix(int i) {
    char fix[8];
    std::snprintf(fix, sizeof fix, "LA%03d", i);
    return fix;
}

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
        kivtest::addNavRows((mFolder / "nav.sqlite3").string(), longAirway());
        mNavigation = std::make_unique<kivtest::GeneratedAiracData>(mFolder.string() + "/", "nav.sqlite3");
    }
    /// An airway as long as the longest real ones, its fixes a few miles apart.
    static kivtest::ExtraNavRows longAirway() {
        kivtest::ExtraNavRows rows;
        for (int i = 0; i < kLongAirwayFixes; ++i) {
            const std::string fix = longAirwayFix(i);
            rows.waypoints.push_back({fix, "EG", 50.0 + i * 0.05, 0.0});
            rows.legs.push_back({"UL999", 10 * (i + 1), fix, "EG", "", "E"});
        }
        return rows;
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

/// The text repeated as often as fits a plan of the size limit between the head and the tail.
std::string filled(const std::string& head, const std::string& repeated, const std::string& tail) {
    std::string text = head;
    while (text.size() + repeated.size() + tail.size() <= fpln::kMaxFlightPlanBytes) {
        text += repeated;
    }
    return text + tail;
}

const std::string kHead = "(FPL-ABC123-IS -B738/M-SDFGHILORVWXYZ/LB1 -EGLL1805 -N0450F330 ";
const std::string kTail = "-EIDW0537 EGLL -DOF/150812)";

/// Parses the message each round; it must be refused for its size, or read when `read`.
void parseMessage(benchmark::State& state, const std::string& text, bool read = false) {
    zuz::fplparser::IcaoParser parser;
    parser.setAiracDataManager(&BenchWorld::instance().navigation());
    TFlightPlanElements record;
    for (auto _ : state) {
        record = TFlightPlanElements();
        const int result = parser.Parse(text, record);
        if (read ? result >= 0 : parser.getLastErrorCode() != zuz::fplparser::kIcaoPlanTooLarge) {
            state.SkipWithError("the plan was not read or refused as it should be");
            return;
        }
    }
    state.counters["waypoints"] = static_cast<double>(record.waypoints.size());
    state.counters["MB"] = static_cast<double>(text.size()) / (1024 * 1024);
}

/// The most waypoints a plan may hold, as coordinates side by side: the cost at the bound.
void BM_IcaoReadsTheMostWaypointsAPlanMayHold(benchmark::State& state) {
    std::string route;
    for (std::size_t i = 0; i + 2 < zuz::fplparser::kMaxPlanWaypoints; ++i) {
        route += "5000N01000E ";
    }
    parseMessage(state, kHead + route + kTail, true);
}
BENCHMARK(BM_IcaoReadsTheMostWaypointsAPlanMayHold)->Unit(benchmark::kMillisecond);

/// 4 MB of one coordinate: 345,000 points.
void BM_IcaoRefusesCoordinatesPastTheBound(benchmark::State& state) {
    parseMessage(state, filled(kHead, "5000N01000E ", kTail));
}
BENCHMARK(BM_IcaoRefusesCoordinatesPastTheBound)->Unit(benchmark::kMillisecond);

/// UL9 out to BANBA and DCT back, 233,000 times: over 900,000 waypoints.
void BM_IcaoRefusesAnAirwayWalkedBackAndForth(benchmark::State& state) {
    parseMessage(state, filled(kHead + "LON ", "UL9 BANBA DCT LON ", kTail));
}
BENCHMARK(BM_IcaoRefusesAnAirwayWalkedBackAndForth)->Unit(benchmark::kMillisecond);

/// A long airway walked from end to end and back: each walk adds 249 waypoints for 12 bytes.
void BM_IcaoRefusesALongAirwayWalkedEndToEnd(benchmark::State& state) {
    const std::string first = longAirwayFix(0);
    const std::string last = longAirwayFix(kLongAirwayFixes - 1);
    parseMessage(state, filled(kHead + first, " UL999 " + last + " UL999 " + first, kTail));
}
BENCHMARK(BM_IcaoRefusesALongAirwayWalkedEndToEnd)->Unit(benchmark::kMillisecond);

/// The same long airway walked one fix forth and back: the most airway look-ups for each
/// waypoint added.
void BM_IcaoRefusesALongAirwayWalkedOneFixAtATime(benchmark::State& state) {
    const std::string first = longAirwayFix(0);
    parseMessage(state, filled(kHead + first, " UL999 " + longAirwayFix(1) + " UL999 " + first, kTail));
}
BENCHMARK(BM_IcaoRefusesALongAirwayWalkedOneFixAtATime)->Unit(benchmark::kMillisecond);

/// A destination item naming EGLL 800,000 times as its alternate.
void BM_IcaoRefusesAlternatesPastTheBound(benchmark::State& state) {
    parseMessage(state, filled(kHead + "LON UL9 BANBA -EIDW0537", " EGLL", " -DOF/150812)"));
}
BENCHMARK(BM_IcaoRefusesAlternatesPastTheBound)->Unit(benchmark::kMillisecond);

void parseJson(benchmark::State& state, const std::string& text, int expected) {
    zuz::fplparser::JsonParser parser;
    TFlightPlanElements record;
    for (auto _ : state) {
        record = TFlightPlanElements();
        if (parser.Parse(text, record) != expected) {
            state.SkipWithError("unexpected parse result");
            return;
        }
    }
    state.counters["waypoints"] = static_cast<double>(record.waypoints.size());
    state.counters["MB"] = static_cast<double>(text.size()) / (1024 * 1024);
}

const std::string kJsonHead = R"({"departure_airport":"EGLL","destination_airport":"EIDW","identifiers":[)";

void BM_JsonRouteReadsTheMostWaypointsAPlanMayHold(benchmark::State& state) {
    std::string text = kJsonHead;
    for (std::size_t i = 0; i < zuz::fplparser::kMaxPlanWaypoints; ++i) {
        text += (i == 0 ? "" : ",") + std::string(R"({"ident":"5000N01000E","lat":50,"lon":10,"fl":330})");
    }
    parseJson(state, text + "]}", -1);
}
BENCHMARK(BM_JsonRouteReadsTheMostWaypointsAPlanMayHold)->Unit(benchmark::kMillisecond);

/// 4 MB of empty points: 1,398,000 of them.
void BM_JsonRouteRefusesEmptyPointsPastTheBound(benchmark::State& state) {
    parseJson(state, filled(kJsonHead + "{}", ",{}", "]}"), 0);
}
BENCHMARK(BM_JsonRouteRefusesEmptyPointsPastTheBound)->Unit(benchmark::kMillisecond);

/// 4 MB of "[": a route nested far deeper than any real one.
void BM_JsonRouteRefusesDeepNesting(benchmark::State& state) {
    parseJson(state, filled("", "[", ""), 128);
}
BENCHMARK(BM_JsonRouteRefusesDeepNesting)->Unit(benchmark::kMillisecond);

}  // namespace
