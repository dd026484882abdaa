#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerTextProducts.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/time/CurrentTime.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/Zava/Map/support/FakeFlights.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/GuiDriver.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/convective/ConRad.h"
#include "weather/convective/ConRadIcon.h"
#include "weather/convective/ConvectiveProductMakers.h"
#include "weather/convective/RadarArpts.h"
#include "weather/data/WxDataManager.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductMakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kivtest::TestController;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr double START_ZOOM = 6.0;
const LatLon START_CENTRE(50.0, 10.0);
/// Half the side of the square searched for a symbol around its projected position, in pixels.
constexpr int REACH = 14;
/// A pixel is drawn when one channel differs this much from the empty map.
constexpr int DRAWN = 40;

/// What a layer draws and where its stored coordinates put it: the drawn pixels around the projection
/// of the points, as their bounding box relative to the points' own projected box.
struct Placement {
    bool found = false;
    std::array<int, 4> offsets{};  // left, bottom, right, top
    bool coversProjection = false;
};

/// A layer of the map and the stored positions of what it shows.
struct LayerProbe {
    std::string layer;
    std::vector<LatLon> points;
};

/// One way the view changes, as a user makes it: `apply` makes the change and calls its argument after every
/// frame the change takes.
struct ViewChange {
    std::string name;
    std::function<void(const std::function<void()>& checkFrame)> apply;
};

/// The whole program's map screen at 800 x 600 with every layer that draws at geographic positions fed from
/// stored weather, navigation data, a route and a dispatcher flight. Each layer is shown alone, the view is
/// changed in one of the ways a user changes it, and in every frame after that the layer's symbols stand
/// where the projection of their stored coordinates puts them.
class MapViewChangesRenderTest : public kivtest::ControllerFixture {
protected:
    MapViewChangesRenderTest() : ControllerFixture(WIDTH, HEIGHT) {}

    void SetUp() override {
        ControllerFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        releaseAppConfigManager();
        // The favourite airport as a previous run left it.
        std::ofstream(folder / "AppState.xml")
            << "<ZavaPlus><Display><FavAirports>EDDM;</FavAirports></Display></ZavaPlus>";
        storeWeather();
        storeNavigationData();
    }

    void TearDown() override {
        controller.reset();
        mainView.reset();
        ControllerFixture::TearDown();
    }

    static std::string utcText(std::int64_t seconds, const char* format) {
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm fields{};
        gmtime_r(&time, &fields);
        char text[32];
        std::strftime(text, sizeof text, format, &fields);
        return text;
    }

    void storeWeather() {
        const std::int64_t now = currentTime();
        const std::int64_t issue = now / 3600 * 3600;
        const std::int64_t end = issue + 21600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        std::ostringstream sigmet;
        sigmet << utcText(end, "%y%m%d%H%M") << "\n4\n";
        for (const LatLon& corner : sigmetCorners) {
            sigmet << corner.longitude << ' ' << corner.latitude << '\n';
        }
        sigmet << "EDWW SIGMET 1 VALID X\nBREMEN FIR SEV TURB FCST\n";
        package.tile("Sigmetsi", issue, issue, end, {"26-6", sigmet.str(), false, "", "", ""});
        std::ostringstream pirep;
        pirep << utcText(now - 120, "%y%m%d%H%M") << ' ' << pirepAt.latitude << ' ' << pirepAt.longitude
              << " 6 3 1 A320\nSEV TURB\n";
        package.tile("PIREPS", issue, issue, end, {"26-6", pirep.str(), false, "", "", ""});
        const std::string bytes = package.bytes();
        weather.descriptors.storeReceivedData(bytes.data(), bytes.size());
        for (const int id : {PRODUCT_SIGMETS, PRODUCT_PIREPS}) {
            auto* text = dynamic_cast<TextData*>(data.GetWxProduct(id));
            ASSERT_NE(text, nullptr) << id;
            ASSERT_TRUE(text->waitUntilIdle(std::chrono::seconds(10))) << id;
        }
    }

    /// The radar part of the convective product, stored for the observation time the start chose: a block of
    /// lightning cells, so that their icon stays shown at every zoom used here, and one aircraft seen by radar
    /// in the five minutes before that time.
    void storeRadar() {
        CBasicData* conRad = data.GetWxProduct(PRODUCT_CONRAD);
        ASSERT_NE(conRad, nullptr);
        auto* icons = dynamic_cast<ConRadIcon_01*>(data.productAt(WxDataManager::kConRadIcons));
        auto* flights = dynamic_cast<RadarArpts*>(data.productAt(WxDataManager::kRadarAirports));
        ASSERT_NE(icons, nullptr);
        ASSERT_NE(flights, nullptr);
        const std::int64_t shown = flights->getSelectedTime();
        constexpr int SIDE = 64;
        std::vector<std::uint8_t> cells(SIDE * SIDE, 4);
        for (int row = 26; row < 34; ++row) {
            for (int column = 31; column < 39; ++column) {
                cells[static_cast<std::size_t>(row * SIDE + column)] = 6;
            }
        }
        std::ostringstream aircraft;
        aircraft << R"({"aircraft":{"lat":)" << radarFlightAt.latitude << R"(,"lon":)" << radarFlightAt.longitude
                 << R"(,"heading":90,"tail":"D-EFGH","issue_time":")" << utcText(shown - 60, "%Y%m%dT%H%M%S")
                 << R"("}})";
        // A radar frame shows for five minutes from its issue.
        const std::int64_t issue = shown - 120;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        package.tile("MrgRad", issue, issue, issue + 300,
                     {"26-6", wxtiles::tile2d(wxtiles::TileHeader::forTile(6, 6, SIDE, SIDE, issue), cells), false,
                      aircraft.str(), "", ""});
        const std::string bytes = package.bytes();
        weather.descriptors.storeReceivedData(bytes.data(), bytes.size());
        conRad->setTime(shown);
        ASSERT_TRUE(icons->waitUntilIdle(std::chrono::seconds(10)));
        ASSERT_TRUE(flights->waitUntilIdle(std::chrono::seconds(10)));
        map().SetProductChange(PRODUCT_CONRAD);
    }

    static nav::NavPointInfo point(const std::string& ident, int kind, const LatLon& at) {
        nav::NavPointInfo info;
        info.category = kind;
        info.ident = ident;
        info.position = at;
        return info;
    }

    void storeNavigationData() {
        nav.points[{1, nav::kAirport}] = {point("EDDF", nav::kAirport, airportAt)};
        nav.points[{1, nav::kNavaid}] = {point("FUL", nav::kNavaid, navaidAt)};
        nav.airports["EDDM"] = point("EDDM", nav::kAirport, favouriteAt);
    }

    /// The program's controller and windows over the stored data, its map on the start view.
    TestController& start() {
        ZavaViewMainParam param;
        param.ownAircraft = &services.ownAircraft;
        param.wxDataManager = &data;
        param.wxDownloader = &services.downloader;
        param.airacDataManager = &nav;
        param.fplManager = &services.fplManager;
        param.preflightBriefingManager = &services.briefings;
        mainView = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
        // The controller builds its flight manager over the dispatcher's flight store.
        dispatcherManager.otherFlights = flightStore;
        controller = std::make_unique<TestController>(environment(), &screen);
        TestController& made = *controller;
        made.setWxDataManager(&data);
        made.setFlightPlanStorage(&services.storage);
        made.setFlightPlanManager(&services.fplManager);
        made.setPbManager(&services.briefings);
        made.InitWindow(&nav, mainView.get());
        made.InitMapAndServices(&nav);
        made.draw();
        // The agreement accepted and the warning confirmed: the map is in front.
        windows().getAgreementWindow().hide();
        windows().getStartupWarningDialog().hide();
        frame();

        MapManager& mapManager = map();
        for (const unsigned product : {PRODUCT_SIGMETS, PRODUCT_PIREPS, PRODUCT_CONRAD}) {
            mapManager.setProductState(product, true);
        }
        // Airports and navaids, as the map overlays menu shows them.
        mapManager.setLayerState(0);
        mapManager.setLayerState(2);
        storeRadar();
        TFlightPlanElements plan;
        for (const LatLon& at : route) {
            FlightPlanWaypoint waypoint;
            waypoint.identifier = "W" + std::to_string(plan.waypoints.size());
            waypoint.geometry.position = at;
            waypoint.geometry.positionValid = true;
            plan.waypoints.push_back(waypoint);
        }
        mapManager.setFlightPlan(plan);
        mapManager.setFlightPlanVisible(true);
        flightStore->putFlight("K1", "AB123");
        flightStore->positions["K1"] = {aircraftAt.latitude, aircraftAt.longitude, 45};
        auto* flights = dynamic_cast<FlightManager*>(made.getFlightManager());
        EXPECT_NE(flights, nullptr);
        if (flights != nullptr) {
            flights->flightUpdated("K1", flightStore.get());
            flights->setFlightVisible("K1", true);
        }
        for (int i = 0; i < 3; ++i) {
            frame();
        }
        return made;
    }

    void frame() {
        controller->update(0.05);
        controller->draw();
    }

    static MapManager& map() { return *MapManager::getInstance(); }
    Gui::ZavaWindowManager& windows() { return *controller->getWindowManager(); }

    /// Only the layer is drawn; every other layer of the map hidden.
    static void showAlone(const std::string& name) {
        for (const auto& layer : map().getMap().getLayers()) {
            if (layer->getName() != name && layer->isVisible()) {
                layer->setVisible(false);
            }
        }
        Layer* shown = map().findLayer(name);
        ASSERT_NE(shown, nullptr) << name;
        if (!shown->isVisible()) {
            shown->setVisible(true);
        }
    }

    /// Back to the start view at the full screen, in a way every layer follows, and a few frames.
    void backToStart() {
        if (windows().getMapWidth() != mapWidth) {
            controller->onScreenResized(WIDTH, HEIGHT);
        }
        controller->SetZoom(START_ZOOM, true, true);
        controller->CenterMapOn(START_CENTRE.latitude, START_CENTRE.longitude);
        frame();
        map().invalidateMap();
        map().getMap().moveStarted();
        frame();
        frame();
    }

    /// Where the layer's drawing stands against its points in the frame now on the target.
    Placement placementOf(const LayerProbe& probe) const {
        const int left = controller->getWindowManager()->getMapLeft();
        const int bottom = controller->getWindowManager()->getMapBottom();
        double minX = std::numeric_limits<double>::max();
        double minY = minX;
        double maxX = -minX;
        double maxY = -minX;
        for (const LatLon& at : probe.points) {
            double x = 0.0;
            double y = 0.0;
            MapManager::latLonToScreen(at.latitude, at.longitude, x, y);
            minX = std::min(minX, x + left);
            maxX = std::max(maxX, x + left);
            minY = std::min(minY, y + bottom);
            maxY = std::max(maxY, y + bottom);
        }
        Placement placement;
        std::array<int, 4> drawn = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                    std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        const int fromX = static_cast<int>(std::floor(minX)) - REACH;
        const int toX = static_cast<int>(std::ceil(maxX)) + REACH;
        const int fromY = static_cast<int>(std::floor(minY)) - REACH;
        const int toY = static_cast<int>(std::ceil(maxY)) + REACH;
        for (int y = std::max(fromY, 0); y <= std::min(toY, HEIGHT - 1); ++y) {
            for (int x = std::max(fromX, 0); x <= std::min(toX, WIDTH - 1); ++x) {
                const auto p = pixel(x, y);
                bool lit = false;
                for (std::size_t c = 0; c < 3; ++c) {
                    lit = lit || std::abs(static_cast<int>(p[c]) - static_cast<int>(empty[c])) > DRAWN;
                }
                if (lit) {
                    placement.found = true;
                    drawn = {std::min(drawn[0], x), std::min(drawn[1], y), std::max(drawn[2], x),
                             std::max(drawn[3], y)};
                }
            }
        }
        if (!placement.found) {
            return placement;
        }
        placement.offsets = {
            static_cast<int>(std::lround(drawn[0] - minX)), static_cast<int>(std::lround(drawn[1] - minY)),
            static_cast<int>(std::lround(drawn[2] - maxX)), static_cast<int>(std::lround(drawn[3] - maxY))};
        placement.coversProjection =
            drawn[0] <= minX + 1 && drawn[2] >= maxX - 1 && drawn[1] <= minY + 1 && drawn[3] >= maxY - 1;
        return placement;
    }

    /// The layer in this frame stands where it stands once every layer has placed its symbols anew for the
    /// same view, within a pixel, and that place covers the projection of its points. Some symbols are left
    /// out at some zooms (navaids zoomed far out): then this frame must not show them either, unless `mustShow`.
    void expectInPlace(const LayerProbe& probe, const std::string& when, bool mustShow = false) {
        const Placement shown = placementOf(probe);
        map().invalidateMap();
        map().getMap().moveStarted();
        controller->draw();
        const Placement placed = placementOf(probe);
        if (!placed.found) {
            EXPECT_FALSE(mustShow) << probe.layer << " " << when << ": nothing drawn at its coordinates";
            EXPECT_FALSE(shown.found) << probe.layer << " " << when << ": drawn where this view shows nothing";
            return;
        }
        EXPECT_TRUE(placed.coversProjection) << probe.layer << " " << when;
        if (!shown.found) {
            ADD_FAILURE() << probe.layer << " " << when << ": nothing drawn at its coordinates";
            return;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(shown.offsets[i], placed.offsets[i], 1)
                << probe.layer << " " << when << ": edge " << i << " of " << shown.offsets[0] << "," << shown.offsets[1]
                << "," << shown.offsets[2] << "," << shown.offsets[3] << " against " << placed.offsets[0] << ","
                << placed.offsets[1] << "," << placed.offsets[2] << "," << placed.offsets[3];
        }
    }

    /// The centre of the zoom selector's button, in screen pixels.
    static Gui::Point centreOf(const Gui::Window& window) {
        return {window.left() + window.width() / 2, window.top() - window.height() / 2};
    }

    /// A point of the map window, in screen pixels, at that fraction of its width and height.
    Gui::Point onMap(double across, double up) {
        return {windows().getMapLeft() + static_cast<int>(windows().getMapWidth() * across),
                windows().getMapBottom() + static_cast<int>(windows().getMapHeight() * up)};
    }

    std::vector<ViewChange> viewChanges() {
        const auto clickButton = [this](bool plus) {
            Gui::ZoomSelector& selector = windows().getZoomSelector();
            const Gui::Point at = centreOf(plus ? static_cast<Gui::Window&>(selector.getUpButton())
                                                : static_cast<Gui::Window&>(selector.getDownButton()));
            kivtest::GuiDriver(windows()).click(at.x, at.y);
        };
        return {
            {"the + button",
             [this, clickButton](const auto& check) {
                 clickButton(true);
                 frame();
                 check();
             }},
            {"the - button",
             [this, clickButton](const auto& check) {
                 clickButton(false);
                 frame();
                 check();
             }},
            {"a drag of the zoom slider",
             [this](const auto& check) {
                 Gui::ZoomSelector& selector = windows().getZoomSelector();
                 const int x = selector.left() + selector.width() / 2;
                 const int y = selector.top() + selector.thumbTop() - selector.thumbSize() / 2;
                 kivtest::GuiDriver driver(windows());
                 driver.press(x, y);
                 for (const int step : {4, 9}) {
                     driver.dragTo(x, y + step);
                     frame();
                     check();
                 }
                 driver.release(x, y + 9);
                 frame();
                 check();
             }},
            {"a Ctrl+drag",
             [this](const auto& check) {
                 // What the platform's input hands the controller for a vertical drag with Ctrl held.
                 for (const double step : {0.3, 0.4}) {
                     controller->SetZoom(controller->getZoomLevel() + step, false, true);
                     frame();
                     check();
                 }
             }},
            {"the wheel",
             [this](const auto& check) {
                 kivtest::GuiDriver driver(windows());
                 const Gui::Point at = onMap(0.4, 0.6);
                 driver.move(at.x, at.y);
                 driver.wheel(-1.0);
                 frame();
                 check();
             }},
            {"a pan",
             [this](const auto& check) {
                 kivtest::GuiDriver driver(windows());
                 const Gui::Point from = onMap(0.45, 0.15);
                 driver.press(from.x, from.y);
                 for (const int step : {1, 2, 3}) {
                     driver.dragTo(from.x - 15 * step, from.y + 8 * step);
                     frame();
                     check();
                 }
                 driver.release(from.x - 45, from.y + 24);
                 frame();
                 check();
             }},
            {"the move to a loaded plan",
             [this](const auto& check) {
                 controller->AnimateMapTo(LatLon(50.3, 10.5), 6.5, true);
                 for (int i = 0; i < 40; ++i) {
                     frame();
                     check();
                 }
                 EXPECT_NEAR(MapManager::getZoom(), 6.5, 1e-6);
             }},
            {"the restore at start",
             [this](const auto& check) {
                 // With a route the start fits the route into the view.
                 controller->GuiManagerBase::LoadInitialPosition();
                 frame();
                 check();
                 EXPECT_NE(MapManager::getZoom(), START_ZOOM);
             }},
            {"a window resize",
             [this](const auto& check) {
                 controller->onScreenResized(WIDTH - 80, HEIGHT - 40);
                 frame();
                 check();
             }},
        };
    }

    kivtest::StoredWeather weather{[](WxDataManager& manager) {
        installTextProductMakers(manager);
        installConvectiveProductMakers(manager);
    }};
    WxDataManager& data = weather.data;
    kivtest::FakeNavData nav;
    std::shared_ptr<kivtest::FakeAircraftsAndFlights> flightStore =
        std::make_shared<kivtest::FakeAircraftsAndFlights>();
    std::unique_ptr<ZavaViewMain> mainView;
    std::array<std::uint8_t, 4> empty{};
    int mapWidth = 0;

    // The stored positions; each layer is drawn alone, so they may overlap.
    const LatLon pirepAt{50.8, 8.4};
    const std::vector<LatLon> sigmetCorners{{50.5, 11.0}, {50.5, 12.0}, {51.2, 12.0}, {51.2, 11.0}};
    const LatLon radarFlightAt{49.3, 8.2};
    const LatLon airportAt{49.2, 11.6};
    const LatLon favouriteAt{48.6, 9.9};
    const LatLon navaidAt{51.3, 9.6};
    const LatLon aircraftAt{50.2, 7.9};
    // Long enough that fitting it into the view keeps every other position in view.
    const std::vector<LatLon> route{{48.8, 7.6}, {51.4, 12.3}};
};

TEST_F(MapViewChangesRenderTest, EverySymbolStaysOnItsCoordinatesInEveryFrameAfterEveryChangeOfTheView) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    mapWidth = windows().getMapWidth();
    // The empty map: nothing of any layer drawn.
    for (const auto& layer : map().getMap().getLayers()) {
        layer->setVisible(false);
    }
    backToStart();
    {
        const Gui::Point middle = onMap(0.5, 0.5);
        empty = pixel(middle.x, middle.y);
    }

    std::vector<LayerProbe> probes = {
        {"Pireps", {pirepAt}},
        {"Sigmets", sigmetCorners},
        // Both products on: the layer that groups them.
        {"Text products multiple", {sigmetCorners[0], sigmetCorners[2], pirepAt}},
        {"ConRad Radar Flights", {radarFlightAt}},
        {"AirportsLevel1", {airportAt}},
        {"Favorite airports", {favouriteAt}},
        {"NavaidsLevel1", {navaidAt}},
        {"FlightPlan", route},
        {"LayerAirplanes", {aircraftAt}},
    };
    // The hail and lightning icon stands where the product puts the cell's centre.
    {
        showAlone("Conrad_HailLightning");
        backToStart();
        auto* icons = dynamic_cast<LayerTextProducts*>(map().findLayer("Conrad_HailLightning"));
        ASSERT_NE(icons, nullptr);
        ASSERT_EQ(icons->getItems().size(), 1u);
        ASSERT_FALSE(icons->getItems()[0].points.empty());
        probes.push_back({"Conrad_HailLightning", {icons->getItems()[0].points[0]}});
    }

    for (const LayerProbe& probe : probes) {
        for (const ViewChange& change : viewChanges()) {
            SCOPED_TRACE(probe.layer + " after " + change.name);
            showAlone(probe.layer);
            backToStart();
            expectInPlace(probe, "at the start", true);
            int frameNumber = 0;
            change.apply([&] { expectInPlace(probe, change.name + ", frame " + std::to_string(++frameNumber)); });
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
