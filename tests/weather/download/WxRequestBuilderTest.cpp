/*
 * Builds requests from a table of selections at a fixed time and compares them as text. A
 * selection holds the settings by source type, the coverage tiles and the text items by source
 * type; describe turns the resulting descriptor set into one line per entry, with times relative
 * to T0. The clock has to be set before build runs, because the current time is the anchor of the
 * frames and text windows.
 */
#include "tests/support/FakeTime.h"
#include "tests/weather/download/RecordingWxClient.h"
#include "weather/download/WxRequestBuilder.h"

#include <gtest/gtest.h>

namespace {

// Noon UTC, a whole multiple of the 5, 10 and 15 minute steps used below.
constexpr std::int64_t T0 = 1796904000;
constexpr std::int64_t kWide = 37800;  // an issue asked for under no product name

WxProductSetting setting(WPDSource::Type type, bool active, int minutes, int sample) {
    WxProductSetting s;
    s.productId = type;
    s.isActive = active;
    s.minToDownload = minutes;
    s.sampleDuration = sample;
    return s;
}

// Writes the line describe gives for one frame. For t = 900 the ranges read 900..38700 and
// 900..900: the first is kWide long, the second is the frame time alone. tiles needs a comma after
// each name.
std::string frame(const std::string& product, std::int64_t t, const std::string& tiles) {
    return product + " " + std::to_string(t) + ".." + std::to_string(t + kWide) + " " + std::to_string(t) + ".." +
           std::to_string(t) + " tiles=" + tiles + " fragments=";
}

struct BuildCase {
    const char* name;
    WxDownloadSelection selection;
    std::vector<std::string> expected;
};

class WxRequestBuilderTest : public ::testing::TestWithParam<BuildCase> {
protected:
    kivtest::FakeTime clock{T0};
};

TEST_P(WxRequestBuilderTest, BuildsTheRequest) {
    const BuildCase& c = GetParam();
    EXPECT_EQ(wxdltest::describe(WxRequestBuilder().build(c.selection), T0), c.expected);
}

// Three hours in steps of 900 seconds: 12 frames back to -10800 plus the one at T0, 13 lines.
std::vector<std::string> lightningBack180() {
    std::vector<std::string> lines;
    // Ordered by issue time: the oldest first.
    for (int k = 12; k >= 0; --k) {
        lines.push_back(frame("Lightning", -900 * k, "21-3,26-5,"));
    }
    return lines;
}

// Out of order on purpose of the comparison: the expected lines list 21-3 first, so the request
// has to sort its tiles.
const std::vector<std::string> kCoverage{"26-5", "21-3"};

// Forward spans round up: 40 minutes at 15 need three steps, so the last frame lies at 2700
// seconds, 45 minutes ahead. Each regional radar gets only the coverage tiles of its own region,
// and 21-3 belongs to neither of the two. Active METARs carry the coverage tiles, while the
// inactive PIREPS source sends its items without any. The TAF window begins at time zero, which is
// -T0 in relative terms.
INSTANTIATE_TEST_SUITE_P(
    Cases, WxRequestBuilderTest,
    ::testing::Values(
        BuildCase{"ObservationEveryStepBack", {{{4, setting(4, true, -180, 15)}}, kCoverage, {}}, lightningBack180()},
        BuildCase{"ForecastStepsAheadRoundedUp",
                  {{{9, setting(9, true, 40, 15)}}, kCoverage, {}},
                  {frame("Winds", 0, "21-3,26-5,"), frame("Winds", 900, "21-3,26-5,"),
                   frame("Winds", 1800, "21-3,26-5,"), frame("Winds", 2700, "21-3,26-5,")}},
        BuildCase{"ZeroSpanOnlyNow", {{{5, setting(5, true, 0, 10)}}, kCoverage, {}},
                  {frame("Satellite07", 0, "21-3,26-5,")}},
        BuildCase{"ZeroStepOnlyNow", {{{5, setting(5, true, -180, 0)}}, kCoverage, {}},
                  {frame("Satellite07", 0, "21-3,26-5,")}},
        BuildCase{"RegionalRadarOnlyItsTiles",
                  {{{10, setting(10, true, 0, 10)}, {2, setting(2, true, 0, 5)}},
                   {"26-5", "26-6", "24-0", "21-3"},
                   {}},
                  {frame("Europe", 0, "26-5,26-6,"), frame("MetRadar", 0, "24-0,")}},
        BuildCase{"NoCoverageFrameWithoutTiles", {{{4, setting(4, true, 0, 5)}}, {}, {}},
                  {frame("Lightning", 0, "")}},
        BuildCase{"MetarsTwoHoursBack",
                  {{{3, setting(3, true, 0, 10)}}, kCoverage, {{3, {"EFHK", "ESSA"}}}},
                  {"Metarsi -7200..0 -7200..0 tiles=21-3,26-5, fragments=EFHK,ESSA,"}},
        BuildCase{"TafsFromTimeZero", {{{7, setting(7, true, 0, 15)}}, {}, {{7, {"EFHK"}}}},
                  {"Tafsi -" + std::to_string(T0) + "..0 -" + std::to_string(T0) + "..0 tiles= fragments=EFHK,"}},
        BuildCase{"DatisDefaultWindow", {{{1, setting(1, true, 0, 10)}}, {}, {{1, {"KJFK"}}}},
                  {"DATISTi -7200..0 -7200..0 tiles= fragments=KJFK,"}},
        BuildCase{"InactiveTextSourceOnlyItsItems", {{{13, setting(13, false, 0, 5)}}, kCoverage, {{13, {"P1"}}}},
                  {"PIREPS -7200..0 -7200..0 tiles= fragments=P1,"}},
        BuildCase{"NowcastAndConRadNeverAsked",
                  {{{16, setting(16, true, 0, 5)}, {17, setting(17, true, -180, 5)}}, kCoverage, {}},
                  {}},
        BuildCase{"SourceWithoutSettingUsesItsOwnWindow", {{{7, WxProductSetting{}}}, {}, {{7, {"EGLL"}}}},
                  {"Tafsi -" + std::to_string(T0) + "..0 -" + std::to_string(T0) + "..0 tiles= fragments=EGLL,"}}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

// Stepping by a negative duration would not lead from the past to the present, so it has to count
// as no step. frameTimes returns absolute times, hence T0 and not 0.
TEST(WxRequestBuilderFrames, NegativeStepAsksOnlyForNow) {
    const kivtest::FakeTime clock{T0};
    EXPECT_EQ(WxRequestBuilder::frameTimes(setting(4, true, -60, -15)), std::vector<std::int64_t>{T0});
}

}  // namespace
