/*
 * Runs the parser for "width x height" environment values through a table of accepted and refused
 * strings. An accepted value must give the exact pair of numbers, and a refused one must throw an
 * error whose text names the variable and repeats the value.
 */
#include "platform/display/ScreenSizeOverride.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

using kivplatform::parseScreenSizeOverride;

namespace {

struct OverrideCase {
    std::string value;
    std::optional<std::pair<int, int>> expected;  // none: format error
};

class ScreenSizeOverrideTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(ScreenSizeOverrideTest, ParsesLenientlyOrRefuses) {
    const OverrideCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(parseScreenSizeOverride("ZAVA_SCREEN_RES", c.value), *c.expected);
        return;
    }
    // Caught by hand instead of with EXPECT_THROW because the message has to be compared too.
    try {
        parseScreenSizeOverride("ZAVA_SCREEN_RES", c.value);
        FAIL() << "accepted " << c.value;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "ZAVA_SCREEN_RES env variable has wrong format: " + c.value);
    }
}

// Blanks, plus signs and trailing text are tolerated, and a number too large for an int is held at
// 2147483647. A missing side, a negative width, a capital X and "0x600" are refused.
INSTANTIATE_TEST_SUITE_P(
    Values, ScreenSizeOverrideTest,
    ::testing::Values(OverrideCase{"1280x800", std::pair{1280, 800}}, OverrideCase{"1280 x 800", std::pair{1280, 800}},
                      OverrideCase{"  800x600y", std::pair{800, 600}}, OverrideCase{"+800x+600", std::pair{800, 600}},
                      OverrideCase{"99999999999x1", std::pair{2147483647, 1}}, OverrideCase{"1280x", std::nullopt},
                      OverrideCase{"x", std::nullopt}, OverrideCase{"x600", std::nullopt},
                      OverrideCase{"0x600", std::nullopt}, OverrideCase{"-1280x800", std::nullopt},
                      OverrideCase{"800X600", std::nullopt}, OverrideCase{"", std::nullopt},
                      OverrideCase{"abc", std::nullopt}));

TEST(ScreenSizeOverride, NamesTheVariableInTheMessage) {
    EXPECT_THROW(
        {
            try {
                parseScreenSizeOverride("ZAVA_SCREEN_SIZE_MM", "12");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "ZAVA_SCREEN_SIZE_MM env variable has wrong format: 12");
                // Thrown again so that the surrounding EXPECT_THROW still sees the exception after
                // its text has been checked.
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
