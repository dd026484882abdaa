// A winds download made seconds before the forecast grid moves on (hh:30 every three hours), and the frame the
// store then holds for the window the time bar shows: the request as Kiv builds it, the frames as the ground
// simulator answers them, and the store's look-up at the new window's middle.
#include "tests/support/FakeTime.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/download/WxRequestBuilder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::int64_t utc(int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = 2026 - 1900;
    fields.tm_mon = 11;
    fields.tm_mday = 16;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields));
}

/// The winds of the coverage around Paris with a forecast span (minutes ahead) and the 3-hour step.
WxDownloadSelection windsAhead(std::int32_t minutes) {
    WxProductSetting winds;
    winds.productId = 9;
    winds.isActive = true;
    winds.minToDownload = minutes;
    winds.sampleDuration = 180;
    return {{{9, winds}}, {"25-5", "26-5"}, {}};
}

/// What the ground answers to the request, one package per frame as it sends them, merged into a store.
WxDescriptorSet storedAnswer(const WxDescriptorSet& request) {
    WxDescriptorSet store;
    for (const WxDescriptor& frame : groundsim::WeatherPackageGenerator::splitByFrame(request)) {
        WxDescriptor described;
        EXPECT_TRUE(
            groundsim::readPackageDescriptor(groundsim::WeatherPackageGenerator(16).makePackage(frame), described));
        for (const auto& [product, issues] : described) {
            store.mergeProduct(product, issues);
        }
    }
    return store;
}

struct SpanCase {
    const char* name;
    std::int32_t minutes;
    /// Whether the window the time bar moves to at 19:30 has its frame.
    bool nextWindowStored;
};

class WxForecastWindowTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(WxForecastWindowTest, ADownloadJustBeforeTheGridMovesHoldsTheNextWindowOnlyWhenItsSpanReachesIt) {
    const SpanCase& c = GetParam();
    kivtest::FakeTime clock(utc(19, 29, 40));
    const WxDescriptorSet store = storedAnswer(WxRequestBuilder().build(windsAhead(c.minutes)));

    // Before the grid moves the time bar shows 16:30z-19:30z, at its middle.
    EXPECT_NE(store.issueTimeOf("Winds", utc(18, 0, 0), utc(18, 0, 0)), 0);
    // From 19:30 it shows 19:30z-22:30z.
    clock.set(utc(19, 30, 0));
    EXPECT_EQ(store.issueTimeOf("Winds", utc(21, 0, 0), utc(21, 0, 0)) != 0, c.nextWindowStored);
}

INSTANTIATE_TEST_SUITE_P(Spans, WxForecastWindowTest,
                         ::testing::Values(
                             // "Current": the frame that holds the moment of the download, until the next one.
                             SpanCase{"Current", 0, false},
                             // "+3 hrs": the frame after it too.
                             SpanCase{"ThreeHoursAhead", 180, true}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

}  // namespace
