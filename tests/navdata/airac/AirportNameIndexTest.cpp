/*
 * Checks the trigram index over airport names that making an Airport adds to the database file:
 * when it is built, reused, built again, refused by the file or found damaged, and that the search
 * statements use it. Builds are counted from captured log lines, and the file is examined through
 * separate SQLite connections. Where a test alters the file from outside, it first drops the
 * server or closes it with closeAndBlock(); the next open then has to notice the change.
 */
#include "navdata/airac/Airport.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/NavaidClbk.h"
#include "navdata/airac/Waypoint.h"
#include "navdata/airac/WaypointClbk.h"
#include "tests/navdata/PageDamage.h"
#include "tests/navdata/airac/NavDatabaseFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace nav {
namespace {

using V = std::vector<std::string>;

/// Runs one statement on a connection of the test's own and returns the first column of each row.
V column(const std::filesystem::path& file, const std::string& sqlText) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    V values;
    if (sqlite3_prepare_v2(db, sqlText.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
    } else {
        // A statement that does not compile gives its error as a row, so the comparison fails with
        // the reason in view instead of with an empty list.
        values.emplace_back(std::string("error: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

/// The lines of SQLite's plan of a statement, on the file as it is now.
std::string planOf(const std::filesystem::path& file, const std::string& sqlText) {
    std::string plan;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    // The prefix makes SQLite describe the statement without running it, so its parameters can
    // stay unbound.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sqlText).c_str(), -1, &st, nullptr) != SQLITE_OK) {
        plan = std::string("error: ") + sqlite3_errmsg(db);
    }
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
        plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        plan += '\n';
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return plan;
}

// Returns void because ASSERT_EQ needs it; a failed statement is reported but ends this helper
// only, and the calling test goes on.
void run(const std::filesystem::path& file, const char* sqlText) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sqlText, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class AirportNameIndexTest : public kivtest::NavDatabaseFixture {
protected:
    V search(Airport& airports, const std::string& text) {
        std::vector<SearchResultEntry> results;
        airports.searchByText(text, results);
        V idents;
        for (const auto& entry : results) {
            idents.push_back(entry.ident);
        }
        return idents;
    }

    // Counts over the whole test, also across server resets, so a rebuild shows as 2. rfind from
    // position 0 is a prefix test.
    long builds() const {
        const auto lines = info.lines();
        return std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.rfind("Building the airport name index", 0) == 0;
        });
    }

    std::filesystem::path file() const { return dir / "nav.sqlite3"; }

    kivtest::CapturingLogWriter info{zuz::LOG_INFO};
};

TEST_F(AirportNameIndexTest, TheFirstOpenBuildsTheIndexAndLaterOpensUseIt) {
    {
        Airport airports(*server);
        EXPECT_EQ(builds(), 1);
        EXPECT_EQ(search(airports, "HEATHROW"), V{"EGLL"});
        // A reopen of the same file, as around every file switch.
        server->closeAndBlock();
        server->unblock();
        EXPECT_EQ(search(airports, "HEATHROW"), V{"EGLL"});
    }
    open("nav.sqlite3");  // the next run of the program
    Airport airports(*server);
    EXPECT_EQ(search(airports, "GATWICK"), V{"EGKK"});
    // Still 1: the index is stored in the file, so neither the reopen nor the second Airport built
    // another.
    EXPECT_EQ(builds(), 1);
    EXPECT_EQ(column(file(), "SELECT name FROM sqlite_master WHERE name = 'kiv_airport_name_trigrams'"),
              V{"kiv_airport_name_trigrams"});
    EXPECT_FALSE(log.contains("cannot be indexed"));
}

TEST_F(AirportNameIndexTest, TheSupplierTablesKeepTheirRows) {
    // quote() writes NULL as a word and text in quotation marks, so a NULL turned into an empty
    // text would show, which column() alone would hide.
    const V before = column(file(), "SELECT quote(airport_ident) || quote(airport_name) FROM lido_atr_airports");
    Airport airports(*server);
    EXPECT_EQ(column(file(), "SELECT quote(airport_ident) || quote(airport_name) FROM lido_atr_airports"), before);
    EXPECT_EQ(column(file(), "SELECT COUNT(*) FROM pragma_table_info('lido_atr_airports')"), V{"14"});
}

TEST_F(AirportNameIndexTest, AnAirportTableThatChangedIsIndexedAgain) {
    { Airport airports(*server); }
    // The server goes before the file is written from a second connection, and the Airport that
    // refers to it has gone before the server.
    server.reset();
    run(file(),
        "INSERT INTO lido_atr_airports (airport_ident, ata_iata_designator, airport_name) VALUES ('QNEW', 'QNW', "
        "'BRAND NEW FIELD')");
    open("nav.sqlite3");
    Airport airports(*server);
    // One build at the first open and one because the inserted row made the stored index outdated.
    EXPECT_EQ(builds(), 2);
    EXPECT_EQ(search(airports, "BRAND NEW"), V{"QNEW"});
}

TEST_F(AirportNameIndexTest, ADatabaseOfANewCycleGetsAnIndexOfItsOwn) {
    Airport airports(*server);
    navdb::GeneratorOptions next;
    next.sample = false;
    next.cycle = 2402;
    next.syntheticAirports = 40;
    navdb::generateDatabase((dir / "data.next").string(), next);

    // The same Airport stays alive while the file under it is replaced. The rename has to fall
    // between closeAndBlock() and unblock(), so that the server opens the new file and not the old
    // one.
    server->closeAndBlock();
    std::filesystem::rename(dir / "data.next", file());
    server->unblock();

    EXPECT_EQ(builds(), 2);
    EXPECT_EQ(search(airports, "HEATHROW"), V{});
    const std::string ident = navdb::syntheticAirportIdent(7);
    EXPECT_EQ(search(airports, " " + ident), V{ident});  // the generated names end in the identifier
}

TEST_F(AirportNameIndexTest, ADatabaseThatRefusesTheIndexIsSearchedByScanning) {
    server.reset();
    // The view takes the name the index needs, so creating the index fails.
    run(file(), "CREATE VIEW kiv_airport_name_trigrams AS SELECT 1;");
    open("nav.sqlite3");
    Airport airports(*server);
    EXPECT_TRUE(log.contains("Airport names cannot be indexed, name searches scan the table"));
    // Texts of three, seven and four letters take different statements, and each needs a scanning
    // form that finds what the index would.
    EXPECT_EQ(search(airports, "LON"), (V{"EGKK", "EGLL"}));
    EXPECT_EQ(search(airports, "Kennedy"), V{"KJFK"});
    EXPECT_EQ(search(airports, "PARI"), (V{"LFPG", "LFPO"}));
}

TEST_F(AirportNameIndexTest, AnIndexTrustedFromItsStateRowIsReadWholeAtOpenSoThatDamageOnAnyPageIsFound) {
    navdb::GeneratorOptions many;
    many.syntheticAirports = 5000;
    // 5,000 airports make the index large enough for the query below, which skips 40 leaf pages
    // and takes the next. It turns the page number, counted from 1, into a byte offset: page 50 of
    // 4096 bytes starts at 49 * 4096 = 200704.
    serve(many);
    { Airport airports(*server); }
    server.reset();
    // A leaf in the middle of the index, which a search of one name does not read.
    const V page = column(file(), "SELECT pageno * (SELECT page_size FROM pragma_page_size) - (SELECT page_size FROM "
                                  "pragma_page_size) FROM dbstat WHERE name = 'kiv_airport_name_trigrams_data' AND "
                                  "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 40");
    // An index of fewer than 41 leaves would give no row, and front() below needs one.
    ASSERT_EQ(page.size(), 1u);
    kivtest::writeGarbageAt(file().string(), std::stoll(page.front()), 4096);
    open("nav.sqlite3");
    try {
        Airport airports(*server);
        ADD_FAILURE() << "the damaged index was trusted";
    } catch (const AirportError& e) {
        EXPECT_TRUE(namesDatabaseDamage(e.what())) << e.what();
    }
    EXPECT_EQ(builds(), 1) << "damage is not mended by building over it";
}

TEST_F(AirportNameIndexTest, SearchesAreIndexLookupsNotTableScans) {
    // Made first, because planOf() plans against the file as it stands and the trigram table has
    // to exist by then.
    Airport airports(*server);
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    AirportClbk airportSql;
    WaypointClbk waypointSql;
    NavaidClbk navaidSql;
    struct Case {
        std::string sqlText;
        V expectedInPlan;
    };
    // The opening bracket after an index name keeps longer names out: "lido_atr_airports_ident ("
    // does not match lido_atr_airports_ident_nocase. COVERING means that SQLite answers from the
    // index without reading the table.
    const Case cases[] = {
        {airportSql.getStatementSql(AirportClbk::SearchShort),
         {"COVERING INDEX lido_atr_airports_ident (", "COVERING INDEX lido_atr_airports_IATA_nocase_ident"}},
        {airportSql.getStatementSql(AirportClbk::SearchThree),
         {"INDEX lido_atr_airports_IATA (", "INDEX lido_atr_airports_ident_nocase (",
          "kiv_airport_name_trigrams VIRTUAL TABLE"}},
        {airportSql.getStatementSql(AirportClbk::SearchFour),
         {"INDEX lido_atr_airports_ident (", "kiv_airport_name_trigrams VIRTUAL TABLE"}},
        {airportSql.getStatementSql(AirportClbk::SearchName), {"kiv_airport_name_trigrams VIRTUAL TABLE"}},
        {waypointSql.getStatementSql(PointTableSpec::Search),
         {"COVERING INDEX lido_atr_waypoints_ident_nocase_visibility"}},
        {waypointSql.getStatementSql(PointTableSpec::SearchOneLetter),
         {"INDEX lido_atr_waypoints_first_letter_visibility"}},
        {waypointSql.getStatementSql(PointTableSpec::SearchTwoLetters),
         {"INDEX lido_atr_waypoints_first_two_letters_visibility"}},
        {navaidSql.getStatementSql(PointTableSpec::Search),
         {"COVERING INDEX lido_atr_navaids_ident_nocase_visibility"}},
    };
    for (const auto& c : cases) {
        const std::string plan = planOf(file(), c.sqlText);
        // SQLite lists a lookup in a virtual table as a SCAN too, so only scans of the supplier
        // tables are refused.
        EXPECT_EQ(plan.find("SCAN lido_atr_"), std::string::npos) << plan;
        for (const auto& index : c.expectedInPlan) {
            EXPECT_NE(plan.find(index), std::string::npos) << index << " not in\n" << plan;
        }
    }
    // One or two letters hand over the waypoints in table order, without sorting all that match.
    for (const int id : {PointTableSpec::SearchOneLetter, PointTableSpec::SearchTwoLetters}) {
        // SQLite names a TEMP B-TREE in the plan when it has to sort the rows itself.
        EXPECT_EQ(planOf(file(), waypointSql.getStatementSql(id)).find("TEMP B-TREE"), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace nav
