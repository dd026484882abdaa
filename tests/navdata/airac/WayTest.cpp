/*
 * Checks the airway queries of Way on the fixture's sample database: the legs of one route, and
 * the airways that pass through given fixes. Both calls add to what the caller passes in and leave
 * earlier content in place. A database problem surfaces as WayError, and the same object works
 * again once the server is unblocked.
 */
#include "navdata/airac/Way.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "tests/navdata/airac/NavDatabaseFixture.h"

namespace nav {
namespace {

class WayTest : public kivtest::NavDatabaseFixture {};

std::vector<std::string> fixesOf(const std::vector<AirwayLeg>& legs) {
    std::vector<std::string> fixes;
    for (const auto& leg : legs) {
        fixes.push_back(leg.fixIdent);
    }
    return fixes;
}

TEST_F(WayTest, LegsComeSortedOnceEachWithTheirRestrictions) {
    Way way(*server);
    std::vector<AirwayLeg> legs;
    way.getLegsOfRoute("UL9", legs);
    // CPT has two rows on UL9 but appears once. The order is that of the sequence numbers, not of
    // the names.
    EXPECT_EQ(fixesOf(legs), (std::vector<std::string>{"LON", "CPT", "NIGIT", "STU", "BANBA", "MALOT"}));
    EXPECT_EQ(legs[0].sequenceNumber, 10);
    EXPECT_EQ(legs[0].fixSection, "D");
    // An unrestricted leg carries the null character, not a blank.
    EXPECT_EQ(legs[0].directionRestriction, '\0');
    EXPECT_EQ(legs[2].fixSection, "E");
    EXPECT_EQ(legs[2].fixIcaoCode, "EG");
    EXPECT_EQ(legs[4].directionRestriction, 'F');

    std::vector<AirwayLeg> un601;
    way.getLegsOfRoute("UN601", un601);
    EXPECT_EQ(fixesOf(un601), (std::vector<std::string>{"SPI", "KOK", "DENUT", "LON"}));
    EXPECT_EQ(un601[0].directionRestriction, 'B');
    EXPECT_EQ(un601[1].directionRestriction, 'B');  // "BOTH" keeps its first character
}

TEST_F(WayTest, UnknownRoutesAppendNothingAndRepeatedCallsAppendAgain) {
    Way way(*server);
    std::vector<AirwayLeg> legs;
    way.getLegsOfRoute("Q999", legs);
    EXPECT_TRUE(legs.empty());
    way.getLegsOfRoute("N331C", legs);
    way.getLegsOfRoute("N331C", legs);
    // N331C has three fixes, so two calls without clearing in between give six legs.
    EXPECT_EQ(legs.size(), 6u);
}

TEST_F(WayTest, AirwaysThroughFixesComeOncePerAirway) {
    Way way(*server);
    std::vector<FixAirways> fixes{{"CPT", {}}, {"TOBOR", {"kept"}}, {"NOWHERE", {}}, {"TUBMA", {}}};
    way.getRoutesThroughFixes(fixes);
    // Sorting keeps the comparison independent of the order in which airways are found; the
    // lower-case "kept" sorts behind the upper-case idents.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(fixes[0].routeIdents), (std::vector<std::string>{"A1", "UL9"}));
    EXPECT_EQ(sorted(fixes[1].routeIdents), (std::vector<std::string>{"A1", "V3", "kept"}));
    EXPECT_TRUE(fixes[2].routeIdents.empty());
    EXPECT_EQ(fixes[3].routeIdents, (std::vector<std::string>{"G457"}));

    std::vector<FixAirways> none;
    // An empty list of fixes must get through without an exception.
    way.getRoutesThroughFixes(none);
}

TEST_F(WayTest, ProblemsRaiseWayErrors) {
    Way way(*server);
    server->closeAndBlock();
    std::vector<AirwayLeg> legs;
    // Called on the blocking thread, which is let through to the closed database instead of
    // waiting.
    EXPECT_THROW(way.getLegsOfRoute("UL9", legs), WayError);
    server->unblock();
    way.getLegsOfRoute("UL9", legs);
    EXPECT_EQ(legs.size(), 6u);
}

}  // namespace
}  // namespace nav
