// Look-up speed of the navigation queries on a database of realistic size:
// 40,000 airports, 200,000 waypoints and 100,000 airway legs, generated once per run.
// Every benchmark reports the median and the 99th percentile of single look-ups.

#include "navdata/airac/Airport.h"
#include "navdata/airac/Way.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tools/navdb/NavDbGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kAirports = 40000;
constexpr int kWaypoints = 200000;
constexpr int kAirwayLegs = 100000;

class NavBenchDatabase {
public:
    static NavBenchDatabase& instance() {
        static NavBenchDatabase database;
        return database;
    }

    nav::Airport& airports() { return *mAirports; }
    nav::Way& way() { return *mWay; }

private:
    NavBenchDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        mFolder = pattern;
        navdb::GeneratorOptions options;
        options.syntheticAirports = kAirports;
        options.syntheticWaypoints = kWaypoints;
        options.syntheticAirwayLegs = kAirwayLegs;
        options.sample = false;
        navdb::generateDatabase((mFolder / "nav.sqlite3").string(), options);

        mServer = std::make_unique<sql::SqlLiteServer>([this](int) { return mFolder.string() + "/"; });
        zuz::ServiceProperties properties;
        properties["db_file_name"] = "nav.sqlite3";
        if (!mServer->activate(properties)) {
            throw std::runtime_error("cannot open the generated database");
        }
        mAirports = std::make_unique<nav::Airport>(*mServer);
        mWay = std::make_unique<nav::Way>(*mServer);
    }
    ~NavBenchDatabase() {
        mWay.reset();
        mAirports.reset();
        mServer.reset();
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<sql::SqlLiteServer> mServer;
    std::unique_ptr<nav::Airport> mAirports;
    std::unique_ptr<nav::Way> mWay;
};

/// Times each call of the look-up and reports the median and the 99th percentile in microseconds.
template <typename LookUp>
void timeLookUps(benchmark::State& state, LookUp&& lookUp) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lookUp(index++);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

std::vector<std::string> someAirportIdents() {
    std::vector<std::string> idents;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(0, kAirports - 1);
    for (int i = 0; i < 1024; ++i) {
        idents.push_back(navdb::syntheticAirportIdent(any(random)));
    }
    return idents;
}

void BM_AirportByIdent(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    const auto idents = someAirportIdents();
    nav::NavPointInfo info;
    timeLookUps(state, [&](std::size_t i) {
        if (!airports.findByIdent(idents[i % idents.size()], info)) {
            state.SkipWithError("airport not found");
        }
    });
}
BENCHMARK(BM_AirportByIdent);

void BM_AirportSearchByPrefix(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    const auto idents = someAirportIdents();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<nav::SearchResultEntry> results;
    timeLookUps(state, [&](std::size_t i) {
        results.clear();
        airports.searchByText(idents[i % idents.size()].substr(0, length), results);
        benchmark::DoNotOptimize(results.data());
    });
}
BENCHMARK(BM_AirportSearchByPrefix)->Arg(2)->Arg(3)->Arg(4);

void BM_AirportInTenDegreeBox(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> latitude(-55.0, 67.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::vector<LatLon> centres;
    for (int i = 0; i < 1024; ++i) {
        centres.emplace_back(latitude(random), longitude(random));
    }
    std::string ident;
    timeLookUps(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(airports.findAirportInBox(centres[i % centres.size()], LatLon(5.0, 5.0), ident));
    });
}
BENCHMARK(BM_AirportInTenDegreeBox);

void BM_AirwayLegsOfRoute(benchmark::State& state) {
    auto& way = NavBenchDatabase::instance().way();
    const int routes = kAirwayLegs / navdb::kSyntheticLegsPerRoute;
    std::vector<nav::AirwayLeg> legs;
    timeLookUps(state, [&](std::size_t i) {
        legs.clear();
        way.getLegsOfRoute(navdb::syntheticRouteIdent(static_cast<int>((i * 7919) % routes)), legs);
        if (legs.size() != static_cast<std::size_t>(navdb::kSyntheticLegsPerRoute)) {
            state.SkipWithError("airway incomplete");
        }
    });
}
BENCHMARK(BM_AirwayLegsOfRoute);

}  // namespace
