/*
 * These tests turn a frame's product, issue time and validity into its folder name and read the
 * times back from such names. A name holds the issue time, a time of the validity and its length,
 * so the validity must come back exactly, while the issue comes back as a range.
 */
#include "weather/store/WxFrameFolderName.h"

#include "framework/time/DateTimeText.h"

#include <gtest/gtest.h>

namespace wxframefoldernametest {
namespace {

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

// The radar name carries the start of the validity, the winds name its middle: 12:00 to 15:00
// gives 133000. The last case has 101 hours, 1 minute and 1 second, so the hours grow to three
// digits; 35 characters precede them.
TEST(WxFrameFolderNameTest, ObservationAndForecastNames) {
    EXPECT_EQ(Zava::frameFolderName("MetRadar", at("20261210T120000"),
                                    WxTimeRange(at("20261210T120000"), at("20261210T120500"))),
              "MetRadar_20261210120000_20261210120000_000500");
    EXPECT_EQ(Zava::frameFolderName("Winds", at("20261210T060000"),
                                    WxTimeRange(at("20261210T120000"), at("20261210T150000"))),
              "Winds_20261210060000_20261210133000_030000");
    EXPECT_EQ(Zava::frameFolderName("Turb", 0, WxTimeRange(0, 101 * 3600 + 61)).substr(35), "1010101");
}

TEST(WxFrameFolderNameTest, NamesReadBackToTheirTimes) {
    struct Case {
        std::string product;
        std::int64_t issue;
        WxTimeRange validity;
        // The range runs from the issue to the end of the validity, or for Winds, Icing, Turb and
        // Sigmetsi over 37800 seconds: winds issued at t-21600 give t-21600 to t+16200.
        WxTimeRange expectedIssueKey;
    };
    const std::int64_t t = at("20261210T120000");
    const Case cases[] = {
        {"MetRadar", t, WxTimeRange(t, t + 300), WxTimeRange(t, t + 300)},
        {"Satellite07", t - 60, WxTimeRange(t, t + 900), WxTimeRange(t - 60, t + 900)},
        {"Winds", t - 21600, WxTimeRange(t, t + 10800), WxTimeRange(t - 21600, t - 21600 + 37800)},
        {"Icing", t, WxTimeRange(t, t + 3), WxTimeRange(t, t + 37800)},
        {"Turb", 0, WxTimeRange(0, 101 * 3600 + 61), WxTimeRange(0, 37800)},
        // SIGMETs and TAFs are asked for, and stored, in windows from 1970 on.
        {"Sigmetsi", 0, WxTimeRange(0, t), WxTimeRange(0, 37800)},
        {"Tafsi", 0, WxTimeRange(0, t), WxTimeRange(0, t)},
        {"Tafsi", 0, WxTimeRange(t - 7200, t), WxTimeRange(0, t)},
    };
    for (const auto& c : cases) {
        Zava::FrameFolderTimes times;
        ASSERT_TRUE(Zava::parseFrameFolderName(Zava::frameFolderName(c.product, c.issue, c.validity), times))
            << c.product;
        EXPECT_EQ(times.validity, c.validity) << c.product;
        EXPECT_EQ(times.issueKey, c.expectedIssueKey) << c.product;
    }
}

TEST(WxFrameFolderNameTest, ShortOrBadlySplitNamesAreNotFrameFolders) {
    Zava::FrameFolderTimes times;
    EXPECT_FALSE(Zava::parseFrameFolderName("MetRadar", times));
    // This name has 35 characters, one fewer than the shortest that is accepted, which has no
    // product at all, as the last check shows.
    EXPECT_FALSE(Zava::parseFrameFolderName("20261210120000_20261210120000_00050", times));
    EXPECT_FALSE(Zava::parseFrameFolderName("x20261210120000x20261210120000_000500", times));
    EXPECT_FALSE(Zava::parseFrameFolderName("X_2026121012_000_20261210120000_000500", times));
    EXPECT_TRUE(Zava::parseFrameFolderName("20261210120000_20261210120000_000500", times));
}

}  // namespace
}  // namespace wxframefoldernametest
