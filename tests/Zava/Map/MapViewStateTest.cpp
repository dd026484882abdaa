/*
 * Checks the view that the whole map shares: size, zoom, scale and centre in the MapViewState
 * singleton, read through static functions of MapManager. The scale is degrees per pixel, the
 * miles across the screen at a zoom divided by 60 and by the width, so a resize or a zoom changes
 * it and with it every conversion between positions and pixels. A centre set through the manager
 * waits for the next update, while pans and zooms at a point act at once; tests that need a centre
 * immediately write it into the state.
 */
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class MapViewStateTest : public kivtest::MapFixture {
protected:
    // Counts exact matches only, so an entry logged with arguments has to be passed with them. The
    // prefix is the name of the fixture's layer.
    int layerEvents(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), "L." + event));
    }
};

// The static reads must work with no manager at all. The scale is 0 until a size and a zoom have
// set it, so pixel conversions are of no use before that.
TEST_F(MapViewStateTest, StartValuesBeforeAnyMap) {
    const MapViewState& state = MapViewState::instance();
    EXPECT_EQ(MapManager::getCenterRef(), LatLon(0, 0));
    EXPECT_EQ(MapManager::getZoom(), 6.0);
    EXPECT_EQ(MapManager::getScreenWidth(), 100);
    EXPECT_EQ(MapManager::getScreenHeight(), 100);
    EXPECT_EQ(state.getHalfWidth(), 0.0);
    EXPECT_EQ(MapManager::getScale(), 0.0);
    EXPECT_EQ(MapManager::getInstance(), nullptr);
}

TEST_F(MapViewStateTest, ResizeTakesTheMapWindowWithWholeNumberHalves) {
    MapManager& map = makeMap(1001, 501);
    const MapViewState& state = MapViewState::instance();
    EXPECT_EQ(MapManager::getScreenWidth(), 1001);
    EXPECT_EQ(MapManager::getScreenHeight(), 501);
    // 1001 / 2 is cut to 500, not 500.5, so the centre of an odd-sized view lies on a whole pixel.
    EXPECT_EQ(state.getHalfWidth(), 500.0);
    EXPECT_EQ(state.getHalfHeight(), 250.0);
    EXPECT_DOUBLE_EQ(MapManager::getScale(), DrawManager::getMilesPerScreenWidth(6) / 60.0 / 1001);
    EXPECT_NEAR(MapManager::getDegreesPerPixel(), MapManager::getScale(), 1e-12);
    EXPECT_TRUE(map.getMap().isMoved());
    EXPECT_TRUE(map.getMap().isResizePending());

    // The height of 300 is not taken either: one empty side rejects the whole window. A width of 0
    // would otherwise end up as the divisor of the scale.
    screen.setMapWindow(0, 0, 0, 300);  // a collapsed window keeps the view
    map.resize();
    EXPECT_EQ(MapManager::getScreenWidth(), 1001);
    EXPECT_EQ(MapManager::getScreenHeight(), 501);
}

TEST_F(MapViewStateTest, SetZoomClampsAndReachesTheLayersOnlyOnAChange) {
    struct Case {
        double start;
        double requested;
        double stored;
        int layerZooms;
    };
    for (const Case c :
         {Case{6, 12.7, 12, 1}, Case{6, -1, 0, 1}, Case{6, 6, 6, 0}, Case{3.5, 3.5, 3.5, 0}, Case{6, 7.25, 7.25, 1}}) {
        MapManager& map = makeMap();
        map.setZoom(c.start);
        // The step to the start zoom may itself reach the layer, so its entries are dropped before
        // the call that is counted.
        events.clear();
        map.setZoom(c.requested);
        EXPECT_EQ(MapManager::getZoom(), c.stored) << c.requested;
        EXPECT_EQ(layerEvents("setZoom"), c.layerZooms) << c.requested;
        // The scale must follow the clamped value: a request for 12.7 is stored as 12 and uses the
        // width of zoom 12.
        EXPECT_DOUBLE_EQ(MapManager::getScale(), DrawManager::getMilesPerScreenWidth(c.stored) / 60.0 / 1000)
            << c.requested;
        // Only one MapManager may exist at a time, so this one has to go before the next round
        // builds its own.
        manager.reset();
    }
}

TEST_F(MapViewStateTest, OnlyAChangeOfTheWholeZoomInvalidatesTheView) {
    struct Case {
        double from;
        double to;
        bool invalidated;
    };
    // The second case shows that the level changes slightly below the whole number: 6.98 still
    // counts as 6 and 6.995 already as 7. Going down from 7.5 to 6.9 also crosses it, while 6.2 to
    // 6.9 stays within level 6.
    for (const Case c : {Case{6.2, 6.9, false}, Case{6.98, 6.995, true}, Case{7.5, 6.9, true}, Case{4.0, 4.5, false}}) {
        MapManager& map = makeMap();
        map.setZoom(c.from);
        // Building the map leaves it marked as moved; a drawn frame clears the mark, so that what
        // is read below comes from the second zoom alone.
        drawMapFrame();
        ASSERT_FALSE(map.getMap().isMoved());
        map.setZoom(c.to);
        EXPECT_EQ(map.getMap().isMoved(), c.invalidated) << c.from << " -> " << c.to;
        // Symbols rebuilt for the new zoom are decluttered again either way.
        EXPECT_TRUE(map.getMap().isDeclutterStale() || map.getMap().isMoved()) << c.from << " -> " << c.to;
        manager.reset();
    }
}

TEST_F(MapViewStateTest, ZoomAtPointKeepsThePositionUnderThePixel) {
    MapManager& map = makeMap();
    map.setCenter(10.0, 8.5);
    // Applies the waiting centre by hand, as no update runs in this test.
    MapViewState::instance().setCenter(map.getPendingCenter());
    struct Case {
        double zoom;
        double x;
        double y;
    };
    // The cases run on one map, each starting from the zoom and centre the last one left. The
    // pixel 500, 250 is the middle of the view, where the centre need not shift, and even there
    // one move is reported.
    for (const Case c :
         {Case{8, 100, 400}, Case{11.5, 900, 20}, Case{2, 500, 250}, Case{0, 400, 200}, Case{12, 999, 499}}) {
        double latitude = 0.0;
        double longitude = 0.0;
        MapManager::screenToLatLon(c.x, c.y, latitude, longitude);
        events.clear();
        map.zoomAtPoint(c.zoom, c.x, c.y);
        double after = 0.0;
        double afterLongitude = 0.0;
        MapManager::screenToLatLon(c.x, c.y, after, afterLongitude);
        EXPECT_NEAR(after, latitude, 1e-9) << c.zoom;
        EXPECT_NEAR(afterLongitude, longitude, 1e-9) << c.zoom;
        EXPECT_EQ(MapManager::getZoom(), c.zoom);
        EXPECT_EQ(layerEvents("onMoveStart"), 1) << c.zoom;  // the pan behind the zoom moves the view
    }
}

TEST_F(MapViewStateTest, PanByMovesTheContentByThePixels) {
    makeMap();
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(10.0, 20.0, x, y);
    screen.clear();
    manager->panBy(-40.0, 25.0);
    double movedX = 0.0;
    double movedY = 0.0;
    MapManager::latLonToScreen(10.0, 20.0, movedX, movedY);
    EXPECT_NEAR(movedX, x - 40.0, 1e-9);
    // Rows count upwards, so a positive second argument moves the content up and the centre south.
    EXPECT_NEAR(movedY, y + 25.0, 1e-9);
    EXPECT_TRUE(manager->getMap().isMoved());
    EXPECT_EQ(screen.count("onMapMoved"), 1);
}

TEST_F(MapViewStateTest, PanAcrossTheAntimeridianWrapsTheCentre) {
    makeMap();
    MapViewState::instance().setCenter(LatLon(0.0, 179.0));
    // Two degrees in pixels are 2 / scale. The centre goes from 179 to 181, which must be stored
    // as -179 to stay in range.
    manager->panBy(-2.0 / MapManager::getScale(), 0.0);  // content left: the view goes east
    EXPECT_NEAR(MapManager::getCenterRef().longitude, -179.0, 1e-9);
}

TEST_F(MapViewStateTest, ConversionsAreInverseOverPositionsAndZooms) {
    MapManager& map = makeMap();
    // A centre near the antimeridian puts -175 only 15 degrees to the east, so the way back must
    // return -175 and not 185. Most positions lie off the screen, and the conversions must hold
    // there too.
    MapViewState::instance().setCenter(LatLon(-20.0, 170.0));
    for (const double zoom : {0.0, 3.5, 6.0, 9.25, 12.0}) {
        map.setZoom(zoom);
        for (double latitude = -80.0; latitude <= 80.0; latitude += 20.0) {
            for (double longitude = -175.0; longitude <= 180.0; longitude += 35.0) {
                double x = 0.0;
                double y = 0.0;
                MapManager::latLonToScreen(latitude, longitude, x, y);
                double backLatitude = 0.0;
                double backLongitude = 0.0;
                MapManager::screenToLatLon(x, y, backLatitude, backLongitude);
                EXPECT_NEAR(backLatitude, latitude, 1e-9) << zoom;
                EXPECT_NEAR(backLongitude, longitude, 1e-9) << zoom;
            }
        }
    }
}

TEST_F(MapViewStateTest, APositionFarEastOfTheCentreIsShownTheShortWayWest) {
    makeMap();
    MapViewState::instance().setCenter(LatLon(0.0, -30.0));
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(0.0, 160.0, x, y);  // 190 degrees east
    double westX = 0.0;
    double westY = 0.0;
    MapManager::latLonToScreen(0.0, -200.0, westX, westY);  // 170 degrees west
    EXPECT_NEAR(x, westX, 1e-9);
    // 360 - 190 = 170, so the position lands 170 degrees left of the middle column 500, far
    // outside the screen but on the nearer side.
    EXPECT_NEAR(x, 500.0 - 170.0 / MapManager::getScale(), 1e-9);
}

TEST_F(MapViewStateTest, MaxZoomConversionsUseTheScaleOfZoomTwelve) {
    makeMap();
    MapViewState::instance().setCenter(LatLon(10.0, 20.0));
    // The map itself stays at zoom 6; these conversions keep its centre and size but take the
    // scale of zoom 12, so their pixels must not be mixed with those of latLonToScreen.
    const double scale12 = DrawManager::getMilesPerScreenWidth(12) / 60.0 / 1000;
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreenAtMaxZoom(10.5, 21.0, x, y);
    // One degree east and half a degree north of the centre become offsets to the right and
    // upwards from 500, 250.
    EXPECT_NEAR(x, 500.0 + 1.0 / scale12, 1e-9);
    EXPECT_NEAR(y, 250.0 + 0.5 / scale12, 1e-9);
    double latitude = 0.0;
    double longitude = 0.0;
    MapManager::screenToLatLonAtMaxZoom(x, y, latitude, longitude);
    EXPECT_NEAR(latitude, 10.5, 1e-9);
    EXPECT_NEAR(longitude, 21.0, 1e-9);
}

TEST_F(MapViewStateTest, DegreesPerPixelAreCachedUntilTheZoomChangesOrAResize) {
    MapManager& map = makeMap();
    const double atSix = MapManager::getDegreesPerPixel();
    EXPECT_NEAR(atSix, DrawManager::getMilesPerScreenWidth(6) / 60.0 / 1000, 1e-12);
    screen.setMapWindow(0, 0, 500, 500);
    MapViewState::instance().setSize(500, 500);  // no resize yet: the cache stands
    // Now the scale has doubled, as the same degrees spread over half the pixels, but
    // getDegreesPerPixel goes on giving the old value. Only resize or a change of zoom makes it
    // work the value out again.
    MapViewState::instance().setScale(MapViewState::instance().scaleAt(6));
    EXPECT_EQ(MapManager::getDegreesPerPixel(), atSix);
    map.resize();
    EXPECT_NEAR(MapManager::getDegreesPerPixel(), 2 * atSix, 1e-12);
    map.setZoom(12);
    EXPECT_NEAR(MapManager::getDegreesPerPixel(), DrawManager::getMilesPerScreenWidth(12) / 60.0 / 500, 1e-12);
}

TEST_F(MapViewStateTest, ACentreWaitsNormalisedForTheUpdateAndAMoveAddsAtOnce) {
    MapManager& map = makeMap();
    map.setCenter(95.0, 190.0);
    EXPECT_TRUE(map.hasPendingCenter());
    // Latitude is cut off at the pole, 95 to 90, while longitude goes round, 190 - 360 = -170.
    EXPECT_EQ(map.getPendingCenter(), LatLon(90.0, -170.0));
    EXPECT_EQ(MapManager::getCenterRef(), LatLon(0.0, 0.0));

    MapManager::moveCenterBy(LatLon(100.0, 200.0));  // not normalised
    double longitude = 0.0;
    double latitude = 0.0;
    // getCenter takes the longitude first, unlike the other calls here; swapped arguments would
    // compile without a word.
    MapManager::getCenter(longitude, latitude);
    EXPECT_EQ(latitude, 100.0);
    EXPECT_EQ(longitude, 200.0);
}

TEST_F(MapViewStateTest, ZoomToBoxFindsTheLargestZoomThatFits) {
    MapManager& map = makeMap();
    struct Case {
        LatLonBox box;
        double zoom;
        double centreLongitude;
    };
    // 1000 x 500 pixels of a 339 mm display: zoom 6 spans 22.2 x 11.1 degrees, zoom 7 16.7 x 8.3.
    for (const Case& c : {Case{LatLonBox(0, 0, 1, 1), 12, 0.5}, Case{LatLonBox(40, 0, 50, 10), 6, 5},
                          Case{LatLonBox(40, 0, 48, 10), 7, 5}, Case{LatLonBox(-5, 170, 5, -170), 6, -180},
                          Case{LatLonBox(-10, -190, 10, 190), 0, 0}, Case{LatLonBox(-89, -179, 89, 179), 0, 0}}) {
        // Starts outside the valid range, so that an output left unwritten fails the comparison.
        double zoom = -1.0;
        LatLon centre;
        map.zoomToBox(c.box, zoom, centre);
        EXPECT_EQ(zoom, c.zoom) << c.box.west << ".." << c.box.east;
        EXPECT_NEAR(centre.longitude, c.centreLongitude, 1e-12) << c.box.west << ".." << c.box.east;
        EXPECT_NEAR(centre.latitude, (c.box.south + c.box.north) / 2, 1e-12);
    }
    // zoomToBox only reports its result through the arguments; the caller has to apply zoom and
    // centre itself.
    EXPECT_EQ(MapManager::getZoom(), 6.0);  // nothing on the map changed
}

TEST_F(MapViewStateTest, TheViewStateIsTheMapProjectionOfTheSymbolsWhileTheMapExists) {
    makeMap(800, 600);
    MapViewState& state = MapViewState::instance();
    EXPECT_EQ(&Zava::mapProjection(), &state);
    MapViewState::instance().setCenter(LatLon(5.0, 5.0));
    double x = 0.0;
    double y = 0.0;
    Zava::mapProjection().latLonToScreen(6.0, 7.0, x, y);
    double expectedX = 0.0;
    double expectedY = 0.0;
    MapManager::latLonToScreen(6.0, 7.0, expectedX, expectedY);
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
    EXPECT_EQ(Zava::mapProjection().getScreenHeight(), 600);
    EXPECT_EQ(Zava::mapProjection().getDegreesPerPixel(), MapManager::getScale());
    // The names cross here: the projection's getDegreesPerPixel matches the current scale, while
    // getDegreesPerScreenWidth(false) matches the manager's cached degrees per pixel and is no
    // width of the whole screen.
    EXPECT_EQ(Zava::mapProjection().getDegreesPerScreenWidth(false), MapManager::getDegreesPerPixel());
    manager.reset();
    // The state object lives on after the manager, so different addresses show that it is no
    // longer registered as the projection and symbols have been given another one.
    EXPECT_NE(&Zava::mapProjection(), &state);
}

}  // namespace
