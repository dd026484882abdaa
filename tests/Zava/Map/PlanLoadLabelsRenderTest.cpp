#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/Zava/Map/support/MapZoomingDelegate.h"
#include "tests/support/TempDir.h"
#include "weather/text/CAirportWx.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace plan_load_labels {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 300;

struct Airport {
    const char* ident;
    double latitude;
    double longitude;
};
constexpr Airport EDDF{"EDDF", 50.03, 8.57};
constexpr Airport LFPG{"LFPG", 49.01, 2.55};
constexpr std::array<Airport, 2> ENDS{EDDF, LFPG};

/// Weather whose airport product holds a current METAR of each end airport.
class AirportWeather : public kivtest::FakeWxDataManager {
public:
    AirportWeather() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::array<char, 16> time{};
        std::strftime(time.data(), time.size(), "%y%m%d%H%M", &utc);
        std::string content = "HEADER";
        for (const Airport& a : ENDS) {
            content += "#" + std::string(time.data()) + " " + a.ident + " 9999 240 5 25 050 " + a.ident + " METAR";
        }
        kivtest::writeFile(dir / "metars_1.wdp", content);
        reports.ProcessDataFile((dir / "metars_1.wdp").string());
    }

    CBasicData* getAirportWxProduct() override { return &reports; }

private:
    kivtest::TempDir dir;
    CAirportWx reports{nullptr};
};

/// A label or METAR symbol drawn in a frame, where it is drawn and by which layer.
struct Drawn {
    std::string ident;
    double x = 0.0;
    double y = 0.0;
    std::string layer;
};

struct Case {
    const char* name;
    bool airportWeather;
    /// The favourites and the route read the airports' reports: each layer draws a METAR symbol.
    bool reportsInEveryLayer;
};

/// The map's whole layer stack as the program builds it, with the departure and destination
/// airports in the airport layers: loading a plan makes them favourites and route points as well,
/// and the map moves to the plan. Every frame must label each airport once, beside the airport.
class PlanLoadLabelsRenderTest : public kivtest::MapFixture, public ::testing::WithParamInterface<Case> {
protected:
    PlanLoadLabelsRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void SetUp() override {
        MapFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const Airport& a : ENDS) {
            nav::NavPointInfo info;
            info.ident = a.ident;
            info.position = LatLon(a.latitude, a.longitude);
            navData.airports[a.ident] = info;
            MetarInfo report;
            report.valid = true;
            report.icao = a.ident;
            report.cloudCover = "Few";
            report.flightCategory = "VMC";
            report.windSpeed = 10;
            report.windDirection = 270;
            mainView.airportsByLevel[1].push_back({info, report});
        }
        screen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.airac = &navData;
        if (GetParam().reportsInEveryLayer) {
            collaborators.weather = &weather;
        }
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
    }

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    /// The map's update, then what the frame changes after it, then the drawing, as the controller orders them.
    void frame(double seconds = 0.15, const std::function<void()>& afterUpdate = {}) {
        manager->update(seconds);
        if (afterUpdate) {
            afterUpdate();
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    static void addLabels(const LabelledPoints& points, const std::string& layer, std::vector<Drawn>& out) {
        for (const int item : points.labelledItems()) {
            const Label& label = points.label(item);
            out.push_back({label.copyTextMember(), label.getX(), label.getY(), layer});
        }
    }

    static void addSymbols(const ReportAirports& reports, const std::string& layer, std::vector<Drawn>& out) {
        for (const int item : reports.points().visibleItems()) {
            const auto [x, y] = reports.symbol(item).getPosition();
            out.push_back({reports.points().labelText(item), x, y, layer});
        }
    }

    /// The labels, and the METAR symbols, that the airport, favourite and route layers drew in the last frame.
    void drawnByPointLayers(std::vector<Drawn>& labels, std::vector<Drawn>& symbols) const {
        for (const auto& layer : manager->getMap().getLayers()) {
            const std::string& name = layer->getName();
            if (!layer->isVisible()) {
                continue;
            }
            if (const auto* airports = dynamic_cast<const LayerMetars*>(layer.get())) {
                if (airports->areSymbolsShown()) {
                    addLabels(airports->getReportAirports().points(), name, labels);
                    addLabels(airports->getPlainAirports(), name, labels);
                    addLabels(airports->getPlainReportAirports(), name, labels);
                    addSymbols(airports->getReportAirports(), name, symbols);
                }
            } else if (const auto* favourites = dynamic_cast<const LayerFavoriteAirports*>(layer.get())) {
                addLabels(favourites->getReportAirports().points(), name, labels);
                addLabels(favourites->getAirports(), name, labels);
                addSymbols(favourites->getReportAirports(), name, symbols);
            } else if (const auto* route = dynamic_cast<const LayerFlightPlan*>(layer.get())) {
                if (route->areSymbolsShown()) {
                    for (const int item : route->getLabelledItems()) {
                        if (route->isLabelDrawn(item)) {
                            const Label& label = route->getLabels()[static_cast<std::size_t>(item)];
                            labels.push_back({label.copyTextMember(), label.getX(), label.getY(), name});
                        }
                    }
                }
            }
        }
    }

    /// Each end airport is labelled once, within a symbol's reach of where it lies on the map now,
    /// and every METAR symbol drawn for it stands on it.
    void expectEachAirportLabelledOnce(const std::string& when) {
        std::vector<Drawn> labels;
        std::vector<Drawn> symbols;
        drawnByPointLayers(labels, symbols);
        for (const Airport& a : ENDS) {
            double x = 0.0;
            double y = 0.0;
            MapManager::latLonToScreen(a.latitude, a.longitude, x, y);
            std::ostringstream drawn;
            int count = 0;
            for (const Drawn& label : labels) {
                if (label.ident == a.ident) {
                    ++count;
                    drawn << " (" << label.x << ", " << label.y << ") by " << label.layer;
                    EXPECT_LT(std::abs(label.x - x), 80.0) << when << ": " << a.ident << " labelled away from it";
                    EXPECT_LT(std::abs(label.y - y), 40.0) << when << ": " << a.ident << " labelled away from it";
                }
            }
            EXPECT_EQ(count, 1) << when << ": " << a.ident << " at (" << x << ", " << y << ") labelled at"
                                << drawn.str();
            for (const Drawn& symbol : symbols) {
                if (symbol.ident == a.ident) {
                    EXPECT_NEAR(symbol.x, x, 1.0) << when << ": " << a.ident << " symbol of " << symbol.layer;
                    EXPECT_NEAR(symbol.y, y, 1.0) << when << ": " << a.ident << " symbol of " << symbol.layer;
                }
            }
        }
    }

    static TFlightPlanElements plan() {
        TFlightPlanElements elements;
        for (const auto& [ident, latitude, longitude] :
             {std::tuple{EDDF.ident, EDDF.latitude, EDDF.longitude}, {"ROKIL", 49.6, 5.9},
              {LFPG.ident, LFPG.latitude, LFPG.longitude}}) {
            FlightPlanWaypoint waypoint;
            waypoint.identifier = ident;
            waypoint.geometry.position = LatLon(latitude, longitude);
            waypoint.geometry.positionValid = true;
            elements.waypoints.push_back(waypoint);
        }
        return elements;
    }

    /// What the program does with a plan that becomes active: its end airports become favourites,
    /// the route layer takes and shows it, and the map moves to its extent with the program's animation,
    /// stepped a frame every 1/16 s after the map's update as the controller steps it; the centre of a
    /// step is applied at the next update.
    void loadPlanAndMoveToIt() {
        airportLists.favorites = {EDDF.ident, LFPG.ident};
        for (RelatedAirportsObserver* observer : airportLists.observers) {
            observer->favoriteAirportAdded(EDDF.ident);
            observer->favoriteAirportAdded(LFPG.ident);
        }
        manager->setFlightPlan(plan());
        manager->setFlightPlanVisible(true);
        double zoom = 0.0;
        LatLon centre;
        manager->zoomToRoute(zoom, centre);
        kivtest::moveMapToView(
            *manager, clock, std::chrono::microseconds(62500), centre, zoom,
            [this](double seconds, const auto& afterUpdate) { frame(seconds, afterUpdate); },
            [this](const std::string& when) { expectEachAirportLabelledOnce(when); });
    }

    kivtest::FakeNavData navData;
    AirportWeather weather;
};

TEST_P(PlanLoadLabelsRenderTest, EveryFrameOfTheMoveToALoadedPlanLabelsEachEndAirportOnce) {
    manager->setZoom(9.0);
    manager->setCenter(51.0, 5.0);
    manager->setLayerState(0);  // airports shown
    manager->setProductState(PRODUCT_AIRPORT_WEATHER, GetParam().airportWeather);
    frame();
    frame();
    expectEachAirportLabelledOnce("before the plan");
    loadPlanAndMoveToIt();
    // A zoom step within the level, with no move after it, as the zoom slider makes.
    frame(0.15, [this] { manager->setZoom(MapManager::getZoom() - 0.3); });
    expectEachAirportLabelledOnce("a zoom step after the move");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanLoadLabelsRenderTest,
                         ::testing::Values(Case{"AirportWeatherOff", false, false},
                                           Case{"MetarsInTheAirportLayers", true, false},
                                           Case{"MetarsInEveryLayer", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace plan_load_labels
