/*
 * Builds a LayerFlightPlan over a route held by the fixture and checks its labels, airport
 * symbols, route line and clicks. The layer reads the route through a callback when reloadData is
 * called and asks the navigation data whether a waypoint is an airport. A pass() then declutters
 * the shared index and draws, which decides what is labelled and what can be clicked. Items are
 * not in route order: the destination is item 1 and changes places with the second waypoint, so
 * many expectations translate between item and route index. Clicks come back through a second
 * callback into a list.
 */
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/Route/FlightPlanRenderer.h"
#include "navdata/airac/IAiracDataManager.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using NavType = ApplicationDelegate::NavPointType;

/// Airports found by the box query, keyed by the position asked for.
class AirportsInBoxes final : public nav::IAiracDataManager {
public:
    // The lookups other than findAirportInBox find nothing, so a waypoint can get an airport's
    // name only from its own identifier or from the airports list below.
    bool findNavPoint(const std::string&, nav::NavPointInfo&, const std::vector<int>&) override { return false; }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    // Matches on the centre alone, within 1e-9 degrees, and ignores the size of the box for the
    // answer. The size is recorded before the search, so queries without a match leave their
    // extents too.
    bool findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) override {
        extents.push_back(halfExtents);
        for (const auto& [position, name] : airports) {
            if (centre.isNear(position, 1e-9)) {
                ident = name;
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<LatLon, std::string>> airports;
    std::vector<LatLon> extents;
};

// One call of the layer's click callback, with the arguments as received.
struct Click {
    std::string name;
    LatLon position;
    NavType type = NavType::Navaid;
};

class LayerFlightPlanTest : public kivtest::DeclutterView {
protected:
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
        font = getFontByMillimetres(4.43);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
        // without checking it.
        ASSERT_NE(font, nullptr);
    }

    void TearDown() override {
        // The layer's callbacks capture the fixture and it works on the fixture's index, so it is
        // released before the base class tears down.
        layer.reset();
        kivtest::DeclutterView::TearDown();
    }

    static MapManager::RoutePoint waypoint(const std::string& ident, const LatLon& position) {
        MapManager::RoutePoint point;
        point.waypoint.identifier = ident;
        point.waypoint.geometry.position = position;
        // Set by hand because the position is assigned directly.
        point.waypoint.geometry.positionValid = true;
        return point;
    }

    /// Waypoints named W1, W2, ... at the given pixel offsets from the view centre.
    void setRoute(const std::vector<std::pair<double, double>>& pixels) {
        route.clear();
        // Names count from one and indices from zero: route[0] is W1 and route[3] is W4.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            route.push_back(waypoint("W" + std::to_string(i + 1), at(pixels[i].first, pixels[i].second)));
        }
    }

    LayerFlightPlan& makeLayer() {
        // Hands out the address of the fixture's route, not a copy. Flags set by the layer are
        // therefore visible in route, and a test that edits route must call reloadData for the
        // labels and the line to follow.
        auto getRoute = [this](LayerFlightPlan::RoutePoints*& out) { out = &route; };
        auto clicked = [this](const std::string& name, const LatLon& position, NavType type) {
            clicks.push_back({name, position, type});
        };
        auto weather = [this](const std::string& icao, MetarInfo& info) {
            const auto found = reports.find(icao);
            if (found == reports.end()) {
                return false;
            }
            info = found->second;
            return true;
        };
        layer = std::make_unique<LayerFlightPlan>("FlightPlan", font, MapViewState::instance().getZoom(), 0.0,
                                                  LayerFlightPlan::SymbolSettings{}, &navData, weather, getRoute,
                                                  clicked, [] { return true; }, index);
        // The layer is shown but holds no items yet; callers go on with reloadData().
        layer->setVisible(true);
        return *layer;
    }

    /// One declutter pass over the whole view, then a frame that lays the layer out.
    void pass() {
        // The index runs first because label and symbol placement come from its result. Tests that
        // ask for drawn labels, visible items or hits need this call after reloadData().
        index.update(view());
        layer->onMapMoved();
        layer->draw(view(), MapViewport{0, 1000, 0, 1000});
    }

    // The texts come in item order, with the destination in second place.
    std::vector<std::string> labelTexts() const {
        std::vector<std::string> texts;
        for (const Label& label : layer->getLabels()) {
            texts.push_back(label.copyTextMember());
        }
        return texts;
    }

    BitmapFont* font = nullptr;
    DeclutterIndex index;
    AirportsInBoxes navData;
    std::map<std::string, MetarInfo> reports;
    LayerFlightPlan::RoutePoints route;
    std::vector<Click> clicks;
    // Declared last so that it is destroyed before the route, index and navigation data it refers
    // to.
    std::unique_ptr<LayerFlightPlan> layer;
};

TEST_F(LayerFlightPlanTest, ItemsPutTheDepartureAndDestinationFirst) {
    struct Case {
        int waypoints;
        std::vector<std::string> labels;
        std::vector<int> named;
    };
    // With five waypoints W2 and W5 change places, giving W1, W5, W3, W4, W2. With two the
    // destination is already second. A single waypoint is labelled but counts as neither departure
    // nor destination, so it gets no airport name.
    const std::vector<Case> cases = {
        {1, {"W1"}, {}},
        {2, {"W1", "W2"}, {0, 1}},
        {5, {"W1", "W5", "W3", "W4", "W2"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waypoints);
        std::vector<std::pair<double, double>> pixels;
        for (int i = 0; i < c.waypoints; ++i) {
            // Steps of 150 pixels from -300, so five waypoints end at +300, inside the view.
            pixels.emplace_back(-300 + 150 * i, 0);
        }
        setRoute(pixels);
        makeLayer().reloadData();
        EXPECT_EQ(labelTexts(), c.labels);
        ASSERT_EQ(layer->getItemPositions().size(), route.size());
        if (c.waypoints >= 3) {
            // Positions follow the same swap as the labels: item 1 is the end of the route and the
            // last item is its second waypoint.
            EXPECT_TRUE(layer->getItemPositions()[1].isNear(route.back().waypoint.geometry.position, 1e-9));
            EXPECT_TRUE(layer->getItemPositions().back().isNear(route[1].waypoint.geometry.position, 1e-9));
        }
        std::vector<int> named;
        for (const auto& entry : layer->getNames()) {
            named.push_back(entry.first);
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(layer->getAirportSymbols().size(), c.named.size());
        // Empty boxes for departure and destination mean that nothing is cut off the line at its
        // ends. The vertices are read after prepare(), and a line needs at least two waypoints.
        layer->getRenderer().setClipBoxes(view(), {}, {});
        layer->getRenderer().prepare();
        EXPECT_EQ(layer->getRenderer().copyVertices().empty(), c.waypoints < 2);
    }
}

TEST_F(LayerFlightPlanTest, WaypointsThatAreAirportsAreNamedAfterThemAndGetAnAirportSymbol) {
    setRoute({{-300, 0}, {-100, 0}, {100, 0}, {300, 0}});
    // Placed exactly on the third waypoint, so the box query for W3 answers LSZH and that name
    // replaces the identifier.
    navData.airports.push_back({route[2].waypoint.geometry.position, "LSZH"});
    makeLayer().reloadData();
    // Item 2 is the third waypoint; item 3 is the second (swapped with the destination).
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"W1", "W4", "LSZH", "W2"}));
    ASSERT_EQ(layer->getNames().count(2), 1u);
    EXPECT_EQ(layer->getNames().at(2), "LSZH");
    // Departure and destination have a symbol in any case, and LSZH adds the third.
    EXPECT_EQ(layer->getAirportSymbols().size(), 3u);
    // The query must ask for a box with a real size, which the fake records but does not use for
    // its match.
    ASSERT_FALSE(navData.extents.empty());
    EXPECT_GT(navData.extents.front().latitude, 0.0);
    EXPECT_GT(navData.extents.front().longitude, 0.0);
}

TEST_F(LayerFlightPlanTest, APointThatRepeatsTheDepartureOrDestinationAirportIsNotLabelledAgain) {
    // Items: departure, destination, the third and the second waypoint.
    setRoute({{-300, 0}, {-296, 0}, {100, 0}, {300, 0}});
    // Item 2 is route[2], whose own identifier equals the destination's. Item 3 is route[1], which
    // becomes EGLL through the box query and so repeats the departure. Both ways of repeating an
    // airport must suppress the label, the name and the symbol.
    route[0].waypoint.identifier = "EGLL";
    route[3].waypoint.identifier = "LFPG";
    route[2].waypoint.identifier = "LFPG";  // the plan repeats its destination as a route point
    navData.airports.push_back({route[1].waypoint.geometry.position, "EGLL"});  // a first fix within EGLL
    makeLayer().reloadData();
    pass();
    EXPECT_TRUE(layer->isLabelDrawn(0));
    EXPECT_TRUE(layer->isLabelDrawn(1));
    EXPECT_FALSE(layer->isLabelDrawn(2));
    EXPECT_FALSE(layer->isLabelDrawn(3));
    EXPECT_EQ(layer->getNames().size(), 2u);
    EXPECT_EQ(layer->getAirportSymbols().size(), 2u);
}

TEST_F(LayerFlightPlanTest, ZoomChoosesDotsWithoutLabelsOrSymbolsWithLabels) {
    struct Case {
        double zoom;
        const char* image;
        bool labels;
    };
    setRoute({{-300, 0}, {300, 0}});
    makeLayer().reloadData();
    // The switch lies between 1.4 and 1.5, and 1.5 already belongs to the labelled side. Going
    // back to 0.0 after 1.5 shows that the choice is made anew at each zoom.
    for (const Case c : {Case{1.4, "WhiteDot.png", false}, Case{1.5, "waypt.png", true}, Case{0.0, "WhiteDot.png", false},
                         Case{8.0, "waypt.png", true}}) {
        SCOPED_TRACE(c.zoom);
        layer->setZoom(c.zoom);
        EXPECT_TRUE(layer->areSymbolsShown());
        EXPECT_EQ(layer->areLabelsShown(), c.labels);
        EXPECT_EQ(layer->getSymbolImage(), c.image);
    }
}

TEST_F(LayerFlightPlanTest, LabelledItemsSetTheMapLabelFlagOfTheirWaypoint) {
    setRoute({{-300, 0}, {-100, 200}, {100, -200}, {300, 0}});
    makeLayer().reloadData();
    pass();
    ASSERT_FALSE(layer->getLabelledItems().empty());
    for (const int item : layer->getLabelledItems()) {
        // With four waypoints items 1 and 3 stand for route[3] and route[1], while 0 and 2 keep
        // their index.
        const int routeIndex = item == 1 ? 3 : item == 3 ? 1 : item;
        EXPECT_TRUE(route[routeIndex].flag) << item;
    }
    EXPECT_EQ(layer->getAirportSymbolItems(), (std::vector<int>{0, 1}));
}

TEST_F(LayerFlightPlanTest, ASingleWaypointSetsNoFlag) {
    setRoute({{0, 0}});
    makeLayer().reloadData();
    pass();
    // A lone waypoint may carry a label, yet its flag stays clear and it gets no airport symbol.
    EXPECT_FALSE(route[0].flag);
    EXPECT_TRUE(layer->getAirportSymbolItems().empty());
}

TEST_F(LayerFlightPlanTest, ClicksSelectAirportsAndWaypointsButNotWhereAnUnplacedLabelWouldBe) {
    setRoute({{-300, 0}, {-100, 100}, {300, 0}});
    makeLayer().reloadData();
    pass();
    // Hits are tested against visible items, so this makes sure that a miss further down is not
    // due to a hidden waypoint.
    ASSERT_EQ(layer->getVisibleItems().size(), 3u);

    // A waypoint without a placed label keeps its label at (0, 0) of the view.
    EXPECT_FALSE(layer->hitTest(0.0, 0.0));
    EXPECT_TRUE(clicks.empty());

    // Item 2 is the middle waypoint, at 400 px right and 600 px up from the lower-left corner.
    ASSERT_TRUE(layer->hitTest(400.0, 600.0));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].name, "W2");
    EXPECT_EQ(clicks[0].type, NavType::Waypoint);

    // W1 lies 300 pixels left of the centre at (500, 500), hence (200, 500). As the departure it
    // is reported as an airport, although the navigation data knows none there.
    ASSERT_TRUE(layer->hitTest(200.0, 500.0));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1].name, "W1");
    EXPECT_EQ(clicks[1].type, NavType::Airport);

    // The same point was a hit a moment ago, so the miss comes from the layer being hidden.
    layer->setVisible(false);
    EXPECT_FALSE(layer->hitTest(200.0, 500.0));
}

TEST_F(LayerFlightPlanTest, DepartureAndDestinationBoxesSurroundTheirSymbols) {
    setRoute({{-300, 0}, {300, 0}});
    makeLayer().reloadData();
    const LatLonBox& departure = layer->getDepartureBox();
    EXPECT_TRUE(departure.contains(route[0].waypoint.geometry.position));
    EXPECT_GT(departure.width(), 0.0);
    EXPECT_TRUE(layer->getDestinationBox().contains(route[1].waypoint.geometry.position));
    // The line stops at the rim of the symbols, never reaching their centres.
    pass();
    layer->getRenderer().prepare();
    const std::vector<float> vertices = layer->getRenderer().copyVertices();
    // Four floats make one segment: two points of longitude and latitude.
    ASSERT_EQ(vertices.size() % 4, 0u);
    ASSERT_FALSE(vertices.empty());
    // Both start values lie outside any longitude, so the first vertex replaces them.
    float westmost = 1000.0f;
    float eastmost = -1000.0f;
    // A step of two visits the longitudes and skips the latitudes.
    for (std::size_t i = 0; i < vertices.size(); i += 2) {
        westmost = std::min(westmost, vertices[i]);
        eastmost = std::max(eastmost, vertices[i]);
    }
    // The line must begin at the east edge of the departure box and end at the west edge of the
    // destination box, within a hundredth of the box width.
    EXPECT_NEAR(westmost, departure.east, departure.width() * 0.01);
    EXPECT_NEAR(eastmost, layer->getDestinationBox().west, departure.width() * 0.01);
}

TEST_F(LayerFlightPlanTest, AnEmptiedRouteLeavesNoLine) {
    setRoute({{-300, 0}, {300, 0}});
    makeLayer().reloadData();
    // This pass gives the layer a laid out line and labels, so the checks below show that they are
    // removed and not merely never made.
    pass();
    // The layer still gets the same list from its callback, now empty, and reloadData has to cope
    // with that.
    route.clear();
    layer->reloadData();
    pass();
    layer->getRenderer().prepare();
    EXPECT_TRUE(layer->getRenderer().copyVertices().empty());
    EXPECT_TRUE(layer->getLabels().empty());
}

}  // namespace
