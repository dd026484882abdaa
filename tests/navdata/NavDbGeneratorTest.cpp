/*
 * Checks the generator of navigation test databases by writing SQLite files into a temporary
 * directory and reading them back. It also checks that made-up idents stay unique, and that a
 * download reply is one response code byte followed by the compressed database.
 */
#include "tools/navdb/NavDbGenerator.h"

#include "tests/support/TempDir.h"
#include "tools/navdb/SampleNavData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace navdb {
namespace {

/// Every value of a generated table has the storage class its column declares.
TEST(NavDbGeneratorTest, EveryColumnHoldsItsDeclaredStorageClass) {
    kivtest::TempDir dir;
    GeneratorOptions options;
    options.kind = "ba";
    options.syntheticAirports = 50;
    options.syntheticWaypoints = 50;
    options.syntheticAirwayLegs = 45;
    const std::string path = (dir / "nav.sqlite3").string();
    generateDatabase(path, options);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const char* table : {"lido_atr_airports", "lido_atr_enroute_waypoints", "lido_atr_navaids",
                              "lido_atr_enroute_airway_leg", "lido_atr_cruising_table", "validity"}) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr), SQLITE_OK);
        int rows = 0;
        // SQLite stores a type with each value and not just with the column, so each value of each
        // row is looked at.
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const std::string declared = sqlite3_column_decltype(st, c);
                // A column declared neither TEXT nor REAL must hold integers. NULL matches none of
                // the three and fails.
                const int expected = declared == "TEXT" ? SQLITE_TEXT : declared == "REAL" ? SQLITE_FLOAT : SQLITE_INTEGER;
                EXPECT_EQ(sqlite3_column_type(st, c), expected) << table << "." << sqlite3_column_name(st, c);
            }
        }
        // An empty table would pass the loop without a single check.
        EXPECT_GT(rows, 0) << table;
        // Each statement is finalized before the connection closes; sqlite3_close refuses while
        // one is still open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

TEST(NavDbGeneratorTest, SyntheticIdentsAreUniqueAndApartFromTheSample) {
    std::set<std::string> airports;
    std::set<std::string> waypoints;
    for (int i = 0; i < 40000; ++i) {
        airports.insert(syntheticAirportIdent(i));
    }
    for (int i = 0; i < 200000; ++i) {
        waypoints.insert(syntheticWaypointIdent(i));
    }
    // A set drops repeats, so its size equals the number of calls only if no ident came twice.
    EXPECT_EQ(airports.size(), 40000u);
    EXPECT_EQ(waypoints.size(), 200000u);
    for (const auto& a : sampleAirports()) {
        EXPECT_EQ(airports.count(a.ident), 0u);
    }
    for (const auto& w : sampleWaypoints()) {
        EXPECT_EQ(waypoints.count(w.ident), 0u);
    }
}

TEST(NavDbGeneratorTest, ReplyPayloadStartsWithTheResponseCode) {
    kivtest::TempDir dir;
    const std::string path = (dir / "nav.sqlite3").string();
    generateDatabase(path, GeneratorOptions{});
    const auto zlib = downloadReplyPayload(3, path, PayloadFormat::Zlib);
    const auto gzip = downloadReplyPayload(-1, path, PayloadFormat::Gzip);
    EXPECT_EQ(zlib[0], 3);
    // Cast because char may be signed: 0x8b would then compare as -117.
    EXPECT_EQ(static_cast<unsigned char>(zlib[1]), 0x78u);  // zlib header
    EXPECT_EQ(gzip[0], -1);
    EXPECT_EQ(static_cast<unsigned char>(gzip[1]), 0x1fu);  // gzip magic
    EXPECT_EQ(static_cast<unsigned char>(gzip[2]), 0x8bu);
    // Kind "ocas" is refused with an exception, unlike "ba" and the default kind used above.
    EXPECT_THROW(generateDatabase(path, GeneratorOptions{.kind = "ocas"}), std::runtime_error);
}

}  // namespace
}  // namespace navdb
