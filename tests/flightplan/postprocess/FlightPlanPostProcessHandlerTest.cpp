/*
 * Runs a flight plan through postProcessing and checks what is left in the plan, in the log and in
 * the fakes. A plan comes from completePlan, a test spoils or adjusts it, and the handler changes
 * it in place, so results are read from the same object. The dispatch mode held in customization
 * decides whether mandatory elements are checked, while elevations and airways come from airac and
 * the route description from icao. Tests that leave out setMode run a handler that was given no
 * customization manager.
 */
#include "flightplan/postprocess/FlightPlanPostProcessHandler.h"

#include "tests/flightplan/postprocess/PlanFakes.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeFeatureQueries.h"

#include <gtest/gtest.h>

namespace {

using kivtest::completePlan;

// The element name appended to this prefix must match the logged name rather than the C++ field:
// clearing flightIdentifier is reported as flightIdentificationType.
const char* const kMissing = "FlightPlanPostProcessHandler:verifyMandatoryElements: missing ";

class PostProcessTest : public ::testing::Test {
protected:
    // Stores the mode before handing over the manager, so the value is in place at whatever moment
    // the handler reads it.
    void setMode(const std::string& mode) {
        customization.set("dispatch.mode", mode);
        handler.setCustomizationManager(&customization);
    }

    kivtest::ElevationAiracData airac;
    kivtest::RecordingIcaoParser icao;
    kivtest::FakeFeatureQueries customization;
    // Takes the addresses of airac and icao, which are declared above it and so are built earlier
    // and destroyed later than the handler. The last argument is the skip flag; false leaves the
    // mandatory check to the mode.
    FlightPlanPostProcessHandler handler{&airac, &icao, false};
    kivtest::CapturingLogWriter log;
};

TEST_F(PostProcessTest, MandatoryElementsAreCheckedInPilotAndDispatcherModes) {
    struct Case {
        const char* name;
        void (*clear)(TFlightPlanElements&);
    };
    // An element can be missing in two forms, as an empty text or as N/A, and both have to be
    // caught. An entry spoils one element, so the logged name can be traced to it.
    const Case cases[] = {
        {"aircraftRegistration", [](TFlightPlanElements& p) { p.aircraft.aircraftRegistration = "N/A"; }},
        {"flightIdentificationType", [](TFlightPlanElements& p) { p.flightIdentifier.clear(); }},
        {"departureAirport", [](TFlightPlanElements& p) { p.departureArrival.departureAirport.airportIcaoCode = ""; }},
        {"arrivalAirport", [](TFlightPlanElements& p) { p.departureArrival.arrivalAirport.airportIcaoCode = "N/A"; }},
        {"inTime", [](TFlightPlanElements& p) { p.inTime.clear(); }},
        {"outTime", [](TFlightPlanElements& p) { p.outTime.clear(); }},
    };
    for (const char* mode : {"pilot", "dispatcher", "master"}) {
        setMode(mode);
        for (const Case& c : cases) {
            // Otherwise a message from an earlier mode could satisfy the check for this one.
            log.clear();
            TFlightPlanElements plan = completePlan(3);
            c.clear(plan);
            handler.postProcessing(plan);
            EXPECT_FALSE(plan.valid) << mode << " " << c.name;
            EXPECT_TRUE(log.contains(std::string(kMissing) + c.name)) << mode << " " << c.name;
            EXPECT_DOUBLE_EQ(plan.waypoints.front().geometry.altitude, 0) << "an invalid plan is not completed";
        }
    }
}

TEST_F(PostProcessTest, EveryMissingElementIsLogged) {
    setMode("pilot");
    TFlightPlanElements plan = completePlan(3);
    // Two elements are missing at once, so the check has to go on after its first finding.
    plan.inTime.clear();
    plan.outTime.clear();
    handler.postProcessing(plan);
    EXPECT_TRUE(log.contains(std::string(kMissing) + "inTime"));
    EXPECT_TRUE(log.contains(std::string(kMissing) + "outTime"));
}

TEST_F(PostProcessTest, ARegistrationThatOnlyBeginsWithNAIsPresent) {
    setMode("pilot");
    TFlightPlanElements plan = completePlan(3);
    // Guards against a prefix comparison: N/A means missing only when it is the whole text.
    plan.aircraft.aircraftRegistration = "N/A1";
    handler.postProcessing(plan);
    EXPECT_TRUE(plan.valid);
}

TEST_F(PostProcessTest, OtherModesAndTheSkipFlagDoNotCheck) {
    setMode("efb");
    TFlightPlanElements plan = completePlan(3);
    plan.inTime.clear();
    handler.postProcessing(plan);
    EXPECT_TRUE(plan.valid);

    // Pilot mode with the same missing inTime makes a plan invalid in the tests above, so a valid
    // result here is owed to the skip flag.
    FlightPlanPostProcessHandler skipping(&airac, &icao, true);
    customization.set("dispatch.mode", "pilot");
    skipping.setCustomizationManager(&customization);
    plan = completePlan(3);
    plan.inTime.clear();
    skipping.postProcessing(plan);
    EXPECT_TRUE(plan.valid);
}

TEST_F(PostProcessTest, CompletesAUsablePlan) {
    setMode("pilot");
    TFlightPlanElements plan = completePlan(2);
    handler.postProcessing(plan);
    ASSERT_TRUE(plan.valid);
    // The elevation 364 of EDDF divided by 100 gives 3.64, and 1500 of EGLL gives 15.
    EXPECT_DOUBLE_EQ(plan.waypoints.front().geometry.altitude, 3.64);
    EXPECT_DOUBLE_EQ(plan.waypoints.back().geometry.altitude, 15);
    // The end waypoints take over the airport codes, WP0 becoming EDDF, while their names stay as
    // they were.
    EXPECT_EQ(plan.waypoints.front().identifier, "EDDF");
    EXPECT_EQ(plan.waypoints.back().identifier, "EGLL");
    EXPECT_EQ(plan.waypoints.front().name, "WP0");
    EXPECT_GT(plan.waypoints.front().geometry.remainingGroundDistance, 0);
    // With two waypoints there is no inner one that could receive airways.
    EXPECT_TRUE(plan.waypoints.front().geometry.geometryValues.empty());
    EXPECT_EQ(plan.route.routeDescription, "DESCRIBED");
    EXPECT_EQ(icao.descriptions, 1);
}

TEST_F(PostProcessTest, InterpolatesAltitudesBetweenTheAirports) {
    setMode("pilot");
    TFlightPlanElements plan = completePlan(5);
    plan.departureArrival.arrivalAirport.airportIcaoCode = "LKPR";
    handler.postProcessing(plan);
    ASSERT_TRUE(plan.valid);
    // The elevation 1247 of LKPR becomes 12.47, and the middle waypoint has to lie strictly
    // between both ends.
    EXPECT_DOUBLE_EQ(plan.waypoints[4].geometry.altitude, 12.47);
    EXPECT_GT(plan.waypoints[2].geometry.altitude, 3.64);
    EXPECT_LT(plan.waypoints[2].geometry.altitude, 12.47);
}

TEST_F(PostProcessTest, WithoutAirportCodesTheEndWaypointsAreLookedUp) {
    TFlightPlanElements plan = completePlan(3);
    plan.departureArrival.departureAirport.airportIcaoCode.clear();
    plan.departureArrival.arrivalAirport.airportIcaoCode.clear();
    // With empty airport codes the identifiers of the first and last waypoints become the look-up
    // keys, so these must be airports that the fake knows.
    plan.waypoints.front().identifier = "LKPR";
    plan.waypoints.back().identifier = "EDDF";
    handler.postProcessing(plan);
    EXPECT_DOUBLE_EQ(plan.waypoints.front().geometry.altitude, 12.47);
    EXPECT_DOUBLE_EQ(plan.waypoints.back().geometry.altitude, 3.64);
}

TEST_F(PostProcessTest, UnknownAirportsOrNoNavigationDataKeepTheAltitudes) {
    TFlightPlanElements plan = completePlan(3);
    plan.departureArrival.departureAirport.airportIcaoCode = "ZZZZ";
    // ZZZZ is not in the fake's table, and the preset 7 tells a kept altitude from one reset to 0.
    plan.waypoints.front().geometry.altitude = 7;
    handler.postProcessing(plan);
    EXPECT_TRUE(plan.valid);
    EXPECT_DOUBLE_EQ(plan.waypoints.front().geometry.altitude, 7);

    // Null navigation data and a null parser are accepted: the plan stays valid and the log
    // reports the uncorrected altitudes.
    FlightPlanPostProcessHandler without(nullptr, nullptr, false);
    plan = completePlan(3);
    without.postProcessing(plan);
    EXPECT_TRUE(plan.valid);
    EXPECT_TRUE(log.contains("FlightPlanPostProcessHandler:interpolateElevations: Could not correct airports altitudes."));
}

TEST_F(PostProcessTest, InnerWaypointsGetTheAirwaysThroughThem) {
    setMode("pilot");
    // WP0 has an entry on purpose: if end waypoints were looked up by their old identifiers,
    // NOT_ASKED would appear in the result.
    airac.airwaysThroughFix = {{"WP1", {"UL9", "UN601"}}, {"WP2", {"G457"}}, {"WP0", {"NOT_ASKED"}}};
    TFlightPlanElements plan = completePlan(4);
    handler.postProcessing(plan);
    ASSERT_TRUE(plan.valid);
    // The airway name is the second part of a geometry value. The order is kept, so the
    // comparisons below also fix the order in which airways are attached.
    const auto airwaysOf = [&](std::size_t i) {
        std::vector<std::string> names;
        for (const auto& value : plan.waypoints[i].geometry.geometryValues) {
            names.push_back(value.second);
        }
        return names;
    };
    EXPECT_EQ(airwaysOf(1), (std::vector<std::string>{"UL9", "UN601"}));
    EXPECT_EQ(airwaysOf(2), (std::vector<std::string>{"G457"}));
    EXPECT_TRUE(airwaysOf(0).empty()) << "the end waypoints are airports, not fixes";
    EXPECT_TRUE(airwaysOf(3).empty());
}

TEST_F(PostProcessTest, FewerThanTwoWaypointsIsInvalid) {
    setMode("pilot");
    TFlightPlanElements plan = completePlan(1);
    handler.postProcessing(plan);
    EXPECT_FALSE(plan.valid);
    // The end waypoint has not been renamed to EDDF, so completion did not start.
    EXPECT_EQ(plan.waypoints.front().identifier, "WP0");
    EXPECT_TRUE(log.contains("FlightPlanPostProcessHandler::postProcessing: Flight plan contains less then 2 waypoints - "
                             "invalid flight plan"));
}

TEST_F(PostProcessTest, DispatcherModeBuildsNoRouteDescription) {
    setMode("dispatcher");
    TFlightPlanElements plan = completePlan(3);
    // A preset text makes an overwrite visible. The altitude check below shows that the rest of
    // the completion still runs in this mode.
    plan.route.routeDescription = "KEEP";
    handler.postProcessing(plan);
    EXPECT_TRUE(plan.valid);
    EXPECT_EQ(plan.route.routeDescription, "KEEP");
    EXPECT_EQ(icao.descriptions, 0);
    EXPECT_DOUBLE_EQ(plan.waypoints.front().geometry.altitude, 3.64);
}

}  // namespace
