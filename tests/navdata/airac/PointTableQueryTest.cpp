/*
 * Runs the Waypoint and Navaid queries against the sample database that the fixture serves. A test
 * builds its own table object on the fixture's server, and a test that needs other data calls
 * serve() with its own options first. Searches and findAllByIdent() add to the vector they are
 * given, while getCachedByCategory() replaces its content and works from the list that loadAll()
 * has read. Expected idents, orders and counts come from the sample data, so a change to the
 * generator's sample has to be followed here.
 */
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/NavaidClbk.h"
#include "navdata/airac/Waypoint.h"
#include "navdata/airac/WaypointClbk.h"
#include "tests/navdata/airac/NavDatabaseFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace nav {
namespace {

using V = std::vector<std::string>;

V identsOf(const std::vector<SearchResultEntry>& results) {
    V idents;
    for (const auto& entry : results) {
        idents.push_back(entry.ident);
    }
    return idents;
}

V identsOf(const std::vector<NavPointInfo>& points) {
    V idents;
    for (const auto& point : points) {
        idents.push_back(point.ident);
    }
    return idents;
}

class PointTableQueryTest : public kivtest::NavDatabaseFixture {};

// Waypoint types match only as whole, upper-case codes: "W", "WUX" and "wu" all fall back to 2.
// For a navaid the third character decides, H giving 1 and L giving 2, but an unexpected fourth
// character spoils the match, so "VDHW" is 1 and "VDHX" is 3.
TEST(PointCategoryTest, WaypointTypesAndNavaidClassesMapExactly) {
    const std::vector<std::pair<std::string, int>> waypoints = {
        {"WU", 1}, {"WO", 1}, {"RU", 1}, {"RO", 1}, {"W", 2}, {"WUX", 2}, {"wu", 2}, {"", 2}};
    for (const auto& [type, category] : waypoints) {
        EXPECT_EQ(waypointCategory(type), category) << type;
    }
    const std::vector<std::pair<std::string, int>> navaids = {
        {"", 3},     {"H H", 1},  {"VDH", 1}, {"VDHW", 1}, {"H L", 2},  {"H LA", 2},
        {"H LW", 2}, {"VDLW", 2}, {"VD", 3},  {"VDHX", 3}, {"vdhw", 3}, {"H", 3}};
    for (const auto& [navaidClass, category] : navaids) {
        EXPECT_EQ(navaidCategory(navaidClass), category) << navaidClass;
    }
}

TEST_F(PointTableQueryTest, WaypointSearchFindsVisiblePrefixesInAnyCase) {
    Waypoint waypoints(*server);
    // The entry put in beforehand shows that a search appends and keeps what the caller already
    // had.
    std::vector<SearchResultEntry> results{{"kept", "", "KEPT"}};
    waypoints.searchByText("LF", results);
    EXPECT_EQ(identsOf(results), (V{"KEPT", "LFAAA", "lfbbb"}));
    // Numbers reach the entry as text with six decimals, so these are string comparisons.
    EXPECT_EQ(results[1].title, "2.100000");
    EXPECT_EQ(results[1].subtitle, "48.100000");

    results.clear();
    // HIDEX is in the table, as the lookup test below proves, so an empty result means that the
    // search filtered it out.
    waypoints.searchByText("HID", results);
    EXPECT_TRUE(results.empty());
}

TEST_F(PointTableQueryTest, NavaidSearchIsSortedAndSkipsHiddenPoints) {
    Navaid navaids(*server);
    std::vector<SearchResultEntry> results;
    navaids.searchByText("t", results);
    EXPECT_EQ(identsOf(results), (V{"TOBOR", "TRA", "TU"}));
    results.clear();
    // The table holds two navaids named BOR, one of them hidden; the search may return just the
    // visible one.
    navaids.searchByText("BOR", results);
    EXPECT_EQ(identsOf(results), (V{"BOR"}));
}

TEST_F(PointTableQueryTest, SearchReturnsAtMostOneHundredPoints) {
    navdb::GeneratorOptions options;
    // Far more matches than the limit, so the size can come out as 100 only if the query cuts the
    // result off.
    options.syntheticWaypoints = 3000;
    serve(options);
    Waypoint waypoints(*server);
    std::vector<SearchResultEntry> results;
    waypoints.searchByText("W", results);
    EXPECT_EQ(results.size(), 100u);
}

TEST_F(PointTableQueryTest, LookupsSeeHiddenPointsAndDuplicateIdents) {
    Waypoint waypoints(*server);
    NavPointInfo info;
    ASSERT_TRUE(waypoints.findByIdent("HIDEX", info));
    EXPECT_EQ(info.label, "EG");
    EXPECT_EQ(info.category, 1);
    EXPECT_EQ(info.elevation, 0.0);

    // TOBOR is stored twice, and the label picks the one wanted.
    ASSERT_TRUE(waypoints.findByIdentAndLabel("TOBOR", "K6", info));
    EXPECT_DOUBLE_EQ(info.position.latitude, 41.2);
    EXPECT_DOUBLE_EQ(info.position.longitude, -72.4);
    // A fresh object, because info still holds the previous hit and could not show that a failed
    // lookup writes nothing.
    NavPointInfo untouched;
    EXPECT_FALSE(waypoints.findByIdentAndLabel("TOBOR", "LF", untouched));
    EXPECT_TRUE(untouched.ident.empty());

    std::vector<NavPointInfo> all;
    EXPECT_TRUE(waypoints.findAllByIdent("TOBOR", all));
    EXPECT_EQ(identsOf(all), (V{"TOBOR", "TOBOR"}));
    // True means that the query ran, not that it found something: an unknown ident adds no point
    // and the two from before stay.
    EXPECT_TRUE(waypoints.findAllByIdent("NOPE", all));
    EXPECT_EQ(all.size(), 2u);

    Navaid navaids(*server);
    std::vector<NavPointInfo> bor;
    EXPECT_TRUE(navaids.findAllByIdent("BOR", bor));
    EXPECT_EQ(bor.size(), 2u);  // the hidden one too
    ASSERT_TRUE(navaids.findByIdentAndLabel("TU", "NS", info));
    EXPECT_EQ(info.category, 2);
    EXPECT_DOUBLE_EQ(info.position.longitude, -170.72);
}

TEST_F(PointTableQueryTest, CachedListsHoldVisiblePointsByCategory) {
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    waypoints.loadAll();
    navaids.loadAll();
    std::vector<NavPointInfo> points;
    waypoints.getCachedByCategory(2, points);
    EXPECT_EQ(identsOf(points), (V{"DENUT", "KONAN"}));
    waypoints.getCachedByCategory(1, points);
    // The same 13 is used by the reader thread in the next test; both change together with the
    // sample data.
    EXPECT_EQ(points.size(), 13u);
    EXPECT_TRUE(std::none_of(points.begin(), points.end(), [](const auto& p) { return p.ident == "HIDEX"; }));
    EXPECT_TRUE(std::none_of(points.begin(), points.end(), [](const auto& p) { return p.ident == "LFCCC"; }));
    navaids.getCachedByCategory(3, points);
    // TRA comes before NN, so the cached list, unlike a search result, is not sorted by ident.
    EXPECT_EQ(identsOf(points), (V{"TRA", "NN"}));
}

// One thread reads the cached list without pause while this one reloads it 20 times. If loadAll()
// emptied the list and refilled it in place, the reader would sometimes count fewer than 13
// points. The first loadAll() has to finish before the reader starts, or the still empty list
// would be counted as an odd size.
TEST_F(PointTableQueryTest, ReadersNeverSeeAHalfLoadedList) {
    Waypoint waypoints(*server);
    waypoints.loadAll();
    std::atomic<bool> done{false};
    std::atomic<int> oddSizes{0};
    std::thread reader([&] {
        std::vector<NavPointInfo> points;
        while (!done) {
            waypoints.getCachedByCategory(1, points);
            if (points.size() != 13u) {
                ++oddSizes;
            }
        }
    });
    for (int i = 0; i < 20; ++i) {
        waypoints.loadAll();
    }
    // Must be set before join(), since the reader loops until it sees the flag.
    done = true;
    reader.join();
    EXPECT_EQ(oddSizes.load(), 0);
}

TEST_F(PointTableQueryTest, AnEmptyTableLoadsAnEmptyList) {
    navdb::GeneratorOptions options;
    options.sample = false;
    serve(options);
    Navaid navaids(*server);
    EXPECT_NO_THROW(navaids.loadAll());
    // Starts with one entry so that an empty vector afterwards proves the content was replaced.
    std::vector<NavPointInfo> points{NavPointInfo{}};
    navaids.getCachedByCategory(0, points);
    EXPECT_TRUE(points.empty());
}

TEST_F(PointTableQueryTest, ProblemsRaiseTheErrorOfTheKind) {
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    // The blocking thread itself is not kept waiting, so the calls below reach a closed database
    // and raise the error type of their own table.
    server->closeAndBlock();
    NavPointInfo info;
    EXPECT_THROW(waypoints.findByIdent("CPT", info), WaypointError);
    EXPECT_THROW(navaids.loadAll(), NavaidError);
    server->unblock();
    EXPECT_TRUE(navaids.findByIdent("CPT", info));
}

}  // namespace
}  // namespace nav
