/*
 * Predicts where an aircraft is at a given time and checks the returned state, the position and
 * the bearing. The fixture flies east along the equator, one degree of longitude every 20 minutes,
 * so expected positions can be worked out by hand. A plan goes in through setFlightPlan, position
 * fixes may follow through updatePosition, and predict then asks for a time.
 */
#include "flightplan/utils/AircraftUtils.h"

#include "flightplan/geodesy/Geodesy.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FlightPlanWaypoint at(double lat, double lon, const std::string& time) {
    FlightPlanWaypoint w;
    w.geometry.position = LatLon(lat, lon);
    w.geometry.positionValid = true;
    w.geometry.timeOverWaypoint = time;
    return w;
}

// Differences between these values are in seconds: five minutes late shows up as 300 below.
std::int64_t t(const char* text) { return parseIsoDateTime(text, true); }

class AircraftUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Departure lies ten minutes before the first waypoint and arrival ten minutes after the
        // last, which leaves room to test times outside the waypoints but inside the flight.
        plan.outTime = "2026-03-05T09:50:00";
        plan.inTime = "2026-03-05T10:50:00";
        plan.waypoints = {at(0, 0, "2026-03-05T10:00:00"), at(0, 1, "2026-03-05T10:20:00"),
                          at(0, 2, "2026-03-05T10:40:00")};
        // A new AircraftUtils is dirty and refuses to predict, so the plan must be set first.
        // Tests that alter the plan set it again.
        aircraft.setFlightPlan(plan);
    }

    // Writes into the fixture's position and bearing, so check them before the next call replaces
    // them.
    int predict(const char* when) { return aircraft.predictPosition(t(when), position, bearing); }

    TFlightPlanElements plan;
    AircraftUtils aircraft;
    LatLon position;
    double bearing = 0;
    kivtest::CapturingLogWriter log;
};

TEST_F(AircraftUtilsTest, BeforeDepartureAndAfterArrival) {
    EXPECT_EQ(predict("2026-03-05T09:00:00"), AircraftUtils::kNotDeparted);
    EXPECT_EQ(position, LatLon(0, 0));
    // Bearings are in radians clockwise from north, so due east is a quarter turn.
    EXPECT_NEAR(bearing, M_PI / 2, 1e-9);
    EXPECT_EQ(predict("2026-03-05T11:00:00"), AircraftUtils::kArrived);
    EXPECT_EQ(position, LatLon(0, 2));
}

TEST_F(AircraftUtilsTest, AWaypointWithoutAPositionIsNoPlaceOnTheWay) {
    FlightPlanWaypoint unknown = at(0, 0, "2026-03-05T10:00:00");
    // Its coordinates stay at 0, 0, so using them by mistake would pull the latitude far away from
    // 50.
    unknown.geometry.positionValid = false;
    plan.waypoints = {unknown, at(50, 1, "2026-03-05T10:20:00"), at(50, 2, "2026-03-05T10:40:00")};
    aircraft.setFlightPlan(plan);
    for (const char* when : {"2026-03-05T09:55:00", "2026-03-05T10:10:00", "2026-03-05T10:30:00"}) {
        EXPECT_NE(predict(when), AircraftUtils::kFailed) << when;
        EXPECT_NEAR(position.latitude, 50, 0.1) << when;
    }
}

TEST_F(AircraftUtilsTest, EnRouteOnTheLegOfTheTime) {
    EXPECT_EQ(predict("2026-03-05T10:30:00"), AircraftUtils::kEnRoute);
    EXPECT_NEAR(position.latitude, 0, 1e-9);
    // 10:30 is halfway between 10:20 at longitude 1 and 10:40 at longitude 2.
    EXPECT_NEAR(position.longitude, 1.5, 1e-6);
    EXPECT_NEAR(bearing, M_PI / 2, 1e-6);
}

TEST_F(AircraftUtilsTest, ALateFixDelaysThePrediction) {
    // Halfway from the first to the second waypoint is expected at 10:10; seen at 10:15.
    aircraft.updatePosition(PositionFix{t("2026-03-05T10:15:00"), LatLon(0, 0.5), M_PI / 2});
    EXPECT_EQ(predict("2026-03-05T10:15:00"), AircraftUtils::kEnRoute);
    EXPECT_EQ(aircraft.getDelayCorrection(), 300);
    EXPECT_NEAR(position.longitude, 0.5, 1e-6);
    EXPECT_EQ(predict("2026-03-05T10:25:00"), AircraftUtils::kEnRoute);
    // With 300 seconds of delay, 10:25 corresponds to the planned 10:20, when the aircraft is over
    // the second waypoint.
    EXPECT_NEAR(position.longitude, 1.0, 1e-6);
    // The same fix again changes nothing.
    aircraft.updatePosition(PositionFix{t("2026-03-05T10:15:00"), LatLon(0, 0.5), M_PI / 2});
    predict("2026-03-05T10:25:00");
    EXPECT_EQ(aircraft.getDelayCorrection(), 300);
}

TEST_F(AircraftUtilsTest, RefusesDirtyAndShortPlans) {
    // A position that is on no leg shows that failed predictions leave the output alone.
    position = LatLon(5, 5);
    aircraft.markDirty();
    EXPECT_TRUE(aircraft.isDirty());
    EXPECT_EQ(predict("2026-03-05T10:30:00"), AircraftUtils::kFailed);
    EXPECT_TRUE(log.contains("AircraftUtils::predictPosition failed - fpln dirty."));
    plan.waypoints.resize(1);
    aircraft.setFlightPlan(plan);
    EXPECT_EQ(predict("2026-03-05T10:30:00"), AircraftUtils::kFailed);
    // Reaching this message shows that setting a plan ended the dirty state, even though the plan
    // is too short.
    EXPECT_TRUE(log.contains("AircraftUtils::predictPosition failed - require at least 2 waypoints."));
    EXPECT_EQ(position, LatLon(5, 5));
    AircraftUtils fresh;
    EXPECT_TRUE(fresh.isDirty());
}

TEST_F(AircraftUtilsTest, EndpointTimesFallBackToThePlanTimes) {
    // N/A and an empty text both count as no time; the ends then use 09:50 and 10:50. So 10:45 is
    // still en route although the last waypoint was planned for 10:40.
    plan.waypoints.front().geometry.timeOverWaypoint = "N/A";
    plan.waypoints.back().geometry.timeOverWaypoint = "";
    aircraft.setFlightPlan(plan);
    EXPECT_EQ(predict("2026-03-05T09:55:00"), AircraftUtils::kEnRoute);
    EXPECT_EQ(predict("2026-03-05T10:45:00"), AircraftUtils::kEnRoute);
    EXPECT_EQ(predict("2026-03-05T10:51:00"), AircraftUtils::kArrived);
}

}  // namespace
