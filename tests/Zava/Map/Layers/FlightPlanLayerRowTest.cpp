/*
 * Adds the flight plan layer through the manager and checks that the plan, colour and visibility
 * set from outside arrive at the layer and its renderer. A test makes the map first, then adds the
 * layer, then sends a plan through the manager and reads the outcome on both sides. The
 * application mode is set before the map is made and is put back after each test.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/Route/FlightPlanRenderer.h"
#include "Zava/Map/Route/RouteStepParameters.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/exceptions/LoggedException.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class FlightPlanLayerRowTest : public kivtest::MapFixture {
protected:
    void TearDown() override {
        // One test switches the mode to dispatcher; setting it back here keeps that from reaching
        // the tests that run after it.
        setApplicationModeText("pilot");
        MapFixture::TearDown();
    }

    LayerFlightPlan& addFlightPlanLayer() {
        Layer& added = manager->getMap().addLayer(manager->createFlightPlanLayer(index));
        // The manager only creates the layer and the map takes it over, so callers get a reference
        // to a layer they do not own. A layer of another class would make the cast throw
        // std::bad_cast.
        return dynamic_cast<LayerFlightPlan&>(added);
    }

    static TFlightPlanElements plan(const std::vector<LatLon>& positions) {
        TFlightPlanElements elements;
        // The waypoints are named by position, so three positions give P0, P1 and P2, and their
        // coordinates are marked as valid.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            FlightPlanWaypoint w;
            w.identifier = "P" + std::to_string(i);
            w.geometry.position = positions[i];
            w.geometry.positionValid = true;
            elements.waypoints.push_back(w);
        }
        return elements;
    }

    DeclutterIndex index;
};

TEST_F(FlightPlanLayerRowTest, TheStackHasOneFlightPlanRowBetweenFavouritesAndAircraft) {
    const auto rows = MapLayerStack::rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const MapLayerRow& r) { return r.name == "FlightPlan"; });
    // This must stop the test when nothing is found, since the next line dereferences the
    // iterator.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->number, 37);
}

TEST_F(FlightPlanLayerRowTest, ASecondFlightPlanLayerIsRefused) {
    makeMap();
    LayerFlightPlan& layer = addFlightPlanLayer();
    EXPECT_EQ(layer.getName(), "FlightPlan");
    EXPECT_EQ(layer.getColor(), MapColors::flightPlan);
    // The first layer is still in the map, so this second request must throw. ADD_FAILURE is
    // reached only if it returns normally.
    try {
        manager->createFlightPlanLayer(index);
        ADD_FAILURE() << "no exception";
    } catch (const LoggedException& error) {
        EXPECT_STREQ(error.what(), "MapManager::createFlightPlanLayer: Two flight plan layers");
    }
}

TEST_F(FlightPlanLayerRowTest, InDispatcherModeTheRouteTakesTheCurrentFlightColour) {
    // The mode comes first, so that it is already in force when the map and the layer are made.
    setApplicationModeText("dispatcher");
    makeMap();
    EXPECT_EQ(addFlightPlanLayer().getColor(), GuiColors::currentFlight);
}

TEST_F(FlightPlanLayerRowTest, ANewPlanReachesTheLayerAndTheVisibleMiddleFollowsTheRoute) {
    makeMap();
    LayerFlightPlan& layer = addFlightPlanLayer();
    // With no plan set, the middle is reported as -1, a value that no distance along a route can
    // take.
    EXPECT_EQ(manager->getVisibleRouteMidKm(), -1.0);
    // The route runs two degrees along the equator, about 222 km, and lies wholly inside the clip
    // box of ten degrees either way that is set below.
    manager->setFlightPlan(plan({{0.0, -1.0}, {0.0, 0.0}, {0.0, 1.0}}));
    EXPECT_EQ(layer.getItemPositions().size(), 3u);
    layer.setVisible(true);
    layer.getRenderer().setClipBoxes(LatLonBox(-10.0, -10.0, 10.0, 10.0), {}, {});
    layer.getRenderer().prepare();
    // The manager must hand on the renderer's own figure. The check that it is above zero rules
    // out both sides agreeing on the -1 of an absent route.
    EXPECT_NEAR(manager->getVisibleRouteMidKm(), layer.getRenderer().getVisibleMiddleKm(), 1e-9);
    EXPECT_GT(manager->getVisibleRouteMidKm(), 0.0);
    manager->setFlightPlanVisible(false);
    EXPECT_FALSE(layer.isVisible());
}

TEST_F(FlightPlanLayerRowTest, TheRouteStepFollowsTheDisplayDensity) {
    makeMap();
    // The step is read from a static function, not from the layer, so the reference returned here
    // is not needed.
    addFlightPlanLayer();
    // The fixture's display has 96 pixels per inch: a step of 8 pixels.
    EXPECT_EQ(RouteStepParameters::getStepPixels(), 8);
}

}  // namespace
