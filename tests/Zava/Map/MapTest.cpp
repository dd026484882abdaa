/*
 * Drives a Map through frames, pointer input, zooms and moves, and compares what it works out and
 * whom it tells. The centre lives in the MapViewState singleton, not in the Map, so a test sets it
 * there before it asks for an update or a draw. Recording layers and declutter indexes append
 * their calls to one shared event log, which is why the order of entries can be compared and why
 * the log is cleared between steps. The later tests go through MapManager, which owns a Map, fills
 * its layer stack and turns a flight plan into route points.
 */
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/Route/FlightPlanRenderer.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivtest::EventLog;
using kivtest::RecordingDeclutterIndex;
using kivtest::RecordingLayer;

class MapViewTest : public kivtest::MapFixture {
protected:
    // Ownership goes to the map, so the returned reference holds only as long as the map keeps the
    // layer. The cast needs no check because the object was made as a RecordingLayer on the same
    // line.
    RecordingLayer& add(Map& map, const std::string& name) {
        return static_cast<RecordingLayer&>(map.addLayer(std::make_unique<RecordingLayer>(name, events)));
    }

    // Writes the centre straight into the shared state, so it counts at once;
    // MapManager::setCenter would leave it pending until the next update.
    static void centreOn(double latitude, double longitude) {
        MapViewState::instance().setCenter(LatLon(latitude, longitude));
    }

    static void expectBox(const LatLonBox& box, double south, double west, double north, double east) {
        EXPECT_NEAR(box.south, south, 1e-9);
        EXPECT_NEAR(box.west, west, 1e-9);
        EXPECT_NEAR(box.north, north, 1e-9);
        EXPECT_NEAR(box.east, east, 1e-9);
    }
};

TEST_F(MapViewTest, TheVisibleBoxHasEqualDegreesPerPixelOnBothAxes) {
    Map map(&screen, {});
    centreOn(50.0, 8.0);
    // 20 degrees over 1000 pixels are 0.02 degrees per pixel, so 500 pixels are 10 degrees high:
    // 50 ± 5 and 8 ± 10 give the box below.
    map.updateVisibleArea(1000, 500, 20.0, 0.05);
    expectBox(map.getVisibleBox(), 45.0, -2.0, 55.0, 18.0);
    EXPECT_EQ(map.getPoleOvershoot(), 0.0);
    EXPECT_EQ(map.getViewWidth(), 1000);
    EXPECT_EQ(map.getViewHeight(), 500);
}

TEST_F(MapViewTest, AWideViewIsWiderThanHighByItsPixelRatio) {
    // 1280 / 800 divided as whole numbers would be 1 and squeeze the map.
    Map map(&screen, {});
    centreOn(0.0, 0.0);
    // 32 degrees over 1280 pixels are 0.025 per pixel, which makes 800 pixels 20 degrees high. A
    // ratio cut to 1 would make the box 32 degrees high instead.
    map.updateVisibleArea(1280, 800, 32.0, 0.05);
    const LatLonBox& box = map.getVisibleBox();
    EXPECT_NEAR((box.east - box.west) / (box.north - box.south), 1.6, 1e-12);
    expectBox(box, -10.0, -16.0, 10.0, 16.0);
}

TEST_F(MapViewTest, AViewBeyondThePoleSpringsBackOverSeveralFrames) {
    Map map(&screen, {});
    MapViewState& state = MapViewState::instance();
    // The conversions further down read size and scale from the state, not from the arguments of
    // updateVisibleArea, so both must describe the same view: 20 degrees / 1000 pixels = 0.02.
    state.setView(&map);
    state.setSize(1000, 500);
    state.setScale(0.02);
    centreOn(88.0, 8.0);
    map.updateVisibleArea(1000, 500, 20.0, 0.05);  // 10 degrees high: north 93
    EXPECT_EQ(map.getVisibleBox().north, 90.0);
    EXPECT_NEAR(map.getPoleOvershoot(), -0.75, 1e-12);  // -3 of which 0.05 / 0.2 this frame
    EXPECT_NEAR(MapManager::getCenterRef().latitude, 87.25, 1e-12);
    // The conversions show the frame's position until the centre has settled.
    double x = 0.0;
    double y = 0.0;
    // The stored centre is already 87.25, yet latitude 88 still falls on the middle row, 500 / 2.
    // Without the overshoot in the conversion it would be 0.75 / 0.02 = 37.5 pixels off, and
    // symbols would part from the drawn map.
    MapManager::latLonToScreen(88.0, 8.0, x, y);
    EXPECT_NEAR(y, 250.0, 1e-9);

    int frames = 0;
    int demanded = 0;
    double latitude = MapManager::getCenterRef().latitude;
    // Each round removes a quarter of what is left: 3 degrees become 2.25, then 1.6875, until the
    // rest is small enough to go at once. The limit of 100 turns a view that never settles into a
    // failure instead of an endless loop.
    while (frames < 100) {
        // Dropping the old demand first makes the level read below the work of this update alone;
        // a level left from the previous frame would hide that the view has settled.
        RedrawDemand::destroyInstance();
        map.updateVisibleArea(1000, 500, 20.0, 0.05);
        ++frames;
        const bool demandedNow = RedrawDemand::instance().getLevel() == RedrawDemand::STANDARD_LEVEL;
        demanded += demandedNow ? 1 : 0;
        // A frame that asks for another one must also count as moved, while a moved frame need not
        // ask.
        EXPECT_TRUE(map.isMoved() || !demandedNow);
        EXPECT_LE(MapManager::getCenterRef().latitude, latitude);
        latitude = MapManager::getCenterRef().latitude;
        if (!demandedNow) {
            break;
        }
    }
    EXPECT_LT(frames, 100);
    // The one frame without a demand is the last, which leaves the loop.
    EXPECT_EQ(demanded, frames - 1);  // every frame after one with an overshoot
    EXPECT_GT(demanded, 5);
    EXPECT_EQ(map.getPoleOvershoot(), 0.0);
    EXPECT_NEAR(MapManager::getCenterRef().latitude, 85.0, 1e-9);
    EXPECT_NEAR(map.getVisibleBox().north, 90.0, 1e-9);
    // The map is local to this test but the state outlives it, so the pointer has to be taken back
    // before the map is destroyed.
    MapViewState::instance().setView(nullptr);
}

TEST_F(MapViewTest, ASmallOvershootGoesInOneFrameAtEitherPole) {
    struct Case {
        double latitude;
        double settled;
    };
    // The view is 10 degrees high, so the first case reaches 90.08 and the second -90.1. A
    // one-sixth share would leave the first centre near 85.067; a rest this small is taken whole,
    // which keeps the spring-back from creeping towards its end.
    for (const Case c : {Case{85.08, 85.0}, Case{-85.1, -85.0}}) {
        Map map(&screen, {});
        centreOn(c.latitude, 0.0);
        map.updateVisibleArea(1000, 500, 20.0, 0.0);
        EXPECT_NEAR(MapManager::getCenterRef().latitude, c.settled, 1e-9) << c.latitude;
        map.updateVisibleArea(1000, 500, 20.0, 0.0);
        EXPECT_NEAR(map.getPoleOvershoot(), 0.0, 1e-9);
    }
}

TEST_F(MapViewTest, WithoutAFrameTimeTheSpringBackTakesAThirtiethOfASecond) {
    Map map(&screen, {});
    centreOn(-88.0, 0.0);
    // The share is the frame time over 0.2 s, and 1/30 over 0.2 is a sixth. Taking the zero
    // literally would give a share of 0, and the view would never come back.
    map.updateVisibleArea(1000, 500, 20.0, 0.0);  // south -93: +3, a sixth of it this frame
    EXPECT_NEAR(map.getPoleOvershoot(), 0.5, 1e-12);
    EXPECT_NEAR(MapManager::getCenterRef().latitude, -87.5, 1e-12);
}

TEST_F(MapViewTest, WhileTheAnimationMarkIsShownTheViewMayPassThePoles) {
    Map map(&screen, {});
    // With the clamp suspended the box keeps its 93 degrees north, no overshoot is recorded and
    // the centre stays put, so callers must cope with a box edge outside ±90.
    map.setPoleClampSuspended(true);
    centreOn(88.0, 0.0);
    map.updateVisibleArea(1000, 500, 20.0, 0.05);
    EXPECT_NEAR(map.getVisibleBox().north, 93.0, 1e-12);
    EXPECT_EQ(map.getPoleOvershoot(), 0.0);
    EXPECT_EQ(MapManager::getCenterRef().latitude, 88.0);
}

TEST_F(MapViewTest, PointerInputGoesTopLayerFirstUntilOneTakesIt) {
    Map map(&screen, {});
    add(map, "A");
    RecordingLayer& b = add(map, "B");
    add(map, "C");
    // B sits between the others: C on top is asked first and declines, and A at the bottom must
    // not hear of input that B has taken.
    b.takesClick = true;
    b.takesPointer = true;

    map.click(10, 20);
    EXPECT_EQ(events, (EventLog{"C.hitTest", "B.hitTest"}));
    events.clear();
    map.pointerDown(1, 1);
    map.pointerUp(1, 1);
    EXPECT_TRUE(map.drag(1, 1));
    EXPECT_EQ(events, (EventLog{"C.onPointerDown", "B.onPointerDown", "C.onPointerUp", "B.onPointerUp",
                                "C.onPointerDrag", "B.onPointerDrag"}));
    events.clear();
    // With no taker the walk reaches the bottom layer, and the false result tells the caller that
    // the drag is still free to use.
    b.takesPointer = false;
    EXPECT_FALSE(map.drag(1, 1));
    EXPECT_EQ(events, (EventLog{"C.onPointerDrag", "B.onPointerDrag", "A.onPointerDrag"}));
    events.clear();
    map.notifyClickBlocked();  // every layer, no early stop
    EXPECT_EQ(events, (EventLog{"C.hook", "B.hook", "A.hook"}));
}

TEST_F(MapViewTest, ZoomAndMoveReachScreenTilesAndLayersInListOrder) {
    Map map(&screen, {});
    add(map, "A");
    add(map, "B");
    map.setZoom(7.5);
    EXPECT_EQ(events, (EventLog{"A.setZoom", "B.setZoom"}));
    // A zoom alone does not mark the map as moved, although the screen is told onMapMoved in both
    // cases; only moveStarted sets the flag.
    EXPECT_FALSE(map.isMoved());
    EXPECT_EQ(screen.calls(), std::vector<std::string>{"onMapMoved"});
    events.clear();
    screen.clear();
    map.moveStarted();
    EXPECT_EQ(events, (EventLog{"A.onMoveStart", "B.onMoveStart"}));
    EXPECT_TRUE(map.isMoved());
    EXPECT_EQ(screen.calls(), std::vector<std::string>{"onMapMoved"});
    events.clear();
    map.setFlightLevel(240);
    map.clearLayers();
    EXPECT_EQ(events, (EventLog{"A.setIntSetting(240)", "B.setIntSetting(240)", "A.clear", "B.clear"}));
    map.deleteLayers();
    EXPECT_TRUE(map.getLayers().empty());
}

TEST_F(MapViewTest, TheFrameServesResizeThenDeclutterThenMoveThenDraws) {
    RecordingDeclutterIndex first("A", events);
    RecordingDeclutterIndex second("B", events);
    Map map(&screen, {&first, &second});
    RecordingLayer& one = add(map, "one");
    add(map, "two");
    centreOn(50.0, 8.0);
    map.moveStarted();
    // moveStarted has logged its own onMoveStart entries, which are no part of the frame under
    // test.
    events.clear();

    map.draw(1000, 500, 20.0, 0.05);
    // The resize comes first so that layers have their new viewport before anything is placed, and
    // the indexes update before onMapMoved and draw. The invalidate entries list left, right, top
    // and bottom.
    EXPECT_EQ(events, (EventLog{"one.invalidate(0, 1000, 500, 0)", "two.invalidate(0, 1000, 500, 0)", "A.update",
                                "B.update", "one.onMapMoved", "two.onMapMoved", "one.draw", "two.draw"}));
    expectBox(first.lastVisible, 45.0, -2.0, 55.0, 18.0);
    expectBox(one.lastVisible, 45.0, -2.0, 55.0, 18.0);
    EXPECT_EQ(one.lastViewport.right, 1000);
    EXPECT_EQ(one.lastViewport.top, 500);

    events.clear();
    map.draw(1000, 500, 20.0, 0.05);  // a still frame only draws
    EXPECT_EQ(events, (EventLog{"one.draw", "two.draw"}));

    events.clear();
    // Stale decluttering reruns the indexes without onMapMoved, so layers need not treat such a
    // frame as a move.
    map.markDeclutterStale();  // a zoom step within a whole level
    map.draw(1000, 500, 20.0, 0.05);
    EXPECT_EQ(events, (EventLog{"A.update", "B.update", "one.draw", "two.draw"}));
}

TEST_F(MapViewTest, LayersDrawIntoTheMapWindowWhoseSizeMayDifferFromTheView) {
    Map map(&screen, {});
    RecordingLayer& layer = add(map, "L");
    screen.setMapWindow(0, 0, 640, 480);
    // The view size passed here serves the visible box, whereas the layers' viewport comes from
    // the screen's map window: 640 by 480, not 320 by 240.
    map.draw(320, 240, 20.0, 0.05);
    EXPECT_EQ(events.front(), "L.invalidate(0, 640, 480, 0)");
    EXPECT_EQ(layer.lastViewport.left, 0);
    EXPECT_EQ(layer.lastViewport.right, 640);
    EXPECT_EQ(layer.lastViewport.bottom, 0);
    EXPECT_EQ(layer.lastViewport.top, 480);
}

TEST_F(MapViewTest, TheProjectionCentreMovesOnlyBeyondATenThousandthOfADegree) {
    Map map(&screen, {});
    // Both offsets stay below 0.0001, so the old centre is kept; in the second call the longitude
    // alone exceeds it, which is enough to move the centre.
    map.setProjectionCenter(LatLon(0.00009, -0.00009));
    EXPECT_EQ(map.getProjection().getCenter(), LatLon(0.0, 0.0));
    map.setProjectionCenter(LatLon(0.0, 0.0002));
    EXPECT_EQ(map.getProjection().getCenter(), LatLon(0.0, 0.0002));
}

TEST_F(MapViewTest, TheManagerBuildsItsStackWithTheBuilderAndAnswersToTheAirportLists) {
    MapManager& map = makeMap();
    EXPECT_EQ(MapManager::getInstance(), &map);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(map.getMap().getLayers().size(), 1u);
    EXPECT_EQ(events.front(), "L.setIntSetting(360)");  // every layer learns the flight level
    ASSERT_EQ(airportLists.observers.size(), 1u);
    EXPECT_EQ(airportLists.observers[0], &map);

    // A second map fails and leaves the first one as it was.
    MapCollaborators second;
    second.airportLists = &airportLists;
    // The inner handler checks the message and rethrows, since EXPECT_THROW itself looks only at
    // the type. The failed constructor must not have registered as an observer or replaced the
    // view, because its destructor will not run to undo that.
    EXPECT_THROW(
        {
            try {
                MapManager other(second);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Multiple instances of MapManager");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(MapManager::getInstance(), &map);
    EXPECT_EQ(airportLists.observers.size(), 1u);
    EXPECT_EQ(MapViewState::instance().getView(), &map.getMap());

    // Destruction withdraws the instance, the observer and the view, all of which are raw pointers
    // that would dangle otherwise. The reference map is dead from here on and serves only for the
    // checks above.
    manager.reset();
    EXPECT_EQ(MapManager::getInstance(), nullptr);
    EXPECT_TRUE(airportLists.observers.empty());
    EXPECT_EQ(MapViewState::instance().getView(), nullptr);
}

TEST_F(MapViewTest, AMapWithoutCollaboratorsKeepsItsViewAndCopiesTheRoute) {
    MapManager map;
    // The rows over weather products and the main view are left out; those over the map's own
    // declutter indexes are built and ask their absent collaborators for nothing.
    for (const char* absent : {"Radar_Patches", "Tile coverage top/texts", "Wind_Symbols", "Nowcast", "Ownship"}) {
        EXPECT_EQ(map.findLayer(absent), nullptr) << absent;
    }
    for (const char* built : {"Terrain", "Shapefiles", "AirportsLevel1", "Pireps", "FlightPlan", "LayerAirplanes",
                              "Selected NavPoint", "Animation mark"}) {
        EXPECT_NE(map.findLayer(built), nullptr) << built;
    }
    map.resize();  // no map window: nothing to take
    EXPECT_EQ(MapManager::getScreenWidth(), 100);
    TFlightPlanElements plan;
    // The three waypoints share the default position and still make three route points: the
    // positionValid flag decides, not the coordinates, and equal positions are not merged.
    plan.waypoints.resize(3);
    for (FlightPlanWaypoint& waypoint : plan.waypoints) {
        waypoint.geometry.positionValid = true;
    }
    map.setFlightPlan(plan);
    EXPECT_TRUE(map.hasRoute());
    EXPECT_EQ(map.getRoutePoints().size(), 3u);
    EXPECT_TRUE(map.getMap().isMoved());
}

TEST_F(MapViewTest, AWaypointWithoutAPositionIsNeitherDrawnNorJoinedNorBoxed) {
    MapManager map;
    const auto waypoint = [](const std::string& ident, const LatLon& position, bool known) {
        FlightPlanWaypoint w;
        w.identifier = ident;
        w.geometry.position = position;
        w.geometry.positionValid = known;
        return w;
    };
    // A departure the reader found no coordinates for stays at 0N 0E, marked unknown.
    TFlightPlanElements plan;
    plan.waypoints = {waypoint("EGLL", LatLon(), false), waypoint("DVR", LatLon(51.16, 1.36), true),
                      waypoint("KOK", LatLon(51.09, 2.65), true), waypoint("EBBR", LatLon(50.9, 4.48), true)};
    map.setFlightPlan(plan);
    EXPECT_EQ(map.getRoutePoints().size(), 3u);
    EXPECT_EQ(map.getRoutePoints().front().waypoint.identifier, "DVR");
    // Had the unknown departure counted, the south and west edges would lie at 0 and a zoom to the
    // route would show half a continent too much.
    const LatLonBox box = map.routeBoundingBox();
    EXPECT_GT(box.south, 50.0);
    EXPECT_GT(box.west, 1.0);

    auto* layer = dynamic_cast<LayerFlightPlan*>(map.findLayer("FlightPlan"));
    ASSERT_NE(layer, nullptr);
    for (const LatLon& item : layer->getItemPositions()) {
        EXPECT_GT(item.latitude, 50.0);
    }
    FlightPlanRenderer& renderer = layer->getRenderer();
    // A clip box of the whole world keeps every leg, so the vertices below stand for the full
    // route.
    renderer.setClipBoxes(LatLonBox(-90.0, -180.0, 90.0, 180.0), {}, {});
    renderer.prepare();
    const std::vector<float> vertices = renderer.copyVertices();
    // An empty list would leave southmost at 90 and let the last check pass without testing
    // anything.
    ASSERT_FALSE(vertices.empty());
    float southmost = 90.0f;
    // Vertices are longitude and latitude in turn, so the latitudes sit at the odd indexes.
    for (std::size_t i = 1; i < vertices.size(); i += 2) {
        southmost = std::min(southmost, vertices[i]);
    }
    EXPECT_GT(southmost, 50.0f);

    // What remains is the unknown departure and one known point, and a single point makes no
    // route.
    plan.waypoints.resize(2);
    map.setFlightPlan(plan);
    EXPECT_FALSE(map.hasRoute());
}

}  // namespace
