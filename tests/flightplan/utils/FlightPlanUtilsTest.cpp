/*
 * Checks the geometry and naming helpers for flight plans on small plans whose results can be
 * worked out by hand. The helpers that work on a plan change it through the pointer they are
 * given, so the tests read results from their own plan object. Remaining distances come first in
 * the chain, since altitude interpolation uses them as its scale; the next-waypoint search and the
 * leg projection work from positions.
 */
#include "flightplan/utils/FlightPlanUtils.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FlightPlanWaypoint at(const std::string& id, double lat, double lon) {
    FlightPlanWaypoint w;
    w.identifier = id;
    w.name = id;
    w.geometry.position = LatLon(lat, lon);
    w.geometry.positionValid = true;
    return w;
}

// The result is in radians, the unit in which FindNextWaypointGeom receives its track in these
// tests.
double bearingTo(const LatLon& from, const LatLon& to) { return LatLon::initialBearingRad(from, to); }

TEST(FlightPlanUtilsTest, WaypointNames) {
    FlightPlanWaypoint w = at("N/A", 47.1, 8.533);
    w.name = "N/A";
    // With neither identifier nor name, the position is written in degrees and minutes: 47.1 is 47
    // degrees 6 minutes, and 0.533 of a degree is 31.98 minutes, rounded to 32.
    EXPECT_EQ(FlightPlanUtils::GetWaypointName(w), "4706N00832E");
    w.geometry.positionValid = false;
    // Without a valid position there is nothing left to build from, so the name comes back as it
    // is, N/A included.
    EXPECT_EQ(FlightPlanUtils::GetWaypointName(w), "N/A");
    w.name = "NAME";
    EXPECT_EQ(FlightPlanUtils::GetWaypointName(w), "NAME");
    w.identifier = "ID";
    // The identifier outranks the name, and an empty identifier counts as missing just like N/A.
    EXPECT_EQ(FlightPlanUtils::GetWaypointName(w), "ID");
    w.identifier = "";
    EXPECT_EQ(FlightPlanUtils::GetWaypointName(w), "NAME");
}

TEST(FlightPlanUtilsTest, RemainingDistancesInEachWaypointsUnit) {
    TFlightPlanElements plan;
    EXPECT_FALSE(FlightPlanUtils(&plan).recomputeRemainingDistances());
    plan.waypoints = {at("A", 50, 8), at("B", 50, 9), at("C", 50, 10)};
    plan.waypoints[0].geometry.remainingGroundDistanceUnit = "km";
    // A stale value at the last waypoint, which the recomputation has to replace with 0.
    plan.waypoints[2].geometry.remainingGroundDistance = 77;
    EXPECT_FALSE(FlightPlanUtils(&plan).isEmpty());
    ASSERT_TRUE(FlightPlanUtils(&plan).recomputeRemainingDistances());
    const double legKm = distanceKm(LatLon(50, 8), LatLon(50, 9), false);
    EXPECT_DOUBLE_EQ(plan.waypoints[2].geometry.remainingGroundDistance, 0);
    // This waypoint keeps the default unit, so the leg is divided by 1.852, the kilometres in a
    // nautical mile. One degree of longitude at this latitude is a little over 71 km, or nearly 39
    // nautical miles.
    EXPECT_NEAR(plan.waypoints[1].geometry.remainingGroundDistance, legKm / 1.852, 1e-6);
    // The later distance stays in its own unit: only the leg is converted.
    EXPECT_NEAR(plan.waypoints[0].geometry.remainingGroundDistance, legKm / 1.852 + legKm, 1e-3);

    TFlightPlanElements single;
    single.waypoints = {at("A", 1, 1)};
    // Empty here means having no leg: a single waypoint already counts as such.
    EXPECT_TRUE(FlightPlanUtils(&single).isEmpty());
    EXPECT_FALSE(FlightPlanUtils(&single).recomputeRemainingDistances());
}

TEST(FlightPlanUtilsTest, WaypointsWithoutAPositionAddNoLegToTheRemainingDistance) {
    FlightPlanWaypoint unknown = at("EGLL", 0, 0);
    // The coordinates remain 0, 0, so measuring a leg to them would add thousands of kilometres.
    unknown.geometry.positionValid = false;
    TFlightPlanElements plan;
    plan.waypoints = {unknown, at("A", 50, 8), unknown, at("B", 50, 9), unknown};
    ASSERT_TRUE(FlightPlanUtils(&plan).recomputeRemainingDistances());
    const double legNm = distanceKm(LatLon(50, 8), LatLon(50, 9), false) / 1.852;
    // A waypoint without a position takes the remaining distance of the one after it. The leg from
    // A to B is measured straight across the unknown waypoint between them.
    const double expected[] = {legNm, legNm, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < plan.waypoints.size(); ++i) {
        EXPECT_NEAR(plan.waypoints[i].geometry.remainingGroundDistance, expected[i], 1e-6) << i;
    }
    // Both helpers drop the three unknown entries and keep A before B.
    EXPECT_EQ(FlightPlanUtils::knownPositions(plan.waypoints), (std::vector<LatLon>{LatLon(50, 8), LatLon(50, 9)}));
    EXPECT_EQ(FlightPlanUtils::positionedWaypoints(plan.waypoints).size(), 2u);
}

TEST(FlightPlanUtilsTest, InterpolatesAltitudesAlongTheRemainingDistance) {
    std::vector<FlightPlanWaypoint> waypoints(4);
    const double distances[] = {300, 200, 100, 0};
    for (int i = 0; i < 4; ++i) waypoints[i].geometry.remainingGroundDistance = distances[i];
    waypoints[3].geometry.altitude = 350;
    // The second waypoint has covered 100 of 300, so it gets a third of 350, or 116.67; the third
    // gets two thirds.
    ASSERT_TRUE(FlightPlanUtils::interpolateAltitudes(waypoints));
    EXPECT_DOUBLE_EQ(waypoints[0].geometry.altitude, 0);
    EXPECT_NEAR(waypoints[1].geometry.altitude, 116.67, 0.01);
    EXPECT_NEAR(waypoints[2].geometry.altitude, 233.33, 0.01);
    EXPECT_DOUBLE_EQ(waypoints[3].geometry.altitude, 350);

    std::vector<FlightPlanWaypoint> three(3);
    // All altitudes and distances are at their defaults, so there is nothing to interpolate
    // between.
    EXPECT_FALSE(FlightPlanUtils::interpolateAltitudes(three));

    // Two runs: climb to a known level, then descend to the end.
    std::vector<FlightPlanWaypoint> five(5);
    const double more[] = {400, 300, 200, 100, 0};
    for (int i = 0; i < 5; ++i) five[i].geometry.remainingGroundDistance = more[i];
    five[0].geometry.altitude = 10;
    five[2].geometry.altitude = 210;
    five[4].geometry.altitude = 10;
    ASSERT_TRUE(FlightPlanUtils::interpolateAltitudes(five));
    // At 300 the waypoint is midway between 400 and 200, hence midway between 10 and 210. The
    // known level in the middle is kept as an anchor for both runs.
    EXPECT_DOUBLE_EQ(five[1].geometry.altitude, 110);
    EXPECT_DOUBLE_EQ(five[3].geometry.altitude, 110);
}

class NextWaypointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The index equals the longitude, so an expected index can be read straight from a fix.
        plan.waypoints = {at("W0", 50, 0), at("W1", 50, 1), at("W2", 50, 2), at("W3", 50, 3), at("W4", 50, 4)};
    }
    TFlightPlanElements plan;
};

TEST_F(NextWaypointTest, AFixOnAWaypointSelectsIt) {
    int index = -1;
    ASSERT_TRUE(FlightPlanUtils(&plan).FindNextWaypointGeom(LatLon(50, 2), -2.0, 0.785398, index));
    EXPECT_EQ(index, 2);
}

TEST_F(NextWaypointTest, TheTrackChoosesTheWaypointAheadOverANearerOneBehind) {
    const LatLon fix(50, 2.4);  // nearer to W2 (behind) than to W3 (ahead)
    int index = -1;
    ASSERT_TRUE(FlightPlanUtils(&plan).FindNextWaypointGeom(fix, bearingTo(fix, LatLon(50, 3)), 0.785398, index));
    // W3 is 0.6 degrees away and W2 only 0.4, so distance alone would give 2.
    EXPECT_EQ(index, 3);
}

TEST_F(NextWaypointTest, FallsBackToTheFirstWaypoint) {
    const LatLon fix(10, 2);  // far south, flying south: nothing ahead
    int index = -1;
    ASSERT_TRUE(FlightPlanUtils(&plan).FindNextWaypointGeom(fix, M_PI, 0.785398, index));
    // Finding nothing ahead still reports success, with index 0; failure is left for a plan
    // without waypoints.
    EXPECT_EQ(index, 0);
    TFlightPlanElements empty;
    EXPECT_FALSE(FlightPlanUtils(&empty).FindNextWaypointGeom(fix, 0, 0.785398, index));
}

TEST(FlightPlanUtilsTest, ProjectionOntoALeg) {
    const LatLon a(0, 0);
    const LatLon b(0, 10);
    // Starts outside the range 0 to 1, so a result that was not written would be noticed.
    double fraction = -1;
    // Returns 4 at or beyond the end of the leg, 3 at or before its start and 0 in between. The
    // fraction is held at 0 for a point before the start.
    EXPECT_EQ(FlightPlanUtils::getPPosProjection(LatLon(0, 10), a, b, fraction), 4);
    EXPECT_EQ(fraction, 1);
    EXPECT_EQ(FlightPlanUtils::getPPosProjection(LatLon(0, 0), a, b, fraction), 3);
    EXPECT_EQ(fraction, 0);
    EXPECT_EQ(FlightPlanUtils::getPPosProjection(LatLon(0.5, 2.5), a, b, fraction), 0);
    // 2.5 of 10 degrees along the leg is a quarter; the half degree to the side hardly matters,
    // which the tolerance allows for.
    EXPECT_NEAR(fraction, 0.25, 1e-3);
    EXPECT_EQ(FlightPlanUtils::getPPosProjection(LatLon(0, 12), a, b, fraction), 4);
    EXPECT_EQ(FlightPlanUtils::getPPosProjection(LatLon(0, -2), a, b, fraction), 3);
    EXPECT_EQ(fraction, 0);
}

}  // namespace
