/*
 * Checks the latitude and longitude grid, the scale bar and the legend's sampling over a map of
 * 1000 by 500 pixels. The static conversions of MapManager work from the view set on the manager,
 * so a test sets zoom and centre first, lets the updates run and only then tells the layer its
 * zoom and has it build. In the legend tests a click makes the legend fetch the enabled products,
 * ask the value reader at points of its pattern and hand the outcome to a callback. The fixture
 * records these calls for the checks.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerLegend.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Entry = LayerLegend::EnabledProducts::Entry;
using Products = LayerLegend::EnabledProducts;

class GridScaleLegendTest : public kivtest::MapFixture {
protected:
    void SetUp() override {
        kivtest::MapFixture::SetUp();
        // The tests' pixel figures rest on this size: the centre lies at (500, 250) and the right
        // edge at x = 1000.
        makeMap(1000, 500);
    }

    /// Centres the view, at once.
    void centreOn(double latitude, double longitude) {
        manager->setCenter(latitude, longitude);
        // The updates carry the new centre into the view before it is read. Callers rely on it
        // being fully in place: the edge test expects a line within a millionth of a pixel.
        manager->update(0.05);
        manager->update(0.05);
    }

    /// The grid shown, the map at zoom 3 centred where the equator meets the prime meridian.
    void showAtZoomThreeOverTheEquator(LayerLatLonGrid& grid) {
        manager->setZoom(3.0);
        centreOn(0.0, 0.0);
        // The grid keeps a zoom of its own, so it is told separately from the manager. Visibility
        // comes before the move, because a hidden grid builds no lines.
        grid.setZoom(3.0);
        grid.setVisible(true);
        grid.onMapMoved();
    }

    /// The grid line with that label.
    static const LayerLatLonGrid::GridLine* lineLabelled(const std::vector<LayerLatLonGrid::GridLine>& lines,
                                                        const std::string& label) {
        // The result points into the caller's vector, so that vector must outlive it and a
        // temporary must not be passed. If a label occurs twice, the first line is returned.
        for (const auto& line : lines) {
            if (line.label == label) {
                return &line;
            }
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------------------
// Latitude and longitude grid
// ---------------------------------------------------------------------------

TEST_F(GridScaleLegendTest, TheSpacingFollowsTheZoomRoundedToThreeDecimals) {
    // The entries are zoom, spacing in degrees and the step between major lines. Rounding decides
    // at the border: 0.9994 becomes 0.999 and keeps 30 degrees, while 0.9995 becomes 1.000 and
    // takes 15.
    const std::vector<std::tuple<double, double, int>> cases = {
        {0.0, 30.0, 3}, {0.9994, 30.0, 3}, {0.9995, 15.0, 3}, {1.5, 15.0, 3}, {2.0, 10.0, 3},
        {5.99, 5.0, 3}, {6.0, 2.5, 3},     {7.0, 1.0, 5},     {9.9, 1.0, 5},  {10.0, 1.0, 3},
        {11.0, 0.5, 2}, {12.0, 0.5, 2},
    };
    for (const auto& [zoom, spacing, major] : cases) {
        // Zero is not an expected value in the table, so an output left unwritten fails the
        // checks.
        double gotSpacing = 0.0;
        int gotMajor = 0;
        LayerLatLonGrid::spacingFor(zoom, gotSpacing, gotMajor);
        EXPECT_EQ(gotSpacing, spacing) << zoom;
        EXPECT_EQ(gotMajor, major) << zoom;
    }
}

TEST_F(GridScaleLegendTest, LabelsCarryTheDegreeSignAndMinutesWhenThereAreAny) {
    // The second argument is the number of digits for the degrees, two for latitudes and three for
    // longitudes, and 0.5 degrees becomes 30 minutes. The literal is split after the degree sign
    // because a hex escape runs on through following hex digits, which 3 and 0 are.
    EXPECT_EQ(LayerLatLonGrid::formatLabel(89.5, 2), "89\xB0" "30'");
    EXPECT_EQ(LayerLatLonGrid::formatLabel(2.5, 3), "002\xB0" "30'");
    EXPECT_EQ(LayerLatLonGrid::formatLabel(30.0, 2), "30\xB0");
    EXPECT_EQ(LayerLatLonGrid::formatLabel(0.0, 3), "000\xB0");
    EXPECT_EQ(LayerLatLonGrid::formatLabel(180.0, 3), "180\xB0");
}

TEST_F(GridScaleLegendTest, MajorLinesAreStrongAndTheEquatorAndPrimeMeridianVeryStrong) {
    LayerLatLonGrid grid;
    showAtZoomThreeOverTheEquator(grid);
    ASSERT_EQ(grid.getSpacing(), 5.0);
    const auto lines = grid.getGridLines();
    // At zoom 3 the lines are 5 degrees apart and every third is major: 15 E is the third line and
    // strong, while 20 W is the fourth and faint. The split before E is needed because E is also a
    // hex digit.
    const std::map<std::string, const Color*> expected = {
        {"000\xB0", &MapColors::latLonGridVeryStrongLine}, {"00\xB0", &MapColors::latLonGridVeryStrongLine},
        {"015\xB0" "E", &MapColors::latLonGridStrongLine}, {"020\xB0" "W", &MapColors::latLonGridFaintLine},
        {"05\xB0" "N", &MapColors::latLonGridFaintLine},   {"10\xB0" "S", &MapColors::latLonGridFaintLine},
    };
    for (const auto& [label, colour] : expected) {
        const auto* line = lineLabelled(lines, label);
        ASSERT_NE(line, nullptr) << label;
        EXPECT_EQ(line->colour, *colour) << label;
    }
    // Meridians span the view height, parallels its width.
    EXPECT_EQ(lineLabelled(lines, "000\xB0")->y2, 500.0);
    EXPECT_EQ(lineLabelled(lines, "00\xB0")->x2, 1000.0);
}

TEST_F(GridScaleLegendTest, LabelsKeepOutFromUnderTheControlsOverTheMap) {
    LayerLatLonGrid grid;
    showAtZoomThreeOverTheEquator(grid);
    // Kept as a copy, so that the pointers taken from it stay valid when the grid places its
    // labels anew.
    const auto before = grid.getGridLines();
    const auto* equator = lineLabelled(before, "00\xB0");
    const auto* meridian = lineLabelled(before, "000\xB0");
    const auto* north = lineLabelled(before, "10\xB0" "N");
    ASSERT_TRUE(equator != nullptr && meridian != nullptr && north != nullptr);
    // The labels must be visible at the start, or finding one hidden later would prove nothing
    // about the controls.
    ASSERT_TRUE(equator->labelShown && meridian->labelShown && north->labelShown);
    // A zoom control at the left edge across the equator, and a button over the prime meridian's label.
    MapControlAreas controls;
    // This area reaches from the left edge to x = 45 around the equator's label. The label is
    // expected to slide along its own line, so its x passes 45 and its y stays.
    controls.add({0, equator->labelY - 40, 45, equator->labelY + 40});
    // This one covers the prime meridian's label from 5 pixels before its position to 30 beyond.
    // That label is expected to vanish instead of moving.
    controls.add({meridian->labelX - 5, meridian->labelY - 5, meridian->labelX + 30, meridian->labelY + 30});
    grid.setControlAreas(controls);
    const auto after = grid.getGridLines();
    const auto* movedEquator = lineLabelled(after, "00\xB0");
    ASSERT_TRUE(movedEquator != nullptr && movedEquator->labelShown);
    EXPECT_GT(movedEquator->labelX, 45);
    EXPECT_EQ(movedEquator->labelY, equator->labelY);
    EXPECT_FALSE(lineLabelled(after, "000\xB0")->labelShown);
    // A label clear of the controls keeps its place.
    EXPECT_EQ(lineLabelled(after, "10\xB0" "N")->labelX, north->labelX);
    EXPECT_TRUE(lineLabelled(after, "10\xB0" "N")->labelShown);
}

TEST_F(GridScaleLegendTest, TheAntimeridianIsVeryStrongAndNearThePoleMinutesShow) {
    // At zoom 11 the lines are half a degree apart, so a parallel falls on 89.5 and its label
    // needs minutes. The 180 degree meridian carries neither E nor W.
    manager->setZoom(11.0);
    centreOn(89.5, 180.0);
    LayerLatLonGrid grid;
    grid.setZoom(11.0);
    grid.setVisible(true);
    grid.onMapMoved();
    const auto lines = grid.getGridLines();
    const auto* antimeridian = lineLabelled(lines, "180\xB0");
    ASSERT_NE(antimeridian, nullptr);
    EXPECT_EQ(antimeridian->colour, MapColors::latLonGridVeryStrongLine);
    EXPECT_NE(lineLabelled(lines, "89\xB0" "30'N"), nullptr);
}

TEST_F(GridScaleLegendTest, LinesOnTheViewEdgesAreDrawnAndOnePixelOutsideSkipped) {
    manager->setZoom(3.0);
    centreOn(0.0, 0.0);
    LayerLatLonGrid grid;
    grid.setZoom(3.0);
    grid.setVisible(true);
    // Read after the zoom is in place. It can serve all the cases below, since they change only
    // the longitude of the centre.
    const double degreesPerPixel = MapManager::getDegreesPerPixel(true);
    // x of the meridian at longitude l: (l - centre) / degreesPerPixel + width / 2.
    struct Case {
        double x;
        bool drawn;
    };
    // The view spans x from 0 to 1000: 0.25 and 999.75 lie just inside its edges, -1 and 1001 one
    // pixel outside.
    for (const Case& c : {Case{0.25, true}, Case{-1.0, false}, Case{999.75, true}, Case{1001.0, false}}) {
        // Put the 5 E meridian at x.
        const double centre = 5.0 - (c.x - 500.0) * degreesPerPixel;
        // For x = 0.25 the centre is 5 + 499.75 * degreesPerPixel, so the 5 E meridian falls
        // 499.75 pixels left of x = 500. The grid must be told of the move before its lines are
        // read.
        centreOn(0.0, centre);
        grid.onMapMoved();
        const auto lines = grid.getGridLines();
        const auto* line = lineLabelled(lines, "005\xB0" "E");
        EXPECT_EQ(line != nullptr, c.drawn) << c.x;
        if (line != nullptr) {
            EXPECT_NEAR(line->x1, c.x, 1e-6);
        }
    }
}

TEST_F(GridScaleLegendTest, AHiddenGridBuildsNothing) {
    LayerLatLonGrid grid;
    // Neither the move nor the change of zoom may build lines here, since the grid was never made
    // visible.
    grid.onMapMoved();
    grid.setZoom(4.0);
    EXPECT_TRUE(grid.getGridLines().empty());
}

// ---------------------------------------------------------------------------
// Scale bar
// ---------------------------------------------------------------------------

TEST_F(GridScaleLegendTest, ACutDistanceIsRoundedDownToAReadableFigure) {
    // The leading digit is kept and the rest becomes zero, never rounding up: 99.9 gives 90, not
    // 100. Below 1 nothing is left and the result is 0.
    const std::vector<std::pair<double, double>> cases = {
        {345.0, 300.0}, {100.0, 100.0}, {99.9, 90.0}, {57.3, 50.0}, {10.0, 10.0}, {5.7, 5.0}, {1.0, 1.0}, {0.8, 0.0}};
    for (const auto& [distance, readable] : cases) {
        EXPECT_EQ(LayerScale::readableDistance(distance), readable) << distance;
    }
}

TEST_F(GridScaleLegendTest, AtZoomFiveOnTheEquatorTheBarShowsThreeHundredMilesWithinTwoInches) {
    // The limit of two inches depends on this density: 2 * 96 = 192 pixels.
    ASSERT_EQ(DrawManager::getDisplayValue(), 96.0);
    manager->setZoom(5.0);
    centreOn(0.0, 0.0);
    LayerScale scale;
    scale.setZoom(5.0);
    scale.setPosition(20, 30);
    // Zoom and position are set before this call, since the bar is laid out from them.
    scale.invalidate(0, 1000, 500, 0);
    ASSERT_FALSE(scale.isHidden());
    EXPECT_EQ(scale.getBarLimit(), 192.0);
    double latitude = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    // Two points one pixel apart on the bar's own row give the degrees of longitude in a pixel.
    // Both calls overwrite latitude, which is not used.
    MapManager::screenToLatLon(0.0, 30.0, latitude, x0);
    MapManager::screenToLatLon(1.0, 30.0, latitude, x1);
    // This counts about 60.007 miles to a degree, with no factor for latitude, which fits a view
    // centred on the equator.
    const double milesPerPixel = std::abs(x1 - x0) * 21602.5 / 360.0;
    // The full 300 miles fit when a pixel covers at least 300 / 192 = 1.5625 miles. At 1.4 miles a
    // pixel, 192 pixels would cover 268.8 miles and the bar would show 200.
    if (300.0 / milesPerPixel <= 192.0) {
        EXPECT_EQ(scale.getDistance(), 300.0);
    } else {
        EXPECT_EQ(scale.getDistance(), std::floor(192.0 * milesPerPixel / 100.0) * 100.0);
    }
    EXPECT_LE(scale.getBarRight() - scale.getBarLeft(), 193);
    EXPECT_EQ(scale.getBarLeft(), 20);
    EXPECT_EQ(scale.getBarY(), 30);
    EXPECT_EQ(scale.getLabel(), std::to_string(static_cast<int>(scale.getDistance())) + " NM");
}

TEST_F(GridScaleLegendTest, FarNorthTheBarIsCutToTwoInchesAndRoundedDown) {
    manager->setZoom(5.0);
    centreOn(70.0, 0.0);
    LayerScale scale;
    scale.setZoom(5.0);
    scale.setPosition(500, 250);
    scale.invalidate(0, 1000, 500, 0);
    ASSERT_FALSE(scale.isHidden());
    // Near 70 N a mile takes about three times the pixels it takes on the equator.
    EXPECT_LT(scale.getDistance(), 300.0);
    // The cut distance has to come down to whole hundreds: 150 miles, for instance, would have to
    // be shown as 100.
    EXPECT_EQ(std::fmod(scale.getDistance(), 100.0), 0.0);
    EXPECT_LE(scale.getBarRight() - scale.getBarLeft(), 192);
}

// ---------------------------------------------------------------------------
// Legend sampling
// ---------------------------------------------------------------------------

class LegendSamplingTest : public GridScaleLegendTest {
protected:
    void SetUp() override {
        GridScaleLegendTest::SetUp();
        manager->setZoom(6.0);
        // Lightning is left out on purpose of the later test that enables it without a product
        // behind it.
        for (const int product : {PRODUCT_RADAR, PRODUCT_SATELLITE, PRODUCT_CB_TOPS, PRODUCT_ICING, PRODUCT_WINDS}) {
            weather.add(product);
        }
        // Both callbacks capture the fixture: the first hands the legend the products a test
        // enabled, the second stores what the legend sampled. The second also overwrites clicked
        // with the position the legend reports.
        legend = std::make_unique<LayerLegend>(
            "Legend", &weather, [this](Products& products) { products = enabled; },
            [this](const LatLon& position, Products& products) {
                ++samples;
                clicked = position;
                result = products;
            });
        legend->setVisible(true);
        // Stands in for reading real product data. The product and level are noted before the
        // answer is known, so failed reads are counted as well.
        legend->setValueReader([this](int product, double latitude, double longitude, int level,
                                      std::uint8_t& value) {
            reads.push_back(product);
            levels.push_back(level);
            return read(product, latitude, longitude, value);
        });
    }

    /// Values the test puts at pattern offsets (in pixels) from the clicked point.
    bool read(int product, double latitude, double longitude, std::uint8_t& value) {
        // Turns a position back into whole pixels from the clicked point, north first and then
        // east, the same order as the pattern's pairs. Rounding removes the small errors of the
        // conversion: 4.9999 becomes 5. clicked must therefore be set before the legend reads.
        const double degreesPerPixel = MapManager::getDegreesPerPixel();
        const int north = static_cast<int>(std::lround((latitude - clicked.latitude) / degreesPerPixel));
        const int east = static_cast<int>(std::lround((longitude - clicked.longitude) / degreesPerPixel));
        // A failed read leaves value untouched, unlike a point without an entry, which is read
        // successfully as 0.
        if (failReads) {
            return false;
        }
        const auto found = values.find({product, north, east});
        value = found != values.end() ? found->second : 0;
        return true;
    }

    void clickAt(double latitude, double longitude) {
        // With the view centred on the position, the click in the middle of the map lands on it.
        // clicked is filled before hitTest because read measures its offsets from there, and
        // reloadData comes first so that the legend works with the products now enabled.
        centreOn(latitude, longitude);
        MapManager::screenToLatLon(500.0, 250.0, clicked.latitude, clicked.longitude);
        legend->reloadData();
        EXPECT_TRUE(legend->hitTest(500.0, 250.0));
    }

    kivtest::FakeWxDataManager weather;
    std::unique_ptr<LayerLegend> legend;
    Products enabled;
    Products result;
    LatLon clicked;
    int samples = 0;
    bool failReads = false;
    // Keyed by product, pixels north and pixels east. Entries stay from click to click until a
    // test clears them.
    std::map<std::tuple<int, int, int>, std::uint8_t> values;
    // Grows over all the clicks of a test, so counts taken after a second click include the first.
    std::vector<int> reads;
    std::vector<int> levels;
};

TEST_F(LegendSamplingTest, ThePatternIsTheCentreThenFourRingsSmallestFirst) {
    const auto& pattern = legend->getSamplePattern();
    // The pattern has 1 + 72 = 73 points. A ring has 18, spaced 20 degrees apart, and ring k,
    // counted from 0, starts at index 1 + 18k with the point due east.
    ASSERT_EQ(pattern.size(), 1u + 4u * 18u);
    EXPECT_EQ(pattern[0], std::make_pair(0, 0));
    // At a scale ratio of 1 the largest radius is 20 pixels, and the smallest is 20 / 4 = 5.
    // Adding 0.5 before floor rounds to the nearest pixel.
    const int base = static_cast<int>(std::floor(Layer::getScaleRatio() * 20.0 + 0.5));
    EXPECT_EQ(pattern[1], std::make_pair(0, static_cast<int>(std::floor(base / 4.0 + 0.5))));
    EXPECT_EQ(pattern[1 + 3 * 18], std::make_pair(0, base));
    EXPECT_EQ(pattern[1 + 3 * 18 + 9], std::make_pair(0, -base));  // 180 degrees
}

TEST_F(LegendSamplingTest, RadarInsideCoverageTakesTheFirstEchoOnTheRings) {
    enabled.enabled[Entry::RADAR] = true;
    // Index 5 is the fifth point of the smallest ring, at 80 degrees. The centre reads 0, so the
    // search has to go on to the rings to find the 2.
    const auto ringPoint = legend->getSamplePattern()[5];
    values[{PRODUCT_RADAR, ringPoint.first, ringPoint.second}] = 2;
    clickAt(45.0, -80.0);  // within the radar networks
    EXPECT_EQ(samples, 1);
    EXPECT_TRUE(result.enabled[Entry::RADAR]);
    EXPECT_EQ(result.values[Entry::RADAR], 2);
}

TEST_F(LegendSamplingTest, RadarValuesAboveThreeAndClicksOutsideCoverageRead63) {
    enabled.enabled[Entry::RADAR] = true;
    // The value at the centre ends the search with a single read, and since 9 is above 3 it is
    // reported as 63.
    values[{PRODUCT_RADAR, 0, 0}] = 9;
    clickAt(45.0, -80.0);
    EXPECT_EQ(result.values[Entry::RADAR], 63);

    // The earlier 9 has to go, or the next click would read it at its centre. With nothing there,
    // the click outside coverage gives 63 after reading the centre alone, without trying the
    // rings.
    values.clear();
    clickAt(10.0, 0.0);  // no radar network there
    EXPECT_TRUE(result.enabled[Entry::RADAR]);
    EXPECT_EQ(result.values[Entry::RADAR], 63);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), PRODUCT_RADAR), 2);  // one point per click

    // Outside coverage a value found at the centre still counts, and 3 is within the limit, so it
    // is passed on unchanged.
    values[{PRODUCT_RADAR, 0, 0}] = 3;
    clickAt(10.0, 0.0);
    EXPECT_EQ(result.values[Entry::RADAR], 3);
}

TEST_F(LegendSamplingTest, AFailedRadarReadInsideCoverageStopsWithNoValue) {
    enabled.enabled[Entry::RADAR] = true;
    failReads = true;
    clickAt(45.0, -80.0);
    EXPECT_FALSE(result.enabled[Entry::RADAR]);
    EXPECT_EQ(result.values[Entry::RADAR], 0);
    // One read shows that the failure ended the search at the centre, with the other 72 points not
    // tried.
    EXPECT_EQ(reads.size(), 1u);
}

TEST_F(LegendSamplingTest, LayeredProductsAreReadAtTheFlightLevelAndConRadIsCleared) {
    // The setting of 360 reaches the reader as level 36, a tenth of it.
    legend->setIntSetting(360);
    enabled.enabled[Entry::ICING] = true;
    enabled.enabled[Entry::WIND] = true;
    enabled.enabled[Entry::CONRAD_RADAR] = true;
    enabled.values[Entry::CONRAD_RADAR] = 5;
    enabled.enabled[Entry::LIGHTNING] = true;  // no such product: left as it was
    values[{PRODUCT_ICING, 0, 0}] = 4;
    clickAt(45.0, 10.0);
    EXPECT_TRUE(result.enabled[Entry::ICING]);
    EXPECT_EQ(result.values[Entry::ICING], 4);
    // No wind value was placed, so a read of it gives 0, and the entry comes back switched off.
    EXPECT_FALSE(result.enabled[Entry::WIND]);
    // Both the flag and the 5 put in above must be gone.
    EXPECT_FALSE(result.enabled[Entry::CONRAD_RADAR]);
    EXPECT_EQ(result.values[Entry::CONRAD_RADAR], 0);
    EXPECT_TRUE(result.enabled[Entry::LIGHTNING]);
    EXPECT_EQ(result.values[Entry::LIGHTNING], 0);
    // The icing value of 4 can only have come through the reader, so this list holds at least one
    // level.
    for (const int level : levels) {
        EXPECT_EQ(level, 36);
    }
}

TEST_F(LegendSamplingTest, WithEveryProductOffNothingIsReadAndTheSampleStillGoesOut) {
    // A value lies ready at the centre, so a read made in spite of the switch would show up in the
    // recorded reads.
    values[{PRODUCT_RADAR, 0, 0}] = 2;
    clickAt(45.0, -80.0);
    EXPECT_EQ(samples, 1);
    EXPECT_TRUE(reads.empty());
    for (std::size_t i = 0; i < Products::ENTRY_COUNT; ++i) {
        EXPECT_FALSE(result.enabled[i]) << i;
        EXPECT_EQ(result.values[i], 0) << i;
    }
}

TEST_F(LegendSamplingTest, AHiddenLegendLetsTheClickThrough) {
    // A click on a hidden legend is refused, so neither the reader nor the sample callback comes
    // into play.
    legend->setVisible(false);
    EXPECT_FALSE(legend->hitTest(1.0, 1.0));
    EXPECT_EQ(samples, 0);
}

TEST_F(LegendSamplingTest, TheProductsGiveNoValueBeyondThePolesOrWithoutData) {
    // The 7 is a mark: the refused reads below must leave it as it is, which the last check
    // confirms.
    std::uint8_t value = 7;
    // The pole itself is already out of range, so exactly 90 is refused as well as -95.
    EXPECT_FALSE(LayerLegend::readProductValue(&weather, PRODUCT_RADAR, 90.0, 0.0, 0, value));
    EXPECT_FALSE(LayerLegend::readProductValue(&weather, PRODUCT_RADAR, -95.0, 0.0, 0, value));
    EXPECT_FALSE(LayerLegend::readProductValue(&weather, PRODUCT_RADAR, 10.0, 400.0, 0, value));  // not a grid
    // A missing data manager is answered with false instead of being dereferenced.
    EXPECT_FALSE(LayerLegend::readProductValue(nullptr, PRODUCT_ICING, 10.0, 0.0, 36, value));
    EXPECT_EQ(value, 7);
}

}  // namespace
