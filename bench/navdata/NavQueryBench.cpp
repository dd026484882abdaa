// Look-up speed of the navigation queries on a database of realistic size:
// 40,000 airports, 200,000 waypoints and 100,000 airway legs, generated once per run.
// Every benchmark reports the median, the tail and the longest of single look-ups.
//
// The searches go through the query objects on the served file, which carries the search
// indexes built at its first open. Their peers (BM_BareOld...) run the statements the searches
// had before, with the text put into LIKE patterns, through bare sqlite3 on an untouched copy
// of the same file, in the same run.

#include "navdata/airac/Airport.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/Way.h"
#include "navdata/airac/Waypoint.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/BenchRunOnce.h"
#include "tools/navdb/NavDbGenerator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int kAirports = 40000;
constexpr int kWaypoints = 200000;
constexpr int kAirwayLegs = 100000;

std::unique_ptr<sql::SqlLiteServer> serve(const std::filesystem::path& folder, const std::string& fileName) {
    auto server = std::make_unique<sql::SqlLiteServer>([folder](int) { return folder.string() + "/"; });
    zuz::ServiceProperties properties;
    properties["db_file_name"] = fileName;
    if (!server->activate(properties)) {
        throw std::runtime_error("cannot open " + fileName);
    }
    return server;
}

class NavBenchDatabase {
public:
    static NavBenchDatabase& instance() {
        static NavBenchDatabase database;
        return database;
    }

    nav::Airport& airports() { return *mAirports; }
    nav::Waypoint& waypoints() { return *mWaypoints; }
    nav::Way& way() { return *mWay; }
    const std::filesystem::path& folder() const { return mFolder; }
    /// The generated file as delivered, before any open.
    std::filesystem::path untouched() const { return mFolder / "untouched.sqlite3"; }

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
        navdb::generateDatabase(untouched().string(), options);
        std::filesystem::copy_file(untouched(), mFolder / "nav.sqlite3");

        mServer = serve(mFolder, "nav.sqlite3");
        mAirports = std::make_unique<nav::Airport>(*mServer);
        mWaypoints = std::make_unique<nav::Waypoint>(*mServer);
        mWay = std::make_unique<nav::Way>(*mServer);
    }
    ~NavBenchDatabase() {
        mWay.reset();
        mWaypoints.reset();
        mAirports.reset();
        mServer.reset();
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<sql::SqlLiteServer> mServer;
    std::unique_ptr<nav::Airport> mAirports;
    std::unique_ptr<nav::Waypoint> mWaypoints;
    std::unique_ptr<nav::Way> mWay;
};

/// Times each call of the look-up and reports the median, the 99th and 99.9th percentiles and the
/// longest call in microseconds. A pause, if given, passes untimed after each call: a case with a
/// pause reports manual time, the calls' alone, and its CPU column leaves the pause out.
template <typename LookUp>
void timeLookUps(benchmark::State& state, LookUp&& lookUp, std::chrono::microseconds pause = {}) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lookUp(index++);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Spun, not slept: a sleeping thread would wake late on a loaded machine and time that.
        // Out of the CPU column too, which would otherwise be mostly the spin.
        if (pause.count() > 0) {
            state.PauseTiming();
            while (std::chrono::steady_clock::now() - end < pause) {
            }
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["p999_us"] = micros[std::min(micros.size() - 1, micros.size() * 999 / 1000)];
        state.counters["max_us"] = micros.back();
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

std::vector<std::string> someWaypointIdents() {
    std::vector<std::string> idents;
    std::mt19937 random(13);
    std::uniform_int_distribution<int> any(0, kWaypoints - 1);
    for (int i = 0; i < 1024; ++i) {
        idents.push_back(navdb::syntheticWaypointIdent(any(random)));
    }
    return idents;
}

/// Name texts: 0, the end of one name (" " and its identifier, one airport); 1, a word of the
/// generated names (about one airport in twelve, all returned: the name search has no limit).
std::vector<std::string> someNameTexts(int kind) {
    if (kind == 1) {
        return {"RIVER", "VALLEY", "HARBOR", "MEADOW", "CASTLE", "BRIDGE", "FOREST", "SPRING"};
    }
    std::vector<std::string> texts;
    for (const auto& ident : someAirportIdents()) {
        texts.push_back(" " + ident);
    }
    return texts;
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

/// The identifier look-up while another thread runs broad name searches (about 3,000 rows each) on
/// the same server. Argument 0: look-ups back to back; 1: a look-up every 100 µs, as a user's come
/// now and then: back to back, the look-up thread takes the lock again at once and a search gets
/// it only now and then, so a wait for a search shows in few look-ups; a look-up now and then
/// finds a search running. Needs two cores to show it.
void BM_AirportByIdentBesideNameSearches(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    const auto idents = someAirportIdents();
    const auto words = someNameTexts(1);
    std::atomic<bool> stop{false};
    std::atomic<long> searches{0};
    std::atomic<long> searchMicros{0};
    std::thread searcher([&] {
        std::vector<nav::SearchResultEntry> results;
        for (std::size_t i = 0; !stop; ++i) {
            results.clear();
            const auto start = std::chrono::steady_clock::now();
            airports.searchByText(words[i % words.size()], results);
            searchMicros += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                                .count();
            ++searches;
        }
    });
    nav::NavPointInfo info;
    const auto pause = std::chrono::microseconds(state.range(0) != 0 ? 100 : 0);
    timeLookUps(
        state, [&](std::size_t i) { benchmark::DoNotOptimize(airports.findByIdent(idents[i % idents.size()], info)); },
        pause);
    stop = true;
    searcher.join();
    state.counters["searches"] = static_cast<double>(searches.load());
    state.counters["search_ms"] =
        searches.load() > 0 ? static_cast<double>(searchMicros.load()) / 1000.0 / static_cast<double>(searches.load()) : 0.0;
}
// Manual time: the paced case's time column is the look-ups' own, without the pauses between them.
BENCHMARK(BM_AirportByIdentBesideNameSearches)->ArgName("paced")->Arg(0)->Arg(1)->UseManualTime();

void BM_AirportSearchByPrefix(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    const auto idents = someAirportIdents();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<nav::SearchResultEntry> results;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) {
        results.clear();
        airports.searchByText(idents[i % idents.size()].substr(0, length), results);
        rows += results.size();
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AirportSearchByPrefix)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

void BM_AirportSearchByName(benchmark::State& state) {
    auto& airports = NavBenchDatabase::instance().airports();
    const auto texts = someNameTexts(static_cast<int>(state.range(0)));
    std::vector<nav::SearchResultEntry> results;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) {
        results.clear();
        airports.searchByText(texts[i % texts.size()], results);
        rows += results.size();
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AirportSearchByName)->Arg(0)->Arg(1);

void BM_WaypointSearchByPrefix(benchmark::State& state) {
    auto& waypoints = NavBenchDatabase::instance().waypoints();
    const auto idents = someWaypointIdents();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<nav::SearchResultEntry> results;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) {
        results.clear();
        waypoints.searchByText(idents[i % idents.size()].substr(0, length), results);
        rows += results.size();
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaypointSearchByPrefix)->Arg(1)->Arg(2)->Arg(3)->Arg(5);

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

/// The first open of a delivered file: the airport, waypoint and navaid clients create their
/// search indexes and the name index.
void BM_FirstOpenBuildsSearchIndexes(benchmark::State& state) {
    auto& database = NavBenchDatabase::instance();
    const auto copy = database.folder() / "first-open.sqlite3";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(copy);
        std::filesystem::copy_file(database.untouched(), copy);
        state.ResumeTiming();
        auto server = serve(database.folder(), copy.filename().string());
        nav::Airport airports(*server);
        nav::Waypoint waypoints(*server);
        nav::Navaid navaids(*server);
    }
    std::filesystem::remove(copy);
}
BENCHMARK(BM_FirstOpenBuildsSearchIndexes)->Iterations(kivbench::iterations(3))->Unit(benchmark::kMillisecond)->UseRealTime();

/// One statement of the searches as they were, on a bare connection to the untouched file.
class BareStatement {
public:
    explicit BareStatement(const char* sqlText) {
        if (sqlite3_open(NavBenchDatabase::instance().untouched().c_str(), &mDb) != SQLITE_OK ||
            sqlite3_prepare_v2(mDb, sqlText, -1, &mStatement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("cannot prepare ") + sqlText);
        }
    }
    ~BareStatement() {
        sqlite3_finalize(mStatement);
        sqlite3_close(mDb);
    }
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;

    /// Binds the texts to ?1, ?2, ... and reads every row's columns as the query objects do.
    std::size_t run(const std::vector<std::string>& values, std::vector<std::string>& cells) {
        sqlite3_reset(mStatement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            sqlite3_bind_text(mStatement, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        }
        std::size_t rows = 0;
        cells.clear();
        while (sqlite3_step(mStatement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(mStatement); ++c) {
                const auto* text = sqlite3_column_text(mStatement, c);
                cells.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            ++rows;
        }
        return rows;
    }

private:
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mStatement = nullptr;
};

const char* const kOldAirportSearch[] = {
    "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports` WHERE "
    "`ata_iata_designator` LIKE ?1 OR `airport_ident` LIKE ?2 ORDER BY `airport_ident` ASC LIMIT 100;",
    "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports` WHERE "
    "`ata_iata_designator` = ?1 OR `airport_ident` LIKE ?2 OR `airport_name` LIKE ?3 ORDER BY `airport_ident` ASC;",
    "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports` WHERE `airport_ident` = "
    "?1 OR `airport_name` LIKE ?2 ORDER BY `airport_ident` ASC;",
    "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports` WHERE `airport_name` LIKE "
    "?1 ORDER BY `airport_ident` ASC;",
};

/// The statement and bindings the airport search had for a text.
std::size_t oldAirportSearch(std::vector<std::unique_ptr<BareStatement>>& statements, const std::string& text,
                             std::vector<std::string>& cells) {
    switch (text.size()) {
    case 1:
    case 2:
        return statements[0]->run({text + "%", text + "%"}, cells);
    case 3:
        return statements[1]->run({text, text + "%", "%" + text + "%"}, cells);
    case 4:
        return statements[2]->run({text, "%" + text + "%"}, cells);
    default:
        return statements[3]->run({"%" + text + "%"}, cells);
    }
}

std::vector<std::unique_ptr<BareStatement>> oldAirportStatements() {
    std::vector<std::unique_ptr<BareStatement>> statements;
    for (const char* sqlText : kOldAirportSearch) {
        statements.push_back(std::make_unique<BareStatement>(sqlText));
    }
    return statements;
}

void BM_BareOldAirportSearchByPrefix(benchmark::State& state) {
    auto statements = oldAirportStatements();
    const auto idents = someAirportIdents();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> cells;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) {
        rows += oldAirportSearch(statements, idents[i % idents.size()].substr(0, length), cells);
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareOldAirportSearchByPrefix)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

void BM_BareOldAirportSearchByName(benchmark::State& state) {
    auto statements = oldAirportStatements();
    const auto texts = someNameTexts(static_cast<int>(state.range(0)));
    std::vector<std::string> cells;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) { rows += oldAirportSearch(statements, texts[i % texts.size()], cells); });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareOldAirportSearchByName)->Arg(0)->Arg(1);

void BM_BareOldWaypointSearchByPrefix(benchmark::State& state) {
    BareStatement statement(
        "SELECT `waypoint_ident`, `waypoint_latitude`, `waypoint_longitude` FROM `lido_atr_enroute_waypoints` WHERE "
        "`waypoint_visibility` = 1 AND `waypoint_ident` LIKE ?1 LIMIT 100;");
    const auto idents = someWaypointIdents();
    const auto length = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> cells;
    std::size_t rows = 0;
    timeLookUps(state, [&](std::size_t i) {
        rows += statement.run({idents[i % idents.size()].substr(0, length) + "%"}, cells);
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareOldWaypointSearchByPrefix)->Arg(1)->Arg(2)->Arg(3)->Arg(5);

}  // namespace
