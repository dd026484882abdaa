#include "services/dispatcher/FlightKeys.h"

#include <gtest/gtest.h>

namespace dispatcher {
namespace {

TEST(FlightKeysTest, KeysJoinThePartsAsTheyAre) {
    const zuz::com::UniqueFlight flight("F", "D", "T", "A");
    EXPECT_EQ(flightKey(flight), "F_A_D_T");
    EXPECT_EQ(flightNumberKey(flight), "F_A");
    EXPECT_EQ(flightNumberOfFlightKey("F_A_D_T"), "F_A");
    // A "_" inside a part shifts the split; nothing is escaped.
    EXPECT_EQ(flightNumberOfFlightKey(flightKey(zuz::com::UniqueFlight("F", "D", "T_1", "A"))), "F_A_D");
    EXPECT_EQ(flightNumberOfFlightKey("F_A"), "F_A");
    EXPECT_EQ(flightNumberOfFlightKey("_x"), "_x");
}

TEST(FlightKeysTest, DefaultRecords) {
    const FlightEntry flight;
    EXPECT_EQ(flight.position.altitude, -1);
    EXPECT_EQ(flight.position.heading, -1);
    EXPECT_EQ(EfbStateEntry().profileStatus, 8);
    EXPECT_EQ(highestProfileStatus(flight), 0);
}

TEST(FlightKeysTest, ADecodedFlightKeepsItsFieldsButNotTheReplysEfbStates) {
    zuz::com::FlightRecord record;
    record.tailNumber = "OH-1";
    record.flightPlan.flightId = "AY1";
    record.flightPlan.raw = "raw";
    record.preflightTime = 5;
    record.assignedProfileId = "P";
    record.assignedProfileTime = 6;
    record.efbStates.emplace_back();
    record.statusNotifications.emplace_back();
    const FlightEntry entry = toFlightEntry(record);
    EXPECT_EQ(entry.tailNumber, "OH-1");
    EXPECT_EQ(entry.flightPlan.key, "AY1");
    EXPECT_EQ(entry.flightPlan.rawData, "raw");
    EXPECT_EQ(entry.preflight, 5);
    EXPECT_EQ(entry.assignedProfileTimestamp, 6);
    EXPECT_TRUE(entry.efbStates.empty());
    EXPECT_EQ(entry.statusNotifications.size(), 1u);
}

}  // namespace
}  // namespace dispatcher
