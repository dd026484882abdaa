#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/FullStack.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/RenderComparison.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/convective/ConvectiveProductMakers.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/products/Grid2D.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductMakers.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 300;

/// The whole map at 480 x 300 over central Europe: generated weather tiles,
/// waypoints, navaids, airports with reports, a route, the own ship, the grid,
/// the scale bar and every layer group switched on.
class FullMapRenderTest : public kivtest::MapFixture {
protected:
    FullMapRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    /// The map over the Alps at zoom 7 with one product on, only the named layers shown (borders, grid and
    /// scale bar would cross the probes), after three frames.
    void drawProductLayers(unsigned product, const std::vector<std::string>& layers) {
        screen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.weather = &data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(7.0);
        manager->setCenter(46.0, 10.0);
        manager->setProductState(product, true);
        for (const auto& layer : manager->getMap().getLayers()) {
            layer->setVisible(std::find(layers.begin(), layers.end(), layer->getName()) != layers.end());
        }
        for (int i = 0; i < 3; ++i) {
            manager->update(0.05);
            manager->draw();
        }
    }

    void loadWeather() {
        data.setDescriptorManager(&descriptors);
        installTextProductMakers(data);
        installConvectiveProductMakers(data);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
        const std::int64_t issue = currentTime() / 3600 * 3600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        // Europe's radar network serves these tiles.
        for (const char* product : {"Europe", "Satellite07", "Lightning", "Convection", "Icing", "Winds"}) {
            for (int column = 5; column <= 7; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    package.tile(product, issue, issue, issue + 21600,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  wxtiles::sampleTileFile(product, column, row, issue, 64), false, "", "", ""});
                }
            }
        }
        const std::int64_t end = issue + 21600;
        // A severe-turbulence SIGMET over Bohemia and two PIREPs, icing and turbulence.
        package.tile("Sigmetsi", issue, issue, end,
                     {"26-6",
                      minuteText(end) + "\n4\n13.0 49.2\n16.0 49.2\n16.0 50.6\n13.0 50.6\n"
                                        "LKAA SIGMET 2 VALID X\nPRAHA FIR SEV TURB FCST\n",
                      false, "", "", ""});
        package.tile("PIREPS", issue, issue, end,
                     {"26-6",
                      minuteText(issue) + " 43.2 5.0 3 5 1 B738\nMOD ICE\n#" + minuteText(issue) +
                          " 49.6 5.5 6 3 1 A320\nSEV TURB\n",
                      false, "", "", ""});
        // One thunderstorm cell, mature, over the Tyrrhenian Sea; the tile north of it has an analysis without cells.
        const std::string cell =
            R"json({"tracking_id":"c1","max_forecast_upper_boundary":"12.5","development_stage":"3",)json"
            R"json("geometry":"POLYGON((41.4 11.6,41.4 13.4,42.6 13.4,42.6 11.6,41.4 11.6))"})json";
        for (const auto& [tile, cells] : {std::pair{std::string("25-6"), cell}, {std::string("26-6"), std::string()}}) {
            package.tile("CbNowcasting", issue, issue, end,
                         {tile,
                          R"([{"analysis_time":")" + isoText(issue) +
                              R"(","Forecasts":[{"forecast_time":"0","CbObjects":[)" + cells + "]}]}]",
                          false, "", "CbNowcasting/cbn_" + tile + "_1.wdp", ""});
        }
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
        for (const int id : {PRODUCT_SIGMETS, PRODUCT_PIREPS, PRODUCT_NOWCAST}) {
            auto* text = dynamic_cast<TextData*>(data.GetWxProduct(id));
            ASSERT_NE(text, nullptr) << id;
            ASSERT_TRUE(text->waitUntilIdle(std::chrono::seconds(10))) << id;
        }
        for (int id = 0; id <= 11; ++id) {
            if (CBasicData* product = data.GetWxProduct(id)) {
                product->setTime(issue + 60);
            }
        }
    }

    /// "YYMMDDhhmm" in UTC, as the text products write times.
    static std::string minuteText(std::int64_t seconds) {
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm fields{};
        gmtime_r(&time, &fields);
        char text[32];
        std::strftime(text, sizeof text, "%y%m%d%H%M", &fields);
        return text;
    }

    static std::string isoText(std::int64_t seconds) {
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm fields{};
        gmtime_r(&time, &fields);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
        return text;
    }

    static nav::NavPointInfo point(const std::string& ident, int kind, double latitude, double longitude) {
        nav::NavPointInfo info;
        info.category = kind;
        info.ident = ident;
        info.position = LatLon(latitude, longitude);
        return info;
    }

    /// Keeps what the legend sampled.
    class LegendScreen : public kivtest::RecordingMapScreen {
    public:
        void initializeLegendWindow(const LatLon& at, const LegendEnabledProducts& products) override {
            RecordingMapScreen::initializeLegendWindow(at, products);
            sampled = products;
        }
        std::optional<LegendEnabledProducts> sampled;
    };

    LegendScreen legendScreen;
    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    kivtest::FakeNavData airac;

    using Pixel = std::array<std::uint8_t, 4>;

    /// Whether a pixel within four pixels of the position passes the test.
    template <typename Test>
    bool anyNear(double latitude, double longitude, Test test) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx;
                const int py = static_cast<int>(std::lround(y)) + dy;
                if (px >= 0 && px < WIDTH && py >= 0 && py < HEIGHT && test(pixel(px, py))) {
                    return true;
                }
            }
        }
        return false;
    }
};

// A radar sample is a level: 1 light, 2 moderate, 3 severe, each shown in its palette
// colour; the generated tiles must show all three, not one colour over everything.
TEST_F(FullMapRenderTest, GeneratedRadarShowsEachLevelInItsColour) {
    loadWeather();
    drawProductLayers(PRODUCT_RADAR, {"Radar_Patches"});
    auto* radar = dynamic_cast<CGrid2D<unsigned char>*>(data.GetWxProduct(PRODUCT_RADAR));
    ASSERT_NE(radar, nullptr);
    const auto levelAt = [radar](int x, int y, unsigned char& level) {
        double latitude = 0.0;
        double longitude = 0.0;
        MapManager::screenToLatLon(x, y, latitude, longitude);
        return radar->getCurrentValueAt(static_cast<float>(latitude), static_cast<float>(longitude), &level);
    };
    const std::array<Color, 3> palette{NamedColors::green, NamedColors::yellow, NamedColors::red};
    std::array<int, 4> probed{};
    for (int y = 40; y < HEIGHT - 10; y += 7) {
        for (int x = 10; x < WIDTH - 10; x += 7) {
            unsigned char level = 0;
            if (!levelAt(x, y, level)) {
                continue;
            }
            ASSERT_LE(level, 3) << "radar value at " << x << ", " << y;
            // Only the inside of an area of one level: the borders between levels blend.
            bool inside = level != 0;
            for (const auto& [dx, dy] : {std::pair{-3, 0}, {3, 0}, {0, -3}, {0, 3}}) {
                unsigned char near = 0;
                inside = inside && levelAt(x + dx, y + dy, near) && near == level;
            }
            if (!inside) {
                continue;
            }
            const Color& colour = palette[level - 1u];
            const auto shown = pixel(x, y);
            EXPECT_TRUE(kivtest::nearColor(shown,
                                           {static_cast<int>(colour.r * 255.0f), static_cast<int>(colour.g * 255.0f),
                                            static_cast<int>(colour.b * 255.0f), shown[3]},
                                           3))
                << "level " << int(level) << " at " << x << ", " << y;
            ++probed[level];
        }
    }
    for (int level = 1; level <= 3; ++level) {
        EXPECT_GT(probed[static_cast<std::size_t>(level)], 3) << "level " << level;
    }
}

// The Cb hazards are a product over parts, not a grid: its layers read the radar part's display
// plane (patches, coverage) and its hazard plane (icons).
TEST_F(FullMapRenderTest, TheCbHazardLayersDrawAStoredConRadTile) {
    loadWeather();
    const std::int64_t issue = currentTime() / 3600 * 3600;
    // Cell codes 1 to 7 in bands, a no-data band (0) for the coverage layer.
    std::vector<std::uint8_t> codes(64 * 64);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint8_t>((i / 64 / 8) % 8);
    }
    kivtest::WxPackageBuilder package;
    package.storeOnly();
    package.tile(
        "MrgRad", issue, issue, issue + 21600,
        {"26-6", wxtiles::tile2d(wxtiles::TileHeader::forTile(6, 6, 64, 64, issue), codes), false, "", "", ""});
    const std::string bytes = package.bytes();
    descriptors.storeReceivedData(bytes.data(), bytes.size());
    data.GetWxProduct(PRODUCT_CONRAD)->setTime(issue + 60);
    const std::vector<std::string> names = {"ConRad_Radar_Coverage", "ConRad_Turbulence_Patches",
                                            "ConRad_Radar_Patches", "ConRad_Icon_Patches"};
    drawProductLayers(PRODUCT_CONRAD, names);
    for (const std::string& name : names) {
        const auto* layer = dynamic_cast<const LayerPatches*>(manager->findLayer(name));
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_GT(layer->getTilesDrawn(), 0) << name;
    }
}

TEST_F(FullMapRenderTest, EveryLayerGroupOverGeneratedData) {
    loadWeather();
    airac.points[{1, nav::kWaypoint}] = {point("ARTOV", nav::kWaypoint, 47.4, 6.6),
                                         point("BENOT", nav::kWaypoint, 44.5, 13.3)};
    airac.points[{1, nav::kNavaid}] = {point("OKL", nav::kNavaid, 44.2, 10.5)};
    MetarInfo report;
    report.valid = true;
    report.icao = "LIML";
    report.cloudCover = "Few";
    report.flightCategory = "VMC";
    mainView.airportsByLevel[1] = {{point("LIML", nav::kAirport, 45.45, 9.28), report}};
    mainView.ownPosition = LatLon(43.0, 7.0);

    legendScreen.setMapWindow(0, 0, WIDTH, HEIGHT);
    MapCollaborators collaborators;
    collaborators.screen = &legendScreen;
    collaborators.weather = &data;
    collaborators.airac = &airac;
    collaborators.mainView = &mainView;
    collaborators.airportLists = &airportLists;
    manager = std::make_unique<MapManager>(collaborators);
    manager->resize();
    manager->setZoom(7.0);
    manager->setCenter(46.0, 10.0);
    for (const unsigned id : {PRODUCT_SATELLITE, PRODUCT_RADAR, PRODUCT_WINDS, PRODUCT_AIRPORT_WEATHER, PRODUCT_ICING,
                              PRODUCT_SIGMETS, PRODUCT_PIREPS, PRODUCT_NOWCAST}) {
        manager->setProductState(id, true);
    }
    for (const unsigned command : {0u, 2u, 4u, 12u, 16u}) {
        manager->setLayerState(command);
    }
    manager->setScaleLayerPosition(20, 20);
    TFlightPlanElements plan;
    for (const auto& [latitude, longitude] : {std::pair{44.0, 4.0}, {45.5, 8.0}, {47.5, 15.0}}) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = "R" + std::to_string(plan.waypoints.size());
        waypoint.geometry.position = LatLon(latitude, longitude);
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    manager->setFlightPlan(plan);
    manager->setFlightPlanVisible(true);
    manager->setAirportWxListProducts(3);
    for (int i = 0; i < 3; ++i) {
        manager->update(0.05);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    // Terrain: the Ligurian Sea in deep blue where no weather covers it.
    EXPECT_TRUE(anyNear(43.5, 8.0, [](const Pixel& p) { return p[2] > p[0] + 60 && p[2] < 140; }));
    // Country borders: their grey crosses the radar over the Alps, where nothing else is grey.
    int borderPixels = 0;
    for (int y = HEIGHT / 2; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            borderPixels += kivtest::nearColor(pixel(x, y), {110, 110, 110, pixel(x, y)[3]}, 2) ? 1 : 0;
        }
    }
    EXPECT_GT(borderPixels, 100);
    // Radar: the severe core in red.
    EXPECT_TRUE(anyNear(49.5, 10.0, [](const Pixel& p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }));
    // Satellite: cloud tops of the second band in their grey.
    EXPECT_TRUE(anyNear(45.5, 4.5, [](const Pixel& p) { return p[0] == 125 && p[1] == 125 && p[2] == 125; }));
    // Icing: the translucent blue over the Balkans.
    EXPECT_TRUE(anyNear(45.5, 15.5, [](const Pixel& p) { return p[2] > p[0] + 80 && p[2] > 150; }));
    // The SIGMET area: its white outline on a black halo along the southern edge.
    EXPECT_TRUE(anyNear(49.2, 14.5, [](const Pixel& p) { return p[0] == p[1] && p[1] == p[2] && p[0] > 140; }));
    EXPECT_TRUE(anyNear(49.2, 14.5, [](const Pixel& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }));
    // A PIREP: the orange of its moderate-icing symbol.
    EXPECT_TRUE(anyNear(43.2, 5.0, [](const Pixel& p) { return p[0] > 200 && p[1] > 100 && p[1] < 160 && p[2] < 30; }));
    // The nowcast cell: its red outline over the sea, where no radar is.
    EXPECT_TRUE(anyNear(41.4, 12.5, [](const Pixel& p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }));
    // The airport with its report: the VFR green of the station symbol on the grey satellite band.
    EXPECT_TRUE(anyNear(45.45, 9.28, [](const Pixel& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }));
    // Waypoints at this zoom are white dots; the navaid has its symbol and label.
    EXPECT_TRUE(anyNear(47.4, 6.6, [](const Pixel& p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }));
    auto* navaids = dynamic_cast<LayerSymbolUniformZoomChanging*>(manager->findLayer("NavaidsLevel1"));
    ASSERT_NE(navaids, nullptr);
    EXPECT_EQ(navaids->getPoints().visibleItems().size(), 1u);
    // The route line between its first two points, magenta.
    EXPECT_TRUE(anyNear(44.75, 6.0, [](const Pixel& p) { return p[0] > 150 && p[2] > 150 && p[1] < 100; }));
    // The own ship, green over the sea.
    EXPECT_TRUE(anyNear(43.0, 7.0, [](const Pixel& p) { return p[1] > 150 && p[0] < 100 && p[2] < 100; }));
    // Wind barbs over the map: bluish strokes, unlike the grey grid and text, in the upper half.
    int barbPixels = 0;
    for (int y = HEIGHT / 2; y < HEIGHT - 20; ++y) {
        for (int x = 0; x < WIDTH; x += 2) {
            const Pixel p = pixel(x, y);
            barbPixels += p[2] > 180 && p[2] > p[0] + 30 && p[1] > 100 && p[1] < 180 ? 1 : 0;
        }
    }
    EXPECT_GT(barbPixels, 20);
    // The grid: the meridian of 10 E runs through the middle of the view, drawn above the weather.
    LayerLatLonGrid* grid = dynamic_cast<LayerLatLonGrid*>(manager->findLayer("LatLonGrid"));
    ASSERT_NE(grid, nullptr);
    double meridianX = -1.0;
    for (const auto& line : grid->getGridLines()) {
        if (line.label == "010\xB0" "E") {
            meridianX = line.x1;
        }
    }
    ASSERT_NEAR(meridianX, WIDTH / 2.0, 1.0);
    // The scale bar in the lower-left corner, in the text colour.
    auto* scale = dynamic_cast<LayerScale*>(manager->findLayer("Scale"));
    ASSERT_NE(scale, nullptr);
    ASSERT_FALSE(scale->isHidden());
    const auto bar = pixel((scale->getBarLeft() + scale->getBarRight()) / 2, scale->getBarY());
    EXPECT_GT(bar[0], 150);
    kivtest::expectRendering(target(), "map_full", {6, 0.01});

    // The legend's sample rings: a click just outside the radar's light band finds no radar at the
    // clicked point, but the smallest ring reaches into the band and reports light radar.
    auto* radar = dynamic_cast<CGrid2D<unsigned char>*>(data.GetWxProduct(PRODUCT_RADAR));
    ASSERT_NE(radar, nullptr);
    const auto radarAt = [radar](int x, int y) {
        double latitude = 0.0;
        double longitude = 0.0;
        MapManager::screenToLatLon(x, y, latitude, longitude);
        unsigned char level = 0;
        return radar->getCurrentValueAt(static_cast<float>(latitude), static_cast<float>(longitude), &level) ? level
                                                                                                            : 255;
    };
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(49.5, 10.0, x, y);
    int edge = static_cast<int>(x);
    while (edge > 0 && radarAt(edge, static_cast<int>(y)) != 0) {
        --edge;
    }
    ASSERT_GT(edge, 0);
    const int clickX = edge - 2;
    ASSERT_EQ(radarAt(clickX, static_cast<int>(y)), 0);
    manager->click(clickX, y);
    ASSERT_TRUE(legendScreen.sampled.has_value());
    EXPECT_TRUE(legendScreen.sampled->enabled[LegendEnabledProducts::RADAR]);
    EXPECT_EQ(legendScreen.sampled->values[LegendEnabledProducts::RADAR], 1);
}

// The running program draws a frame every 0.15 s: with nothing changing, the whole stack is one kept picture.
TEST_F(FullMapRenderTest, StillFramesOfTheFullStackDrawNoLayerAndEachChangeRedrawsOnce) {
    loadWeather();
    airac.points[{1, nav::kWaypoint}] = {point("ARTOV", nav::kWaypoint, 47.4, 6.6)};
    airac.points[{1, nav::kNavaid}] = {point("OKL", nav::kNavaid, 44.2, 10.5)};
    mainView.airportsByLevel[1] = {{point("LIML", nav::kAirport, 45.45, 9.28), MetarInfo{}}};
    mainView.ownPosition = LatLon(43.0, 7.0);
    legendScreen.setMapWindow(0, 0, WIDTH, HEIGHT);
    MapCollaborators collaborators;
    collaborators.screen = &legendScreen;
    collaborators.weather = &data;
    collaborators.airac = &airac;
    collaborators.mainView = &mainView;
    collaborators.airportLists = &airportLists;
    manager = std::make_unique<MapManager>(collaborators);
    manager->resize();
    manager->setZoom(7.0);
    manager->setCenter(46.0, 10.0);
    showFullStack(*manager);
    TFlightPlanElements plan;
    for (const auto& [latitude, longitude] : {std::pair{44.0, 4.0}, {47.5, 15.0}}) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = "R" + std::to_string(plan.waypoints.size());
        waypoint.geometry.position = LatLon(latitude, longitude);
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    manager->setFlightPlan(plan);
    manager->setAirportWxListProducts(3);

    const Map& map = manager->getMap();
    const auto layerDraws = [&map] {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < map.getLayers().size(); ++i) {
            sum += map.getDrawCount(i);
        }
        return sum;
    };
    const auto frame = [this, &layerDraws] {
        const std::uint64_t before = layerDraws();
        manager->update(0.15);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
        return layerDraws() - before;
    };
    const auto* radar = dynamic_cast<const LayerPatches*>(manager->findLayer("Radar_Patches"));
    ASSERT_NE(radar, nullptr);
    const std::uint64_t everyLayer = map.getLayers().size();
    // Loading, the first declutter pass and the kept pictures of the weather layers settle within a few frames.
    int settling = 0;
    while (frame() != 0) {
        ASSERT_LT(++settling, 10) << "the map never stood still";
    }
    const std::vector<std::uint8_t> kept = target().pixels();
    const int radarDraws = radar->getTileDraws();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(frame(), 0u) << "still frame " << i;
    }
    EXPECT_EQ(radar->getTileDraws(), radarDraws);
    EXPECT_EQ(target().pixels(), kept);
    // Hides the program repeats: the own ship's at every pass without a position fix, the animation
    // mark's (which also ends a suspended pole clamp) at every drag event. Hiding again changes nothing.
    for (const auto& [command, what] : {std::pair{13u, "own ship"}, {9u, "animation mark"}}) {
        manager->setLayerState(command);
        while (frame() != 0) {
            ASSERT_LT(++settling, 20) << "the map never stood still";
        }
        for (int i = 0; i < 10; ++i) {
            manager->setLayerState(command);
            ASSERT_EQ(frame(), 0u) << what << " hidden again, frame " << i;
        }
    }

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"zoom", [this] { manager->setZoom(6.5); }},
        {"new radar data", [this] { manager->SetProductChange(PRODUCT_RADAR); }},
        {"satellite switched off", [this] { manager->setProductState(PRODUCT_SATELLITE, false); }},
        {"map colours", [] { MapColors::countryBorders = NamedColors::red; }},
        {"flight level", [this] { manager->getMap().setFlightLevel(300); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(frame(), everyLayer) << change.what;
        // A weather tile whose data was not ready when first bound is tried at the next frame: one more draw.
        int loading = 0;
        while (frame() != 0) {
            ASSERT_LT(++loading, 3) << change.what << ": the map kept drawing";
        }
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(frame(), 0u) << change.what << ", still frame " << i;
        }
    }
}

}  // namespace
