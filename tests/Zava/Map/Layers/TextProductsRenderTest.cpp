/*
 * Renders a map with textual weather products, a nowcast, aircraft and the own ship into a 320 x
 * 200 target and checks the resulting pixels. The fixture places everything by screen position,
 * converts those positions to coordinates through the current map view, and hands the data to the
 * layers through callbacks. The view therefore has to be set up before any data is made, and the
 * layers updated and decluttered before the final draw. The test then samples spots and strips
 * against the background colour, queries layers for their groups and flights, and finally checks
 * the whole picture.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/AircraftSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/InitMapColors.h"
#include "Zava/Map/Layers/LayerAirplanes.h"
#include "Zava/Map/Layers/LayerNowcast.h"
#include "Zava/Map/Layers/LayerOwnship.h"
#include "Zava/Map/Layers/LayerPireps.h"
#include "Zava/Map/Layers/LayerSigmets.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/support/FakeFlights.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace textproductsrendertest {
namespace {

using kivtest::nearColor;

// Passes the actual alpha back as the expected one, so alpha can never cause a mismatch and only
// red, green and blue count.
bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tolerance = 4) {
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]}, tolerance);
}

// Works out the colour that blending leaves on an opaque pixel: colour times alpha plus what lies
// below times one minus alpha. A channel of 1.0 at alpha 0.5 over 50 gives 127.5 + 25 = 152.5,
// rounded to 153.
std::array<int, 4> over(const Color& colour, const std::array<int, 4>& below) {
    std::array<int, 4> result{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        result[channel] = static_cast<int>(std::lround(colour.data()[channel] * 255.0f * colour.a +
                                                       below[channel] * (1.0f - colour.a)));
    }
    result[3] = 255;
    return result;
}

/// The map at zoom 5 around (45 N, 10 E), 320 x 200 pixels: two SIGMET areas
/// with their outlines, a single PIREP and two overlapping ones grouped, a
/// nowcast cell with its dashed forecast outline, two dispatcher aircraft (the
/// first selected) and the own ship.
class TextProductsRenderTest : public kivtest::MapFixture {
protected:
    TextProductsRenderTest() : MapFixture(320, 200) {}

    void SetUp() override {
        MapFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before the map and GL are used.
        if (IsSkipped()) {
            return;
        }
        initColors({});
        initMapColors({});
        delegate.setFlightManager(&flights);
        makeMap(320, 200);
        // px() below converts through the map's current view, so zoom and centre are set and one
        // frame is run before the first point is made.
        manager->setZoom(5);
        MapViewState::instance().setCenter(LatLon(45.0, 10.0));
        manager->update(0.05);
        glViewport(0, 0, 320, 200);
        drawFrame();

        // Each outline repeats its first point at the end to close the ring.
        sigmets.push_back(item({8}, {px(20, 110), px(110, 110), px(110, 190), px(20, 190), px(20, 110)}));
        sigmets.push_back(item({4}, {px(130, 120), px(210, 120), px(170, 190), px(130, 120)}));
        pireps.push_back(item({100, 201}, {px(255, 170)}));
        // This report and the next lie 4 and 3 pixels apart, a distance of 5, so their symbols
        // overlap and form the group. The one at (255, 170) is 65 pixels away and stays single.
        pireps.push_back(item({100}, {px(280, 110)}));
        pireps.push_back(item({202}, {px(284, 113)}));
        // Stage 3 is checked against the mature colour and stage 2 against the developing one, so
        // the two outlines can be told apart by colour.
        reference.push_back(cell(3, {px(20, 20), px(80, 20), px(80, 80), px(20, 80), px(20, 20)}));
        forecast.push_back(cell(2, {px(40, 35), px(110, 35), px(110, 95), px(40, 95), px(40, 35)}));

        auto& nowcast = add(std::make_unique<LayerNowcast>(
            "Nowcast",
            [this](LayerNowcast::Cells& first, LayerNowcast::Cells& second) {
                // The forecast goes into the first argument and the reference cells into the
                // second; swapping them would exchange the dashed and solid outlines.
                first = forecast;
                second = reference;
            },
            [] { return false; }));
        auto& sigmetLayer = add(std::make_unique<LayerSigmets>(
            "Sigmets", [this](LayerTextProducts::Items& out) { out = sigmets; }, noWindow(),
            [] { return false; }, index));
        auto& pirepLayer = add(std::make_unique<LayerPireps>(
            "Pireps", [this](LayerTextProducts::Items& out) { out = pireps; }, noWindow(), [] { return false; },
            index));
        airplanes = &add(std::make_unique<LayerAirplanes>(manager.get(), aircraftIndex));
        ownship = &add(std::make_unique<LayerOwnship>("Ownship", [this](LatLon& where) { where = own; }));

        for (Layer* layer : std::vector<Layer*>{&nowcast, &sigmetLayer, &pirepLayer, ownship}) {
            layer->setVisible(true);
            layer->reloadData();
        }
        nowcast.setZoom(5);
        aircraft("A1", 150, 45);
        aircraft("A2", 215, 45);
        flights.selected = "A1";
        own = px(285, 40);

        // Two frames: the first places the view, its declutter pass groups, the second draws.
        for (int frame = 0; frame < 2; ++frame) {
            manager->update(0.05);
            ownship->update(0.05);
            airplanes->update(0.05);
            // The declutter passes run after the layers' updates and before the draw, so that the
            // drawing uses their result.
            index.update(MapManager::getVisibleBox());
            aircraftIndex.update(MapManager::getVisibleBox());
            drawFrame();
        }
    }

    static LayerTextProducts::OpenTextWindow noWindow() {
        return [](const LayerTextProducts::Items&, const LatLon&, int, std::uint32_t*) {};
    }

    static LatLon px(double x, double y) {
        double latitude = 0.0;
        double longitude = 0.0;
        MapManager::screenToLatLon(x, y, latitude, longitude);
        return LatLon(latitude, longitude);
    }

    static TextProductInfo item(std::vector<std::int32_t> codes, std::vector<LatLon> points) {
        TextProductInfo info;
        info.symbolIds = std::move(codes);
        info.points = std::move(points);
        return info;
    }

    static NowcastPolygon cell(int stage, std::vector<LatLon> vertices) {
        NowcastPolygon polygon;
        polygon.developmentStage = stage;
        polygon.vertices = std::move(vertices);
        return polygon;
    }

    void aircraft(const std::string& key, double x, double y) {
        flights.store.putFlight(key, "FL" + key, false, 1);
        const LatLon where = px(x, y);
        flights.store.positions[key] = {where.latitude, where.longitude, 45};
        flights.showFlight(key);
    }

    // Takes the reference before ownership moves to the map. The layer object itself does not
    // move, so the reference stays valid for as long as the map keeps the layer.
    template <typename T>
    T& add(std::unique_ptr<T> layer) {
        T& added = *layer;
        manager->getMap().addLayer(std::move(layer));
        return added;
    }

    void drawFrame() {
        glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    // Looks for one pixel that differs from the background in a square around the point, 5 x 5 for
    // the default radius, so a thin line may miss the exact point by two pixels.
    bool changed(int x, int y, int radius = 2) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (!nearRgb(pixel(x + dx, y + dy), background, 6)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Both corners are included: x 20 to 80 and y 18 to 22 cover 61 x 5 = 305 pixels.
    int countNear(int x0, int y0, int x1, int y1, const std::array<int, 4>& colour) const {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                count += nearRgb(pixel(x, y), colour, 10) ? 1 : 0;
            }
        }
        return count;
    }

    // Shared by drawFrame(), which clears to it, and by the checks, which compare with it or blend
    // over it.
    std::array<int, 4> background = {50, 70, 100, 255};
    kivtest::RecordingFlightManager flights;
    DeclutterIndex index;
    DeclutterIndex aircraftIndex;
    std::vector<TextProductInfo> sigmets;
    std::vector<TextProductInfo> pireps;
    LayerNowcast::Cells forecast;
    LayerNowcast::Cells reference;
    LatLon own{0, 0};
    // Not owned: the map holds the layers. Both stay null when SetUp returns early.
    LayerAirplanes* airplanes = nullptr;
    LayerOwnship* ownship = nullptr;
};

TEST_F(TextProductsRenderTest, SigmetsPirepsAGroupANowcastCellAircraftAndTheOwnShip) {
    if (IsSkipped()) {
        return;
    }
    // SIGMET outlines along their areas' edges, and the phenomenon symbols inside.
    EXPECT_TRUE(changed(65, 110));
    EXPECT_TRUE(changed(170, 120));
    // The single PIREP and the group of the two overlapping ones.
    EXPECT_TRUE(changed(255, 170));
    auto* pirepLayer = dynamic_cast<LayerPireps*>(manager->findLayer("Pireps"));
    ASSERT_NE(pirepLayer, nullptr);
    // Has to stop the test on failure, since the next line reads the first group.
    ASSERT_EQ(pirepLayer->getGroups().size(), 1u);
    const auto [gx, gy] = pirepLayer->getGroups()[0].symbol->getScreenPosition();
    EXPECT_TRUE(changed(static_cast<int>(gx), static_cast<int>(gy)));
    // The nowcast cell solid in the mature colour, its forecast dashed in the developing colour.
    EXPECT_GT(countNear(20, 18, 80, 22, over(MapColors::nowcastMature, background)), 20);
    // The strip starts at x = 85, right of the solid cell that ends at x = 80, and follows the
    // forecast's top edge at y = 35. The gaps between dashes leave few matching pixels, hence the
    // low threshold.
    EXPECT_GT(countNear(85, 33, 110, 37, over(MapColors::nowcastDeveloping, background)), 3);
    // Two aircraft, the first selected.
    ASSERT_EQ(airplanes->getSymbols().size(), 2u);
    EXPECT_TRUE(airplanes->getFlights().at("A1").selected);
    EXPECT_FALSE(airplanes->getFlights().at("A2").selected);
    EXPECT_TRUE(changed(150, 45));
    EXPECT_TRUE(changed(215, 45));
    // The own ship.
    EXPECT_TRUE(changed(285, 40));
    kivtest::expectRendering(target(), "text_products", {4, 0.002});
}

}  // namespace
}  // namespace textproductsrendertest
