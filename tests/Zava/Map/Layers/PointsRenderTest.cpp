#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/Layers/LayerWind.h"
#include "Zava/Map/MapViewState.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pointsrendertest {
namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

/// A 320 x 200 map: waypoints and navaids, airports with METAR symbols, one
/// favourite and a row of wind barbs in the three speed bands, over a dark
/// background. Pixel offsets are from the view's centre.
class PointsRenderTest : public kivtest::GuiTest {
protected:
    PointsRenderTest() : GuiTest(WIDTH, HEIGHT) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        DrawManager::refreshDisplaySize();
        MapViewState& view = MapViewState::instance();
        view.setCenter(LatLon(0, 0));
        view.setSize(WIDTH, HEIGHT);
        view.setScale(view.scaleAt(view.getZoom()));
        view.dropDegreesPerPixel();
        Zava::setMapProjection(&view);
        k = view.getScale();
        font = getFontByMillimetres(4.43);
        build();
    }

    void TearDown() override {
        layers.clear();
        GuiTest::TearDown();
    }

    LatLon at(double dx, double dy) const { return LatLon(dy * k, dx * k); }
    LatLonBox box() const { return LatLonBox(-HEIGHT / 2.0 * k, -WIDTH / 2.0 * k, HEIGHT / 2.0 * k, WIDTH / 2.0 * k); }

    nav::NavPointInfo point(const std::string& ident, double dx, double dy) const {
        nav::NavPointInfo info;
        info.ident = ident;
        info.position = at(dx, dy);
        return info;
    }

    static MetarInfo report(const std::string& station, const char* cover, const char* conditions, int speed) {
        MetarInfo info;
        info.valid = true;
        info.icao = station;
        info.cloudCover = cover;
        info.flightCategory = conditions;
        info.windSpeed = speed;
        info.windDirection = 240;
        return info;
    }

    template <typename T>
    T& add(std::unique_ptr<T> layer) {
        T& added = *layer;
        layers.push_back(std::move(layer));
        return added;
    }

    LayerSymbolUniformZoomChanging& navLayer(const std::string& name, double dotZoom, double iconZoom,
                                             const char* icon, std::vector<nav::NavPointInfo> points) {
        auto query = [points](int, std::vector<nav::NavPointInfo>& out) { out = points; };
        return add(std::make_unique<LayerSymbolUniformZoomChanging>(
            name, font, 0.0, dotZoom, LayerSymbolUniformZoomChanging::IconSpec{iconZoom, icon}, query,
            [](const std::string&, const LatLon&, ApplicationDelegate::NavPointType) {}, 1,
            ApplicationDelegate::NavPointType::Waypoint, index));
    }

    void build() {
        // Barbs of 20, 70 and 120 knots 100 pixels apart (one step for both axes), standing up from their points.
        add(std::make_unique<LayerWind>("Wind_Symbols", [this](double, int, double, WindInfo& grid) {
            const LatLon northWest = at(-110, -30);
            grid.north = northWest.latitude;
            grid.west = northWest.longitude;
            grid.south = at(-110, -130).latitude;
            grid.rows = 2;
            grid.columns = 3;
            grid.speeds = {20, 70, 120, 0, 0, 0};
            grid.directions = {0, 0, 0, 0, 0, 0};
            return true;
        }));
        navLayer("WaypointsLevel2", 9, 11, "waypt.png", {point("ABBEY", -120, 60), point("BRAVO", -20, 80)});
        navLayer("WaypointsLevel1", 7, 9, "waypt.png", {point("VELKU", -90, 20), point("TUMPO", -40, 52)});
        navLayer("NavaidsLevel1", 5, 7, "navaid.png", {point("OKL", 10, 60)});
        auto airports = [this](int, LayerMetars::Airports& out) {
            out = {{point("LKPR", 60, 0), report("LKPR", "Few", "VMC", 15)},
                   {point("LKTB", 120, 40), report("LKTB", "Overcast", "IMC", 25)},
                   {point("LKKV", 20, -60), MetarInfo{}}};
        };
        add(std::make_unique<LayerMetars>("AirportsLevel1", font, 0.0, 4, 0, airports,
                                          [](const std::string&, const LatLon&) {}, [] { return true; },
                                          [] { return true; }, 1, index));
        navData.airports["EDDM"] = point("EDDM", 110, -50);
        add(std::make_unique<LayerFavoriteAirports>(
            "Favorite airports", font, &navData, [](const std::string&, MetarInfo&) { return false; },
            [](std::vector<std::string>& out) { out = {"EDDM"}; }, [](const std::string&, const LatLon&) {},
            [] { return true; }, index));
        for (auto& layer : layers) {
            if (layer->getName() != "Favorite airports") {
                layer->setVisible(true);
            }
            layer->reloadData();
        }
    }

    /// Every layer at the zoom, one declutter pass and one frame.
    void drawAt(double zoom) {
        for (auto& layer : layers) {
            layer->setZoom(zoom);
            layer->onMoveStart();
        }
        index.update(box());
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(40 / 255.0f, 60 / 255.0f, 90 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& layer : layers) {
            layer->onMapMoved();
            layer->draw(box(), MapViewport{0, WIDTH, 0, HEIGHT});
        }
    }

    static bool near(const std::array<std::uint8_t, 4>& p, int r, int g, int b, int tolerance) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }

    /// Pixels within `half` of the offset that the predicate accepts.
    template <typename Accept>
    int countAround(double dx, double dy, int half, Accept accept) const {
        const int cx = WIDTH / 2 + static_cast<int>(dx);
        const int cy = HEIGHT / 2 + static_cast<int>(dy);
        int count = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                if (x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT && accept(pixel(x, y))) {
                    ++count;
                }
            }
        }
        return count;
    }

    int colouredAround(double dx, double dy, int half, const Color& colour) const {
        return countAround(dx, dy, half, [&colour](const std::array<std::uint8_t, 4>& p) {
            return near(p, static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
                        static_cast<int>(colour.b * 255), 30);
        });
    }

    int notBackgroundAround(double dx, double dy, int half) const {
        return countAround(dx, dy, half,
                           [](const std::array<std::uint8_t, 4>& p) { return !near(p, 40, 60, 90, 12); });
    }

    double k = 0.0;
    BitmapFont* font = nullptr;
    DeclutterIndex index;
    kivtest::FakeNavData navData;
    std::vector<std::unique_ptr<Layer>> layers;
};

TEST_F(PointsRenderTest, PointsAndWindBarbsAtTwoZooms) {
    drawAt(9.0);
    // Icons of the first waypoint level and the navaids, white dots of the second waypoint level.
    EXPECT_GT(notBackgroundAround(-90, 20, 5), 6);
    EXPECT_GT(notBackgroundAround(-40, 52, 5), 6);
    EXPECT_GT(notBackgroundAround(10, 60, 5), 6);
    EXPECT_GT(countAround(-120, 60, 1, [](const auto& p) { return near(p, 255, 255, 255, 40); }), 0);
    // The METAR circle of the VMC airport in its condition colour.
    EXPECT_GT(colouredAround(60, 0, 10, MapColors::metarVFR), 3);
    // One barb in each band.
    EXPECT_GT(colouredAround(-110, -10, 20, MapColors::wind0_50), 3);
    EXPECT_GT(colouredAround(-10, -10, 20, MapColors::wind50_100), 3);
    EXPECT_GT(colouredAround(90, -10, 20, MapColors::wind100plus), 3);
    kivtest::expectRendering(target(), "points/near", {4, 0.002});

    drawAt(7.0);
    // The first waypoint level turns to dots, the second goes; the navaid stays an icon.
    EXPECT_GT(countAround(-90, 20, 1, [](const auto& p) { return near(p, 255, 255, 255, 40); }), 0);
    EXPECT_EQ(notBackgroundAround(-120, 60, 3), 0);
    EXPECT_GT(notBackgroundAround(10, 60, 5), 6);
    EXPECT_GT(colouredAround(60, 0, 10, MapColors::metarVFR), 3);
    kivtest::expectRendering(target(), "points/far", {4, 0.002});
}

}  // namespace
}  // namespace pointsrendertest
