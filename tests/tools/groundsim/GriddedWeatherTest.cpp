/*
 * Checks the generated weather of GriddedWeather by its properties rather than against stored
 * pictures: tiles join at their edges, weather moves with time, lightning keeps to radar echoes,
 * and seed and time shift act as expected. The tests ask for small sample grids, and the helpers
 * compare them edge by edge or flatten them into plain lists to correlate. Those comparisons go by
 * index, so both sides must come from the same product and sample size.
 */
#include "tools/groundsim/lib/GriddedWeather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using groundsim::GriddedWeather;

constexpr std::int64_t kNoon = 1796904000;  // 2026-12-10 12:00:00
// Samples per tile side. One plane then holds 32 * 32 = 1024 values, which keeps the loops over
// many tiles and products short.
constexpr std::uint16_t kSize = 32;

const char* const kGridded[] = {"MetRadar", "Europe",    "Australia", "Japan", "Satellite07", "Lightning",
                                "Convection", "MrgRad", "Turb",      "Icing", "Winds",       "TempHR",
                                "WindsHR"};

// Planes are stored row by row: row 1, column 2 is index 34. The level must have been sampled with
// kSize, as nothing checks the bounds here.
int sampleAt(const GriddedWeather::Level& level, std::size_t plane, int row, int column) {
    return level.planes[plane][static_cast<std::size_t>(row) * kSize + column];
}

/// The largest difference between the samples two tiles hold on their shared edge.
int edgeDifference(const std::vector<GriddedWeather::Level>& first, const std::vector<GriddedWeather::Level>& second,
                   bool eastOfFirst) {
    int largest = 0;
    // The loops take their bounds from the first tile, so the second needs at least as many levels
    // and planes. An empty first tile gives 0, which looks like a perfect join; callers must rule
    // that out.
    for (std::size_t l = 0; l < first.size(); ++l) {
        for (std::size_t p = 0; p < first[l].planes.size(); ++p) {
            for (int i = 0; i < kSize; ++i) {
                // East-west neighbours share the first's last column; north-south ones its last row.
                const int a = eastOfFirst ? sampleAt(first[l], p, i, kSize - 1) : sampleAt(first[l], p, kSize - 1, i);
                const int b = eastOfFirst ? sampleAt(second[l], p, i, 0) : sampleAt(second[l], p, 0, i);
                largest = std::max(largest, std::abs(a - b));
            }
        }
    }
    return largest;
}

// Keeps the order level, plane, sample, so that one index means the same place and quantity in two
// results of the same product.
std::vector<int> flattened(const std::vector<GriddedWeather::Level>& levels) {
    std::vector<int> out;
    for (const auto& level : levels) {
        for (const auto& plane : level.planes) {
            out.insert(out.end(), plane.begin(), plane.end());
        }
    }
    return out;
}

// Pearson correlation: 1 for the same pattern, near 0 for unrelated ones. For {1,2,3} and {2,4,6}
// the covariance sum is 4 and the variance sums are 2 and 8, so 4 / sqrt(16) = 1. The sums are not
// divided by the count, as that cancels out. Both lists must be equally long and not empty; a
// constant list gives 0 / 0, a NaN that fails the checks on either side.
double correlation(const std::vector<int>& a, const std::vector<int>& b) {
    double meanA = 0.0;
    double meanB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= static_cast<double>(a.size());
    meanB /= static_cast<double>(b.size());
    double covariance = 0.0;
    double varianceA = 0.0;
    double varianceB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }
    return covariance / std::sqrt(varianceA * varianceB);
}

/// Tiles over Europe and the North Atlantic, where every product has some weather.
std::vector<int> regionSamples(const GriddedWeather& weather, const std::string& product, std::int64_t time) {
    std::vector<int> out;
    // Three columns by two rows give six tiles, in the same order on every call, so that samples
    // of two times line up.
    for (int column = 5; column <= 7; ++column) {
        for (int row = 5; row <= 6; ++row) {
            const std::vector<int> tile = flattened(weather.samples(product, column, row, time, kSize));
            out.insert(out.end(), tile.begin(), tile.end());
        }
    }
    return out;
}

TEST(GriddedWeatherTest, NeighbouringTilesOfEveryProductJoinWithoutSeams) {
    const GriddedWeather weather;
    // (column, row) of a tile and of its eastern or southern neighbour; 11 to 0 crosses the date line.
    struct Pair {
        int column;
        int row;
        int nextColumn;
        int nextRow;
    };
    // Tile rows count northwards while sample rows run from north to south: the southern neighbour
    // of row 6 is row 5, and its first sample row meets the last one of row 6.
    const Pair pairs[] = {{6, 5, 7, 5}, {11, 3, 0, 3}, {6, 6, 6, 5}, {2, 2, 2, 1}};
    for (const char* product : kGridded) {
        for (const Pair& pair : pairs) {
            const auto first = weather.samples(product, pair.column, pair.row, kNoon, kSize);
            const auto second = weather.samples(product, pair.nextColumn, pair.nextRow, kNoon, kSize);
            // Without this an empty product would pass, since no samples means no edge difference.
            ASSERT_FALSE(first.empty()) << product;
            // An unchanged row marks an east-west pair. The two tiles are sampled separately, so a
            // difference of one step on the shared edge is let through.
            EXPECT_LE(edgeDifference(first, second, pair.nextRow == pair.row), 1)
                << product << " between " << pair.column << "-" << pair.row << " and " << pair.nextColumn << "-"
                << pair.nextRow;
        }
    }
}

TEST(GriddedWeatherTest, FramesAQuarterHourApartShowTheSameWeatherMoved) {
    const GriddedWeather weather;
    for (const char* product : {"MetRadar", "Satellite07", "Turb", "Winds", "MrgRad"}) {
        const std::vector<int> now = regionSamples(weather, product, kNoon);
        const std::vector<int> later = regionSamples(weather, product, kNoon + 900);
        // Needed beside the correlation: weather that stands still would correlate perfectly and
        // pass the next check.
        EXPECT_NE(now, later) << product << " did not move";
        EXPECT_GT(correlation(now, later), 0.8) << product << " is new weather rather than moved weather";
        // The conversion to std::string compares the text; two const char pointers would be
        // compared by address.
        if (std::string(product) != "Winds") {  // the westerlies stay where they are
            EXPECT_LT(correlation(now, regionSamples(weather, product, kNoon + 86400)), 0.6)
                << product << " a day later is still the same weather";
        }
    }
}

TEST(GriddedWeatherTest, LightningStrikesOnlyInModerateOrSevereRadarEchoes) {
    const GriddedWeather weather;
    int strikes = 0;
    // Covers all 12 by 8 tiles, as storms may be anywhere. The three products are sampled at the
    // same size, so index i is the same spot in each of them.
    for (int column = 0; column < 12; ++column) {
        for (int row = 0; row < 8; ++row) {
            const auto radar = weather.samples("MetRadar", column, row, kNoon, kSize).front().planes.front();
            const auto lightning = weather.samples("Lightning", column, row, kNoon, kSize).front().planes.front();
            const auto tops = weather.samples("Convection", column, row, kNoon, kSize).front().planes.front();
            for (std::size_t i = 0; i < radar.size(); ++i) {
                if (lightning[i] != 0) {
                    ++strikes;
                    EXPECT_GE(radar[i], GriddedWeather::kModerateRadar) << "tile " << column << "-" << row;
                }
                if (tops[i] != 0) {
                    EXPECT_GE(radar[i], GriddedWeather::kModerateRadar) << "CB top outside a storm";
                }
            }
        }
    }
    // The checks above run only where something strikes, so a world without lightning would pass
    // them all.
    EXPECT_GT(strikes, 0) << "no lightning anywhere on earth";
}

TEST(GriddedWeatherTest, TheSameSeedGivesTheSameWeatherAndAnotherSeedOther) {
    // Separate objects are built for each call, so equal files can come only from the seed and the
    // arguments, not from state kept in one object.
    EXPECT_EQ(GriddedWeather(7).tileFile("MetRadar", 6, 5, kNoon), GriddedWeather(7).tileFile("MetRadar", 6, 5, kNoon));
    EXPECT_NE(GriddedWeather(7).tileFile("MetRadar", 6, 5, kNoon), GriddedWeather(8).tileFile("MetRadar", 6, 5, kNoon));
}

TEST(GriddedWeatherTest, AShiftedClockShowsTheWeatherOfThatTimeUnderTheTilesOwnTime) {
    // A test pins the weather it sees this way, whatever the time of day it runs at.
    constexpr std::int64_t kShift = 5 * 3600;
    GriddedWeather shifted;
    shifted.setTimeShift(kShift);
    const GriddedWeather plain;
    for (const char* product : {"Lightning", "MetRadar", "Winds"}) {
        // The shifted object is asked for noon and the plain one for 17:00; equal planes show that
        // the shift is added to the time asked for.
        EXPECT_EQ(shifted.samples(product, 6, 5, kNoon, kSize)[0].planes,
                  plain.samples(product, 6, 5, kNoon + kShift, kSize)[0].planes)
            << product;
    }
    // The samples are equal here too, yet the files differ, because each carries the time it was
    // requested for: noon in one, 17:00 in the other.
    EXPECT_NE(shifted.tileFile("Lightning", 6, 5, kNoon), plain.tileFile("Lightning", 6, 5, kNoon + kShift))
        << "the tile keeps its own time";
}

TEST(GriddedWeatherTest, OnlyGriddedProductsHaveTiles) {
    const GriddedWeather weather;
    // A product without a grid yields an empty result, not an error, so callers have to test for
    // empty.
    EXPECT_TRUE(weather.tileFile("METAR", 6, 5, kNoon).empty());
    EXPECT_TRUE(weather.samples("SIGMET", 6, 5, kNoon).empty());
    // 25 levels of 2000 ft up to 50000 ft, two wind components each.
    const auto winds = weather.samples("Winds", 6, 5, kNoon, kSize);
    ASSERT_EQ(winds.size(), 25u);
    // Levels start at 0, so the 25th has its floor at 24 * 2000 = 48000.
    EXPECT_EQ(winds.back().lower, 48000);
    EXPECT_EQ(winds.back().planes.size(), 2u);
}

// The demo must not show turbulence or icing where the selector says the forecast has none: FL240 to FL480
// and FL070 to FL290, each up to just below the next level.
TEST(GriddedWeatherTest, TurbulenceAndIcingLayersSpanTheSelectorsRanges) {
    // The count and both end floors together fit steps of 2000 ft: Turb has 13 layers, and 24000 +
    // 12 * 2000 = 48000. Icing has 12, and 7000 + 11 * 2000 = 29000. The top layer is 1000 ft
    // thick for these two but 2000 ft for TempHR.
    struct Case {
        const char* product;
        std::size_t layers;
        int lowest;
        int topLower;
        int top;
    };
    const GriddedWeather weather;
    for (const Case& c : {Case{"Turb", 13, 24000, 48000, 49000}, Case{"Icing", 12, 7000, 29000, 30000},
                          Case{"TempHR", 25, 0, 48000, 50000}}) {
        SCOPED_TRACE(c.product);
        const auto layers = weather.samples(c.product, 6, 5, kNoon, kSize);
        // Has to stop the test on a mismatch, since front() and back() of an empty vector are
        // undefined.
        ASSERT_EQ(layers.size(), c.layers);
        EXPECT_EQ(layers.front().lower, c.lowest);
        EXPECT_EQ(layers.back().lower, c.topLower);
        EXPECT_EQ(layers.back().upper, c.top);
    }
}

}  // namespace
