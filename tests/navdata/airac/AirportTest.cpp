/*
 * Runs airport searches, lookups and cached lists against generated databases and compares the
 * results with airports known to be in them. The database tests make an Airport on the fixture's
 * server; where serve() switches to a database with other options, it comes before the Airport is
 * made. Two plain tests cover the functions that pick a category and a search statement, which
 * need no database. The last tests cover a file with a wrongly stored column and a database that
 * is closed for a while.
 */
#include "navdata/airac/Airport.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "tests/navdata/airac/NavDatabaseFixture.h"

#include <sqlite3.h>

namespace nav {
namespace {

class AirportTest : public kivtest::NavDatabaseFixture {
protected:
    // Keeps the order and any repeats of the results, so the expected lists also check sorting and
    // that a double hit gives one row.
    std::vector<std::string> search(Airport& airports, const std::string& text) {
        std::vector<SearchResultEntry> results;
        airports.searchByText(text, results);
        std::vector<std::string> idents;
        for (const auto& entry : results) {
            idents.push_back(entry.ident);
        }
        return idents;
    }
};

TEST(AirportCategoryTest, CategoriesFollowCapabilityThenIlsAndGls) {
    struct Case {
        const char* ils;
        const char* gls;
        const char* ifr;
        int category;
    };
    // IFR capability N gives 5 even with ILS 3. Otherwise ILS 3 or GLS 1 gives 1, ILS 2 gives 2,
    // ILS 1 gives 3 and the rest 4. The ILS text must match whole, so 3A counts as no ILS. An
    // empty capability or a lowercase y does not give 5.
    const Case cases[] = {{"3", "", "N", 5}, {"3", "", "Y", 1}, {"2", "1", "Y", 1}, {"2", "", "Y", 2},
                          {"1", "", "", 3},  {"", "", "", 4},   {"3A", "", "Y", 4}, {"", "1", "y", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(airportCategory(c.ils, c.gls, c.ifr), c.category) << c.ils << "/" << c.gls << "/" << c.ifr;
    }
}

TEST(AirportSearchStatementTest, TheTextLengthChoosesTheStatement) {
    // Length 0 has no statement; searchByText() answers an empty text with no hits and without
    // this error.
    EXPECT_THROW(airportSearchStatement(0), AirportError);
    EXPECT_EQ(airportSearchStatement(1), AirportClbk::SearchShort);
    EXPECT_EQ(airportSearchStatement(2), AirportClbk::SearchShort);
    EXPECT_EQ(airportSearchStatement(3), AirportClbk::SearchThree);
    EXPECT_EQ(airportSearchStatement(4), AirportClbk::SearchFour);
    EXPECT_EQ(airportSearchStatement(9), AirportClbk::SearchName);
}

TEST_F(AirportTest, SearchMatchesByTextLength) {
    Airport airports(*server);
    using V = std::vector<std::string>;
    EXPECT_EQ(search(airports, ""), V{});
    EXPECT_EQ(search(airports, "EG"), (V{"EGKA", "EGKK", "EGLL"}));
    // A two-letter prefix ignores case. The whole IATA code at three letters and the whole
    // identifier at four do not, so lhr and egll further down find nothing.
    EXPECT_EQ(search(airports, "eg"), (V{"EGKA", "EGKK", "EGLL"}));
    EXPECT_EQ(search(airports, "LH"), (V{"EGLL"}));                 // IATA prefix
    EXPECT_EQ(search(airports, "FRA"), (V{"EDDF"}));                // IATA and name, one row
    EXPECT_EQ(search(airports, "LON"), (V{"EGKK", "EGLL"}));        // names containing the text
    EXPECT_EQ(search(airports, "lhr"), V{});                        // = on the IATA code is exact
    EXPECT_EQ(search(airports, "EGLL"), (V{"EGLL"}));
    EXPECT_EQ(search(airports, "egll"), V{});
    EXPECT_EQ(search(airports, "PARI"), (V{"LFPG", "LFPO"}));
    EXPECT_EQ(search(airports, "EGLLX"), V{});                      // long texts search names only
    EXPECT_EQ(search(airports, "Kennedy"), (V{"KJFK"}));

    std::vector<SearchResultEntry> results;
    airports.searchByText("HEATHROW", results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, "LONDON HEATHROW");
    EXPECT_EQ(results[0].subtitle, "LHR");
}

TEST_F(AirportTest, PrefixSearchStopsAtOneHundredLines) {
    navdb::GeneratorOptions options;
    // Enough matches for V that the limit, not the data, sets the count at 100.
    options.syntheticAirports = 3000;
    serve(options);
    Airport airports(*server);
    const auto hits = search(airports, "V");
    EXPECT_EQ(hits.size(), 100u);
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end()));
}

TEST_F(AirportTest, LookupsByIdentAndName) {
    Airport airports(*server);
    NavPointInfo info;
    ASSERT_TRUE(airports.findByIdent("EGLL", info));
    EXPECT_EQ(info.label, "LONDON HEATHROW");
    EXPECT_DOUBLE_EQ(info.position.latitude, 51.4775);
    EXPECT_DOUBLE_EQ(info.elevation, 83);
    EXPECT_EQ(info.category, 1);

    // A miss must leave the caller's object alone, which the marker "keep" shows.
    NavPointInfo untouched;
    untouched.ident = "keep";
    EXPECT_FALSE(airports.findByIdent("XXXX", untouched));
    EXPECT_EQ(untouched.ident, "keep");
    EXPECT_TRUE(airports.findByIdentAndLabel("EGLL", "LONDON HEATHROW", info));
    // Both have to match: the identifier exists, but under another name.
    EXPECT_FALSE(airports.findByIdentAndLabel("EGLL", "LONDON GATWICK", untouched));

    // findAllByIdent() appends and reports whether the list holds anything, not whether this call
    // found something: the second search for XXXX returns true because EGKK is still in the list.
    std::vector<NavPointInfo> all;
    EXPECT_FALSE(airports.findAllByIdent("XXXX", all));
    EXPECT_TRUE(airports.findAllByIdent("EGKK", all));
    EXPECT_TRUE(airports.findAllByIdent("XXXX", all));
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(AirportTest, CachedListIsOrderedByRunwayAndReadByCategory) {
    navdb::GeneratorOptions options;
    options.kind = "ba";
    serve(options);
    Airport airports(*server);
    // Starts with an entry to show that the call empties the list; before loadAll() the cache has
    // nothing to put in its place.
    std::vector<NavPointInfo> points{NavPointInfo{}};
    airports.getCachedByCategory(1, points);
    EXPECT_TRUE(points.empty());

    airports.loadAll();
    airports.getCachedByCategory(1, points);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].ident, "KJFK");
    EXPECT_EQ(points[1].ident, "LFPG");
    airports.getCachedByCategory(5, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].ident, "EGKA");
    EXPECT_EQ(points[1].ident, "LSZF");
    airports.getCachedByCategory(4, points);
    ASSERT_EQ(points.size(), 2u);  // LOWW (ILS 3A) and PAOM
}

TEST_F(AirportTest, BoxLookupFindsAirportsOnBothSidesOfTheAntimeridian) {
    Airport airports(*server);
    struct Case {
        LatLon centre;
        LatLon half;
        const char* expected;  // nullptr: none
    };
    // The box is centre plus and minus half, in degrees, and longitudes past 180 wrap: 179 with a
    // half width of 2 runs from 177 to 181, which means 177 to 180 and -180 to -179. Likewise -178
    // with 6 starts at -184, which is 176.
    const Case cases[] = {
        {{51.4, -0.4}, {0.2, 0.2}, "EGLL"},
        {{-17.0, 179.0}, {1.5, 2.0}, "NFFN"},    // west part of a box across 180
        {{-14.5, 178.0}, {1.0, 12.0}, "NSTU"},   // east part of a box across 180
        {{-14.5, -178.0}, {1.0, 8.0}, "NSTU"},
        {{-17.5, -178.0}, {1.0, 6.0}, "NFFN"},   // lower bound below -180
        {{64.6, 179.0}, {0.5, 2.0}, "UHMA"},
        {{0.0, 0.0}, {1.0, 1.0}, nullptr},
        {{-14.5, 10.0}, {1.0, 180.0}, "NSTU"},  // the whole circle
    };
    for (const auto& c : cases) {
        std::string ident = "none";
        const bool found = airports.findAirportInBox(c.centre, c.half, ident);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << c.centre.latitude << "," << c.centre.longitude;
            EXPECT_EQ(ident, "none");
        } else {
            EXPECT_TRUE(found) << c.expected;
            EXPECT_EQ(ident, c.expected);
        }
    }
}

TEST_F(AirportTest, AWrongStorageClassRaisesAnAirportError) {
    // A supplier file whose latitude is declared and stored as text.
    sqlite3* db = nullptr;
    const std::string path = (dir / "odd.sqlite3").string();
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The TEXT declaration keeps "north" stored as text, while the code that reads the column
    // expects a number.
    sqlite3_exec(db,
                 "CREATE TABLE lido_atr_airports (airport_ident TEXT, ata_iata_designator TEXT, airport_name TEXT, "
                 "latitude TEXT, longitude REAL, l_longest_rway REAL, l_snd_longest_rway REAL, airport_elevation "
                 "REAL, ils_category TEXT, gls_category TEXT, ifr_capability TEXT);"
                 "INSERT INTO lido_atr_airports VALUES ('EGLL', 'LHR', 'HEATHROW', 'north', 0.0, 1, 1, 1, '', '', "
                 "'Y');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    server = std::make_unique<sql::SqlLiteServer>([this](int) { return dir.str(); });
    zuz::ServiceProperties properties;
    properties["db_file_name"] = "odd.sqlite3";
    ASSERT_TRUE(server->activate(properties));
    Airport airports(*server);
    NavPointInfo info;
    try {
        airports.findByIdent("EGLL", info);
        FAIL() << "no error";
    } catch (const AiracDataManagerError& e) {
        EXPECT_STREQ(e.what(), "Column #2 type of Float does not match expected type of String or String");
    }
    EXPECT_TRUE(log.contains("AirportClbk SQL client has received error of : Column #2"));
    std::vector<NavPointInfo> points;
    EXPECT_THROW(airports.loadAll(), AirportError);
    // With empty ILS and GLS and capability Y the row would fall into category 4, so an empty list
    // there shows that the failed load kept nothing.
    airports.getCachedByCategory(4, points);
    EXPECT_TRUE(points.empty());
}

TEST_F(AirportTest, QueriesOnAClosedDatabaseRaise) {
    Airport airports(*server);
    server->closeAndBlock();
    NavPointInfo info;
    EXPECT_THROW(airports.findByIdent("EGLL", info), AirportError);
    // The same Airport works again after the reopen; it need not be made anew.
    server->unblock();
    EXPECT_TRUE(airports.findByIdent("EGLL", info));
}

}  // namespace
}  // namespace nav
