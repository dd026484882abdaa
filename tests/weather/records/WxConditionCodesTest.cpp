/*
 * Checks the numbers given to cloud cover and flight category texts, where worse conditions get
 * higher codes.
 */
#include "weather/records/WxConditionCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(WxConditionCodesTest, CodesGrowAsConditionsWorsen) {
    const WxConditionCodes codes;
    // Two texts may share a code, as here with 0. Lookups are case-sensitive, and at() throws on
    // an unknown text, which fails the test.
    EXPECT_EQ(codes.cloudCoverCodes.at("Ceiling and Visibility OK"), 0);
    EXPECT_EQ(codes.cloudCoverCodes.at("Clear"), 0);
    EXPECT_EQ(codes.cloudCoverCodes.at("Few"), 1);
    EXPECT_EQ(codes.cloudCoverCodes.at("Overcast"), 4);
    EXPECT_EQ(codes.cloudCoverCodes.at(""), 5);
    EXPECT_EQ(codes.cloudCoverCodes.count("clear"), 0U);
    EXPECT_EQ(codes.flightCategoryCodes.at("VMC"), 0);
    EXPECT_EQ(codes.flightCategoryCodes.at("IMC"), 1);
    EXPECT_EQ(codes.flightCategoryCodes.at("LIMC"), 2);
    EXPECT_EQ(codes.flightCategoryCodes.at(""), 3);
}

}  // namespace
