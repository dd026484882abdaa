/*
 * Checks how LayerNowcast turns storm cells into outlines and draws them over a grey background. A
 * callback supplies two lists at each reload: forecast cells become dashed outlines that fade with
 * the zoom, reference cells become solid ones. The tests fill these lists before makeLayer() or
 * before another reload, draw a frame and then look for line pixels at positions projected from
 * latitude and longitude. Expected colours are blended with the background in the same way as the
 * drawn ones.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/InitMapColors.h"
#include "Zava/Map/Layers/LayerNowcast.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Map/support/WeatherViewFixture.h"
#include "tests/support/FakeDisplayDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kivtest::nearColor;

/// The colour over the fixture's grey background.
std::array<int, 4> rgb(const Color& colour) {
    // Blends by alpha over the grey value 128. A channel of 1.0 at alpha 0.5 gives 127.5 + 64 =
    // 191.5, rounded to 192.
    std::array<int, 4> result{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        result[channel] =
            static_cast<int>(std::lround(colour.data()[channel] * 255.0f * colour.a + 128 * (1.0f - colour.a)));
    }
    result[3] = 255;
    return result;
}

bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected) {
    // Passing the actual alpha as the expected one leaves it out of the comparison; the colour
    // channels may differ by up to 4.
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]}, 4);
}

/// A closed square cell of that many degrees around the centre.
NowcastPolygon cell(int stage, double latitude, double longitude, double half) {
    NowcastPolygon polygon;
    polygon.trackingId = "T1";
    polygon.developmentStage = stage;
    // Runs south-west, south-east, north-east, north-west and back to the first corner. The half
    // width counts both ways: around (40, 24) with 10 the cell spans latitude 30 to 50 and
    // longitude 14 to 34.
    polygon.vertices = {LatLon(latitude - half, longitude - half), LatLon(latitude - half, longitude + half),
                        LatLon(latitude + half, longitude + half), LatLon(latitude + half, longitude - half),
                        LatLon(latitude - half, longitude - half)};
    return polygon;
}

class LayerNowcastTest : public kivtest::WeatherViewFixture {
protected:
    void SetUp() override {
        kivtest::WeatherViewFixture::SetUp();
        initColors({});
        // The colours are set up before a test builds its layer, because outlines are given their
        // stage colour on reload.
        initMapColors({});
    }

    LayerNowcast& makeLayer() {
        auto made = std::make_unique<LayerNowcast>(
            "Nowcast",
            [this](LayerNowcast::Cells& first, LayerNowcast::Cells& second) {
                // The first list is the dashed forecast and the second the solid reference. The
                // fixture's members are read at the time of the call, so later changes take effect
                // with the next reloadData().
                first = forecast;
                second = reference;
            },
            [] { return false; });
        LayerNowcast& layer = add(std::move(made));
        layer.reloadData();
        layer.setVisible(true);
        return layer;
    }

    /// Whether any pixel of the screen row through the latitude, between the two longitudes, differs from the background.
    bool rowShowsLine(double latitude, double west, double east) {
        double x0 = 0.0;
        double x1 = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, west, x0, y);
        MapManager::latLonToScreen(latitude, east, x1, y);
        // Three pixels are left out at either end, so that the cell's side edges at those
        // longitudes are not taken for the line along the row.
        for (int x = static_cast<int>(x0) + 3; x < static_cast<int>(x1) - 3; ++x) {
            // One row more on either side allows for rounding the projected latitude to a pixel.
            for (int dy = -1; dy <= 1; ++dy) {
                if (!nearColor(pixel(x, static_cast<int>(y) + dy), background, 4)) {
                    return true;
                }
            }
        }
        return false;
    }

    LayerNowcast::Cells forecast;
    LayerNowcast::Cells reference;
};

TEST_F(LayerNowcastTest, TheFadeFollowsTheZoomAndGlGetsItClampedToZeroToOne) {
    if (IsSkipped()) {
        return;
    }
    LayerNowcast& layer = makeLayer();
    struct Case {
        double zoom;
        float fade;
        float opacity;
    };
    // These cases fit zoom / 2 - 1, capped at 1 but not at 0: zoom 3 gives 0.5 and zoom 0 gives
    // -1. The opacity is the same value with negative ones raised to 0.
    for (const Case& c : std::vector<Case>{{2, 0.0F, 0.0F}, {3, 0.5F, 0.5F}, {4, 1.0F, 1.0F}, {12, 1.0F, 1.0F},
                                           {0, -1.0F, 0.0F}}) {
        layer.setZoom(c.zoom);
        EXPECT_FLOAT_EQ(layer.getFade(), c.fade) << c.zoom;
        EXPECT_FLOAT_EQ(layer.getDashedOpacity(), c.opacity) << c.zoom;
    }
}

TEST_F(LayerNowcastTest, ForecastOutlinesAreDashedAndFadeInWithTheZoom) {
    if (IsSkipped()) {
        return;
    }
    // The south edge at latitude 30 from 14 to 34 is the row examined below.
    forecast = {cell(3, 40.0, 24.0, 10.0)};
    LayerNowcast& layer = makeLayer();
    ASSERT_EQ(layer.getDashedOutlines().size(), 1u);
    EXPECT_TRUE(layer.getSolidOutlines().empty());

    drawFrame();
    layer.setZoom(0);
    drawFrame();
    ASSERT_FLOAT_EQ(layer.getFade(), -1.0F);
    EXPECT_FALSE(rowShowsLine(30.0, 14.0, 34.0)) << "a negative fade draws nothing";
    layer.setZoom(2);
    drawFrame();
    EXPECT_FALSE(rowShowsLine(30.0, 14.0, 34.0));
    // At zoom 12 the fade is 1. The outline is dashed, so one differing pixel somewhere along the
    // row is enough.
    layer.setZoom(12);
    drawFrame();
    EXPECT_TRUE(rowShowsLine(30.0, 14.0, 34.0));
}

TEST_F(LayerNowcastTest, OutlinesTakeTheColourOfTheirStage) {
    if (IsSkipped()) {
        return;
    }
    EXPECT_EQ(LayerNowcast::stageColour(2), MapColors::nowcastDeveloping);
    EXPECT_EQ(LayerNowcast::stageColour(3), MapColors::nowcastMature);
    EXPECT_EQ(LayerNowcast::stageColour(5), MapColors::nowcastError);

    reference = {cell(5, 40.0, 24.0, 10.0)};
    LayerNowcast& layer = makeLayer();
    ASSERT_EQ(layer.getSolidOutlines().size(), 1u);
    drawFrame();
    double x = 0.0;
    double y = 0.0;
    // The middle of the south edge, away from the corners.
    MapManager::latLonToScreen(30.0, 24.0, x, y);
    bool found = false;
    // The search covers two rows either way, since the line has a width and its centre may be
    // rounded.
    for (int dy = -2; dy <= 2 && !found; ++dy) {
        found = nearRgb(pixel(static_cast<int>(x), static_cast<int>(y) + dy), rgb(MapColors::nowcastError));
    }
    EXPECT_TRUE(found);
}

TEST_F(LayerNowcastTest, ACellAcrossTheAntimeridianShowsEastOfAViewCentredAt170) {
    if (IsSkipped()) {
        return;
    }
    MapViewState::instance().setCenter(LatLon(40.0, 170.0));
    manager->update(0.05);
    // The cell reaches from -179 to -171, which a view centred at 170 must show as 181 to 189.
    reference = {cell(2, 40.0, -175.0, 4.0)};
    LayerNowcast& layer = makeLayer();
    static_cast<void>(layer);
    drawFrame();
    // -175 lies 15 degrees east of the centre: its outline's south edge crosses 185 east.
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(36.0, -175.0, x, y);
    // Fails early if the projection put the cell a full turn to the west, where the pixels read
    // below would mean nothing.
    ASSERT_GT(x, 128.0);
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy) {
        found = nearRgb(pixel(static_cast<int>(x), static_cast<int>(y) + dy), rgb(MapColors::nowcastDeveloping));
    }
    EXPECT_TRUE(found);
}

TEST_F(LayerNowcastTest, OutlinesAreWiderOnHighDensityDisplays) {
    if (IsSkipped()) {
        return;
    }
    kivtest::FakeDisplayDevice dense(2560, 1600, 296, 185, 220.0);
    DisplayScale::getInstance().setDisplayDevice(&dense);
    // Each layer is built after its display has been set and asked for its widths before the next
    // one replaces it. The dense display doubles the outline from 2 to 4, and the highlight is 2
    // wider in both cases.
    const LayerNowcast denseLayer("Nowcast", {}, {});
    EXPECT_DOUBLE_EQ(denseLayer.getLineWidth(), 4.0);
    EXPECT_DOUBLE_EQ(denseLayer.getHighlight().getLineWidth(), 6.0);

    kivtest::FakeDisplayDevice plain(1280, 800, 339, 212, 96.0);
    DisplayScale::getInstance().setDisplayDevice(&plain);
    const LayerNowcast plainLayer("Nowcast", {}, {});
    EXPECT_DOUBLE_EQ(plainLayer.getLineWidth(), 2.0);
    EXPECT_DOUBLE_EQ(plainLayer.getHighlight().getLineWidth(), 4.0);
    // The two fake displays are locals while DisplayScale is shared, so it must not be left
    // pointing at them when the test ends.
    DisplayScale::getInstance().setDisplayDevice(&display);
}

TEST_F(LayerNowcastTest, AReloadReplacesTheOutlinesAndHidesTheHighlight) {
    if (IsSkipped()) {
        return;
    }
    reference = {cell(2, 40.0, 24.0, 5.0), cell(3, 40.0, 24.0, 8.0)};
    forecast = {cell(2, 40.0, 24.0, 6.0)};
    LayerNowcast& layer = makeLayer();
    EXPECT_EQ(layer.getSolidOutlines().size(), 2u);
    // The first vertex value is the longitude of the south-west corner, 24 - 8 = 16. Finding it at
    // index 1 also shows that the outlines keep the order of the cells.
    EXPECT_EQ(layer.getSolidOutlines()[1].vertices[0], static_cast<float>(24.0 - 8.0));
    EXPECT_EQ(layer.getSolidOutlines()[1].getColor(), MapColors::nowcastMature);
    reference.clear();
    forecast.clear();
    // Reloading with empty lists must leave no outline behind and no highlight, so a click in the
    // middle of the former cells hits nothing.
    layer.reloadData();
    EXPECT_TRUE(layer.getSolidOutlines().empty());
    EXPECT_TRUE(layer.getDashedOutlines().empty());
    EXPECT_FALSE(layer.getHighlight().isVisible());
    EXPECT_TRUE(layer.getHighlight().vertices.empty());
    EXPECT_FALSE(layer.hitTest(128, 128));
}

}  // namespace
