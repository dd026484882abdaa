/*
 * Computes from product settings how many seconds of history to keep per download name, and
 * compares the resulting map with a table of cases. A text product counts by its validity alone,
 * an observation adds its validity or duration to the observation interval, and a forecast uses
 * the forecast interval alone. A product that yields no length is absent from the map.
 */
#include "Zava/Zava_Main/WeatherHistory.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Source types of the catalogue: SIGMETs (a text product), US radar (an
// observation) and clear-air turbulence (a forecast).
constexpr std::int32_t SIGMETS = 6;
constexpr std::int32_t RADAR_US = 2;
constexpr std::int32_t TURBULENCE = 8;

// Duration and validity are in minutes, which is why the expected lengths multiply them by 60; the
// two intervals of a case are already in seconds.
WxProductSettings product(std::int32_t source, std::int32_t duration, std::int32_t validity) {
    WxProductSettings settings;
    settings.productId = source;
    settings.sampleDuration = duration;
    settings.sampleValidity = validity;
    return settings;
}

using Lengths = std::map<std::string, std::int64_t>;

// The table below relies on these kinds. If the catalogue changed one, this test would name the
// cause.
TEST(WeatherHistoryTest, TheCatalogueKindsAreThoseTheCasesAssume) {
    ASSERT_TRUE(WxProductCatalogue::isTextProduct(SIGMETS));
    ASSERT_FALSE(WxProductCatalogue::isTextProduct(RADAR_US));
    ASSERT_TRUE(WxProductCatalogue::isObservationProduct(RADAR_US));
    ASSERT_FALSE(WxProductCatalogue::isTextProduct(TURBULENCE));
    ASSERT_FALSE(WxProductCatalogue::isObservationProduct(TURBULENCE));
}

TEST(WeatherHistoryTest, EachKindKeepsItsOwnHistory) {
    const std::string sigmets = WxProductCatalogue::getDownloadName(SIGMETS);
    const std::string radar = WxProductCatalogue::getDownloadName(RADAR_US);
    const std::string turbulence = WxProductCatalogue::getDownloadName(TURBULENCE);
    struct Case {
        const char* name;
        std::vector<WxProductSettings> products;
        // -1 means the interval is unset and drops the products of that kind, while 0 is a real
        // interval that still gives an entry.
        int observation;
        int forecast;
        Lengths expected;
    };
    // Every length ends with one extra second. Validity 240 gives 240 * 60 + 1 = 14401; radar with
    // interval 600 and validity 10 gives 600 + 600 + 1 = 1201. For a repeated name the first
    // product that yields a length wins, so validity 10 beats 20, but a text product with validity
    // 0 leaves room for the later one with 5.
    const Case cases[] = {
        {"both intervals unset: only the text product", {product(SIGMETS, 0, 240), product(RADAR_US, 5, 10), product(TURBULENCE, 60, 0)},
         -1, -1, {{sigmets, 240 * 60 + 1}}},
        {"a text product without validity", {product(SIGMETS, 30, 0)}, 600, 600, {}},
        {"an observation with its validity", {product(RADAR_US, 5, 10)}, 600, -1, {{radar, 600 + 10 * 60 + 1}}},
        {"an observation with validity 0 takes its duration", {product(RADAR_US, 5, 0)}, 600, -1, {{radar, 600 + 5 * 60 + 1}}},
        {"an observation with interval 0", {product(RADAR_US, 5, 0)}, 0, -1, {{radar, 5 * 60 + 1}}},
        {"a forecast", {product(TURBULENCE, 60, 0)}, -1, 3600, {{turbulence, 3601}}},
        {"a forecast with interval 0", {product(TURBULENCE, 60, 0)}, -1, 0, {{turbulence, 1}}},
        {"the first of one download name counts", {product(RADAR_US, 5, 10), product(RADAR_US, 5, 20)}, 0, -1,
         {{radar, 10 * 60 + 1}}},
        {"a product with none does not hide a later one", {product(SIGMETS, 0, 0), product(SIGMETS, 0, 5)}, -1, -1,
         {{sigmets, 5 * 60 + 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(weatherHistoryLengths(c.products, c.observation, c.forecast), c.expected);
    }
}

}  // namespace
