/*
 * Pins down the ISO 8601 duration reader and writer together: well-formed texts become whole
 * seconds, the rest give an empty result, and written seconds must read back to the same number.
 */
#include "framework/time/IsoDuration.h"

#include <gtest/gtest.h>

namespace isodurationtest {
namespace {

TEST(IsoDurationTest, DaysAndTimeBecomeSeconds) {
    const struct {
        const char* text;
        std::int64_t seconds;
    } cases[] = {
        {"PT10M50S", 650}, {"PT0H", 0},     {"PT2H", 7200}, {"P1DT1H2M", 90120},
        {"P2D", 172800},   {"PT45.5S", 46}, {"PT0,4S", 0},  {"PT1H30M", 5400},
    };
    for (const auto& c : cases) {
        // P1DT1H2M is 86400 + 3600 + 120 = 90120. Fractions round, so 45.5 gives 46 and 0,4 gives
        // 0.
        const auto seconds = parseIsoDuration(c.text);
        ASSERT_TRUE(seconds) << c.text;
        EXPECT_EQ(*seconds, c.seconds) << c.text;
    }
}

TEST(IsoDurationTest, TextsThatAreNoDurationAreRefused) {
    for (const char* text : {"", "P", "PT", "P1DT", "10M", "PT10", "PT10X", "P1M", "P1Y", "P1W", "PT1D", "P1H",
                             "2017-04-28T14:10:50Z", "PT1.2.3S", "PTS", "PT1e3S", "PT99999999999999H"}) {
        // The last text is refused for its size, although its roughly 3.6e17 seconds would fit 64
        // bits.
        EXPECT_FALSE(parseIsoDuration(text)) << text;
    }
}

TEST(IsoDurationTest, SecondsAreWrittenAsHoursMinutesAndSeconds) {
    EXPECT_EQ(formatIsoDuration(650), "PT10M50S");
    EXPECT_EQ(formatIsoDuration(0), "PT0S");
    // Days are not written; they stay in the hours.
    EXPECT_EQ(formatIsoDuration(90120), "PT25H2M");
    EXPECT_EQ(formatIsoDuration(3605), "PT1H5S");
    EXPECT_EQ(formatIsoDuration(-1), "");
    for (const std::int64_t seconds : {0, 1, 59, 60, 3599, 3600, 86399, 90120, 400000}) {
        EXPECT_EQ(parseIsoDuration(formatIsoDuration(seconds)), seconds);
    }
}

}  // namespace
}  // namespace isodurationtest
