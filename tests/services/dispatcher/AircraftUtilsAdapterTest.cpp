/*
 * Checks the prediction object made by the default factory against a two-waypoint plan, with the
 * shared geodesy functions giving the expected midpoint and bearing. One object is taken through
 * its whole life in a fixed order: no plan, plan set, queries in, before and after the flight,
 * then marked dirty.
 */
#include "services/dispatcher/AircraftUtilsAdapter.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/time/DateTimeText.h"

#include <gtest/gtest.h>

namespace {

FlightPlanWaypoint waypointAt(const LatLon& position, const std::string& timeOver) {
    FlightPlanWaypoint waypoint;
    waypoint.geometry.position = position;
    waypoint.geometry.positionValid = true;
    waypoint.geometry.timeOverWaypoint = timeOver;
    return waypoint;
}

TEST(AircraftUtilsAdapterTest, TheDefaultFactoryPredictsAlongARealPlan) {
    const LatLon helsinki(60.3172, 24.9633);
    const LatLon stockholm(59.6519, 17.9186);
    TFlightPlanElements plan;
    plan.valid = true;
    plan.waypoints = {waypointAt(helsinki, "2026-12-10T12:00:00"), waypointAt(stockholm, "2026-12-10T13:00:00")};

    const std::unique_ptr<IAircraftUtils> prediction = defaultAircraftUtilsFactory()();
    ASSERT_NE(prediction, nullptr);
    LatLon position;
    double bearing = 0.0;
    const std::int64_t midway = parseIsoDateTime("2026-12-10T12:30:00", true);
    // A fresh state has no plan yet.
    EXPECT_TRUE(prediction->isDirty());
    EXPECT_EQ(prediction->predictPosition(midway, position, bearing), IAircraftUtils::Failed);

    prediction->setFlightPlan(plan);
    EXPECT_FALSE(prediction->isDirty());
    // 12:30 is 30 of the 60 minutes between the waypoints, hence the fraction 0.5 below. The
    // bearing is in radians and is the initial one from the first waypoint.
    ASSERT_EQ(prediction->predictPosition(midway, position, bearing), IAircraftUtils::EnRoute);
    EXPECT_TRUE(position.isNear(interpolatePosition(helsinki, stockholm, 0.5), 1e-9))
        << position.latitude << " " << position.longitude;
    EXPECT_GT(position.longitude, stockholm.longitude);
    EXPECT_LT(position.longitude, helsinki.longitude);
    EXPECT_DOUBLE_EQ(bearing, LatLon::initialBearingRad(helsinki, stockholm));

    // One hour either way gives 11:30 and 13:30, both outside the plan, so the position is held at
    // the nearer end instead of being extrapolated.
    EXPECT_EQ(prediction->predictPosition(midway - 3600, position, bearing), IAircraftUtils::NotDeparted);
    EXPECT_EQ(position, helsinki);
    EXPECT_EQ(prediction->predictPosition(midway + 3600, position, bearing), IAircraftUtils::Arrived);
    EXPECT_EQ(position, stockholm);

    // Marking dirty makes the plan already set unusable: the same query that succeeded above now
    // fails.
    prediction->markDirty();
    EXPECT_EQ(prediction->predictPosition(midway, position, bearing), IAircraftUtils::Failed);
}

}  // namespace
