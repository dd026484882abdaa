/*
 * Checks MapManager as a whole: how product switches and layer commands turn named layers on and
 * off, and how reload flags wait for an update. It also covers the route box, the time bar,
 * pointer input and drawing. MapManagerTest builds a manager over StateLayer objects that only
 * count calls, so a test acts on the manager, runs update and then reads the counters, the reload
 * flags or the calls recorded by the fake screen and delegate. Only one manager may exist at a
 * time and the product flags are static, so a test that builds several must reset its fixture
 * between them.
 */
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapProductTable.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/exceptions/LoggedException.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace mapmanagertest {
namespace {

/// A layer that counts what the manager asks of it.
class StateLayer : public Layer {
public:
    explicit StateLayer(const std::string& name) : Layer(name) {}
    void reloadData() override { ++reloads; }
    void clear() override { ++clears; }
    void onMapMoved() override { ++moves; }
    void draw(const LatLonBox&, const MapViewport&) override { ++draws; }
    void hook() override { ++hooks; }
    // Counts the question even when the layer refuses the click. Returning true stops the manager
    // from asking the layers below, so the hit counters show how far a click travelled.
    bool hitTest(double, double) override {
        ++hits;
        return takesClick;
    }

    int reloads = 0;
    int clears = 0;
    int moves = 0;
    int draws = 0;
    int hooks = 0;
    int hits = 0;
    bool takesClick = false;
};

/// A map screen whose forecast slider has intervals and remembers which have data.
class TimeBarScreen : public kivtest::RecordingMapScreen {
public:
    int getForecastIntervalCount() const override { return static_cast<int>(times.size()); }
    std::int64_t getForecastIntervalTime(int index) const override {
        // Uses at, so an index outside the slider's intervals throws instead of reading past the
        // end.
        return times.at(static_cast<std::size_t>(index));
    }
    void setForecastIntervalValid(int index, bool valid) override {
        // The base call keeps the recorded call list complete, and the map then holds the latest
        // answer for each interval. Clearing the recorded calls leaves that map as it is.
        RecordingMapScreen::setForecastIntervalValid(index, valid);
        validity[index] = valid;
    }

    std::vector<std::int64_t> times;
    std::map<int, bool> validity;
};

// Every layer the manager switches by name.
const std::vector<std::string> STACK = {
    "Tile coverage fake Radar", "Tile coverage bottom", "RadarCoverage", "ConRad_Radar_Coverage",
    "Satellite_Patches", "Icing_Patches", "Turbulence_Patches", "CbTops_Patches", "Radar_Patches", "Lightning",
    "ConRad_Turbulence_Patches", "ConRad_Radar_Patches", "ConRad_Icon_Patches", "Wind_Symbols", "Nowcast",
    "Conrad_HailLightning", "Tile coverage top/texts", "LatLonGrid", "Legend", "WaypointsLevel2", "WaypointsLevel1",
    "NavaidsLevel3", "NavaidsLevel2", "NavaidsLevel1", "AirportsLevel5", "AirportsLevel4", "AirportsLevel3",
    "AirportsLevel2", "AirportsLevel1", "Pireps", "Sigmets", "ConRad Radar Flights", "Text products multiple",
    "Favorite airports", "FlightPlan", "LayerAirplanes", "Selected NavPoint", "Ownship", "Animation mark"};

class MapManagerTest : public kivtest::MapFixture {
protected:
    // Without a screen argument the fixture's own screen is used, while a null weather manager is
    // passed on as null. The map window is set before the manager exists, so the resize at the end
    // already finds 400 by 200 pixels. A manager that is still alive must be reset before another
    // call, because the new one is constructed before the old one is replaced.
    MapManager& makeStack(kivtest::RecordingMapScreen* mapScreen = nullptr, IWxDataManager* weather = nullptr) {
        mapScreen = mapScreen != nullptr ? mapScreen : &screen;
        mapScreen->setMapWindow(0, 0, 400, 200);
        MapCollaborators collaborators;
        collaborators.screen = mapScreen;
        collaborators.weather = weather;
        collaborators.airportLists = &airportLists;
        collaborators.buildLayers = [this](MapManager& map) {
            ++builds;
            for (const std::string& name : STACK) {
                // The map owns the layer and the fixture keeps only a plain pointer to count
                // through. The cast holds because the object was created as a StateLayer in the
                // same expression.
                layers[name] = static_cast<StateLayer*>(&map.getMap().addLayer(std::make_unique<StateLayer>(name)));
            }
        };
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        return *manager;
    }

    // Looking up with at makes a misspelt layer name throw, where operator[] would insert a null
    // pointer and then follow it.
    bool visible(const std::string& name) { return layers.at(name)->isVisible(); }
    int reloads(const std::string& name) { return layers.at(name)->reloads; }
    void resetReloads() {
        for (auto& [name, layer] : layers) {
            layer->reloads = 0;
        }
    }
    /// Two updates: the first one arms the full reload, the second serves it.
    void initialise() {
        manager->update(0.05);
        manager->update(0.05);
        // Drops the counts of the full reload, so that a test sees only the reloads it causes
        // itself.
        resetReloads();
    }
    // Turns bare points into a flight plan by marking each waypoint's position as valid. Handing
    // over a plan with two points reloads the FlightPlan layer at once, so a test that counts
    // later reloads must allow for that one.
    void setRoute(std::vector<LatLon> points) {
        TFlightPlanElements plan;
        for (const LatLon& point : points) {
            FlightPlanWaypoint waypoint;
            waypoint.geometry.position = point;
            waypoint.geometry.positionValid = true;
            plan.waypoints.push_back(waypoint);
        }
        manager->setFlightPlan(plan);
    }

    // These pointers dangle once the manager is reset, so the map is cleared together with it.
    std::map<std::string, StateLayer*> layers;
    int builds = 0;
};

// One row of the switch test. Products are applied first, in the order listed, and then the
// commands. A layer left out of both name lists is not checked.
struct SwitchCase {
    const char* label;
    // A list of pairs and not a map, because the same id may occur twice: the row for radar and
    // ConRad off switches 0 and 3 on and then off again to see that the shared coverage layers go
    // too.
    std::vector<std::pair<unsigned, bool>> products;
    std::vector<unsigned> commands;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

// Covers layers that depend on more than one switch. With SIGMETs and PIREPs both on, the combined
// text layer replaces the two single ones, and switching PIREPs off brings Sigmets back. Likewise
// commands 0 and 1 hide the airports, unless airport weather is on.
TEST_F(MapManagerTest, ProductSwitchesAndCommandsShowTheirLayers) {
    const std::vector<SwitchCase> cases = {
        {"radar alone", {{0, true}}, {}, {"Tile coverage fake Radar", "Radar_Patches", "RadarCoverage"}, {}},
        {"ConRad alone",
         {{3, true}},
         {},
         {"Tile coverage fake Radar", "ConRad_Radar_Patches", "ConRad_Radar_Coverage", "ConRad Radar Flights",
          "Conrad_HailLightning", "Tile coverage bottom", "Tile coverage top/texts"},
         {"ConRad_Turbulence_Patches", "ConRad_Icon_Patches"}},
        {"radar and ConRad off", {{0, true}, {3, true}, {0, false}, {3, false}}, {},
         {}, {"Tile coverage fake Radar", "Tile coverage bottom", "Tile coverage top/texts"}},
        {"icing only", {{9, true}}, {}, {"Icing_Patches", "Tile coverage bottom"}, {"Tile coverage fake Radar"}},
        {"SIGMETs and PIREPs", {{4, true}, {10, true}}, {}, {"Text products multiple"}, {"Sigmets", "Pireps"}},
        {"PIREPs off again", {{4, true}, {10, true}, {10, false}}, {}, {"Sigmets"},
         {"Pireps", "Text products multiple"}},
        {"airports hidden with airport weather on", {{5, true}}, {0, 1},
         {"AirportsLevel1", "AirportsLevel3", "AirportsLevel5"}, {}},
        {"airports hidden", {}, {0, 1}, {}, {"AirportsLevel1", "AirportsLevel5"}},
        {"navaids", {}, {2, 5}, {"NavaidsLevel1", "NavaidsLevel3"}, {"WaypointsLevel1", "WaypointsLevel2"}},
        {"grid, ownship and aircraft", {}, {16, 12, 14}, {"LatLonGrid", "Ownship", "LayerAirplanes"}, {}},
        {"text products with no weather on", {{4, true}}, {}, {"Sigmets"}, {"Tile coverage bottom"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from a new manager, so no switch from the row before can influence it.
        makeStack();
        for (const auto& [id, isOn] : c.products) {
            manager->setProductState(id, isOn);
        }
        for (const unsigned command : c.commands) {
            manager->setLayerState(command);
        }
        for (const std::string& name : c.shown) {
            EXPECT_TRUE(visible(name)) << name;
        }
        for (const std::string& name : c.hidden) {
            EXPECT_FALSE(visible(name)) << name;
        }
        // The manager goes first because the next makeStack would throw while it is alive. The
        // product flags are static and outlive it, so they need a reset of their own.
        manager.reset();
        ProductFlags::reset();
        layers.clear();
    }
}

TEST_F(MapManagerTest, ProductStateIsKeptForTwelveProductsAndSwitchesTheCombinedFlag) {
    makeStack();
    // Runs two ids past the last product. Ids 0 to 11 are kept, while 12 and 13 must be accepted
    // without an exception and still read as off.
    for (unsigned id = 0; id < 14; ++id) {
        manager->setProductState(id, true);
    }
    for (unsigned id = 0; id < 12; ++id) {
        EXPECT_TRUE(manager->GetProductState(id)) << id;
    }
    EXPECT_FALSE(manager->GetProductState(12));
    EXPECT_FALSE(manager->GetProductState(13));
    EXPECT_FALSE(manager->GetProductState(99));
    // SIGMETs and PIREPs were both switched on by the loop, and that pair is what raises the
    // combined group.
    EXPECT_TRUE(ProductFlags::getGroup(GROUP_COMBINED));
    IMapProductControl& control = *manager;  // the dispatcher's profile handling switches through this
    control.setProductState(PRODUCT_WINDS, false);
    EXPECT_FALSE(control.GetProductState(PRODUCT_WINDS));
    EXPECT_FALSE(visible("Wind_Symbols"));
    manager->setProductState(99, true);  // logged, nothing else
    EXPECT_TRUE(manager->isStateDirty());

    LegendEnabledProducts legend;
    // Only satellite is switched off again, so the legend must drop that one entry and keep radar
    // and ConRad turbulence, which are still on from the loop.
    manager->setProductState(PRODUCT_SATELLITE, false);
    manager->getEnabledProducts(legend);
    EXPECT_TRUE(legend.enabled[LegendEnabledProducts::RADAR]);
    EXPECT_TRUE(legend.enabled[LegendEnabledProducts::CONRAD_TURB]);
    EXPECT_FALSE(legend.enabled[LegendEnabledProducts::SATELLITE]);
}

// Follows one flag through three updates. The first initialises the application mode and raises
// the flags without serving them, the second reloads each layer whose product is on, and the third
// finds nothing left to do.
TEST_F(MapManagerTest, TheFirstUpdateReloadsNothingAndTheSecondServesEveryChangedLayerOnce) {
    makeStack();
    manager->setProductState(PRODUCT_RADAR, true);
    // Discards whatever the switch itself reloaded, so the counts below belong to the updates
    // alone.
    resetReloads();
    EXPECT_FALSE(manager->isInitialised());
    manager->update(0.05);
    EXPECT_TRUE(manager->isInitialised());
    EXPECT_EQ(reloads("Radar_Patches"), 0);
    EXPECT_EQ(delegate.count("initApplicationMode"), 1);
    manager->update(0.05);
    EXPECT_EQ(reloads("Radar_Patches"), 1);
    EXPECT_EQ(reloads("RadarCoverage"), 1);
    EXPECT_EQ(reloads("Favorite airports"), 1);
    EXPECT_EQ(reloads("Satellite_Patches"), 0);  // off: its flag waits
    EXPECT_FALSE(manager->getReloadFlags()[RELOAD_RADAR]);
    EXPECT_TRUE(manager->getReloadFlags()[RELOAD_SATELLITE]);
    EXPECT_TRUE(screen.count("setObservationsProductMask(32)") >= 1);
    manager->update(0.05);
    EXPECT_EQ(reloads("Radar_Patches"), 1);  // served once
    EXPECT_EQ(delegate.count("initApplicationMode"), 1);

    manager->setProductState(PRODUCT_SATELLITE, true);
    manager->update(0.05);
    EXPECT_EQ(reloads("Satellite_Patches"), 1);  // the waiting flag is served once its product is on
}

// A flag is cleared only when its layer has really been served. Airport weather marks two flags:
// the airports are reloaded at the next update once the product is on, while the flight plan's
// flag stays up until there is a route of at least two points.
TEST_F(MapManagerTest, ADataChangeMarksItsFlagsAndTheFlightPlanWaitsForARoute) {
    makeStack();
    initialise();
    screen.clear();
    manager->SetProductChange(PRODUCT_AIRPORT_WEATHER);
    EXPECT_TRUE(manager->getReloadFlags()[RELOAD_AIRPORTS]);
    EXPECT_TRUE(manager->getReloadFlags()[RELOAD_FLIGHT_PLAN]);
    // The data change passes the observation mask to the screen straight away, before any update.
    // It is 0 because no product is on yet, and the screen's record was cleared just before, so
    // exactly one call is expected.
    EXPECT_EQ(screen.count("setObservationsProductMask(0)"), 1);
    manager->setProductState(PRODUCT_AIRPORT_WEATHER, true);
    manager->update(0.05);
    EXPECT_EQ(reloads("AirportsLevel1"), 1);
    EXPECT_EQ(reloads("Selected NavPoint"), 1);
    EXPECT_EQ(reloads("FlightPlan"), 0);
    EXPECT_TRUE(manager->getReloadFlags()[RELOAD_FLIGHT_PLAN]);

    setRoute({LatLon(50.0, 8.0)});  // one point is no route
    // Clears the counts left by the airport update and by setting the one-point plan, so the zero
    // below can only come from the following update.
    resetReloads();
    manager->SetProductChange(PRODUCT_AIRPORT_WEATHER);
    manager->update(0.05);
    EXPECT_EQ(reloads("FlightPlan"), 0);

    setRoute({LatLon(50.0, 8.0), LatLon(51.0, 9.0)});
    EXPECT_EQ(reloads("FlightPlan"), 1);  // the new route itself
    manager->SetProductChange(PRODUCT_AIRPORT_WEATHER);
    manager->update(0.05);
    // One reload came from setting the route and one from the data change, which gives 2. The flag
    // that had waited since the first change is cleared by the same update.
    EXPECT_EQ(reloads("FlightPlan"), 2);
    EXPECT_FALSE(manager->getReloadFlags()[RELOAD_FLIGHT_PLAN]);
}

// Ids 12 to 14 throw before anything is changed, so the state stays clean. Id 15 is accepted and
// marks the state dirty, but raises no reload flag.
TEST_F(MapManagerTest, UnsupportedDataChangesThrowAndLaterIdsAreIgnored) {
    makeStack();
    initialise();
    for (unsigned id : {12u, 13u, 14u}) {
        try {
            manager->SetProductChange(id);
            // Reached only when no exception was thrown. The failure is recorded with its id and
            // the loop goes on to the next one.
            ADD_FAILURE() << id;
        } catch (const LoggedException& error) {
            EXPECT_STREQ(error.what(), "MapManager::SetProductChange: unsupported value");
        }
    }
    EXPECT_FALSE(manager->isStateDirty());
    // Taken by value, so it keeps the flags as they were before the call and can be compared
    // afterwards.
    const ReloadFlags before = manager->getReloadFlags();
    manager->SetProductChange(15);
    EXPECT_EQ(manager->getReloadFlags(), before);
    EXPECT_TRUE(manager->isStateDirty());
}

// Compares the product table with a written-out list, so a changed row must be changed here as
// well. Most products raise a single flag; SIGMETs and PIREPs also raise the combined one, and
// airport weather also raises the flight plan's.
TEST_F(MapManagerTest, EveryDataChangeSetsTheFlagsOfItsProduct) {
    const std::vector<std::pair<unsigned, std::vector<ReloadFlag>>> expected = {
        {0, {RELOAD_RADAR}},       {1, {RELOAD_SATELLITE}},  {2, {RELOAD_LIGHTNING}},
        {3, {RELOAD_CONRAD}},      {4, {RELOAD_SIGMETS, RELOAD_COMBINED}},
        {5, {RELOAD_AIRPORTS, RELOAD_FLIGHT_PLAN}},          {6, {RELOAD_WINDS}},
        {7, {RELOAD_CB_TOPS}},     {8, {RELOAD_TURBULENCE}}, {9, {RELOAD_ICING}},
        {10, {RELOAD_PIREPS, RELOAD_COMBINED}},              {11, {RELOAD_NOWCAST}}};
    for (const auto& [id, flags] : expected) {
        const ProductRow& row = MapProductTable::productRows()[id];
        // The table is indexed by product id, which only works while each row stands at the
        // position of its own id.
        ASSERT_EQ(row.id, id);
        // The counts must agree before the loop starts, since it reads as many entries of the row
        // as the expected list holds. The assertion ends the test on a mismatch.
        ASSERT_EQ(row.changeCount, flags.size()) << id;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            EXPECT_EQ(row.changes[i], flags[i]) << id;
        }
    }
}

// Pins the order in which reload flags are served, not just the set. A new flag or a moved row
// must be entered in this list at the same position.
TEST_F(MapManagerTest, TheTablesServeEveryFlagOnceInTheirOrder) {
    const std::vector<ReloadFlag> order = {
        RELOAD_SIGMETS,  RELOAD_PIREPS,    RELOAD_COMBINED,  RELOAD_NOWCAST,    RELOAD_FAVOURITES, RELOAD_FLIGHT_PLAN,
        RELOAD_AIRPORTS, RELOAD_SELECTED_POINT, RELOAD_NAVAIDS, RELOAD_WAYPOINTS, RELOAD_SATELLITE, RELOAD_RADAR,
        RELOAD_CONRAD,   RELOAD_LIGHTNING, RELOAD_CB_TOPS,   RELOAD_TURBULENCE, RELOAD_ICING,      RELOAD_WINDS};
    const auto rows = MapProductTable::reloadRows();
    ASSERT_EQ(rows.size(), order.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].flag, order[i]) << i;
    }
    std::vector<unsigned> commands;
    for (const GroupCommandRow& row : MapProductTable::commandRows()) {
        commands.push_back(row.command);
    }
    // Commands 10 and 11 have no row, which is why setLayerState(10) in the command test switches
    // nothing and is only logged.
    EXPECT_EQ(commands, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17}));

    const ReloadFlags first = MapProductTable::productReloads();
    // Not every flag belongs to a product. The first reload raises 15 of the 18 flags listed
    // above, and the selected point is one of those left out.
    EXPECT_EQ(std::count(first.begin(), first.end(), true), 15);
    EXPECT_FALSE(first[RELOAD_SELECTED_POINT]);
    // The kind of an airport list chooses which layers a change concerns. Kind 1 raises exactly
    // three flags, kind 3 raises at least airports, navaids and waypoints, and kind 5 raises none.
    const ReloadFlags kind1 = MapProductTable::airportListReloads(1);
    EXPECT_TRUE(kind1[RELOAD_TURBULENCE] && kind1[RELOAD_ICING] && kind1[RELOAD_WINDS]);
    EXPECT_EQ(std::count(kind1.begin(), kind1.end(), true), 3);
    const ReloadFlags kind3 = MapProductTable::airportListReloads(3);
    EXPECT_TRUE(kind3[RELOAD_AIRPORTS] && kind3[RELOAD_NAVAIDS] && kind3[RELOAD_WAYPOINTS]);
    const ReloadFlags kind5 = MapProductTable::airportListReloads(5);
    EXPECT_EQ(std::count(kind5.begin(), kind5.end(), true), 0);
}

// Goes through commands that do more than switch a layer. Command 2 sets a static group flag, 8
// lifts the pole clamp and shows the animation mark, 9 restores the clamp, and 7 hides the
// selected point and also clears its layer.
TEST_F(MapManagerTest, CommandsSwitchGroupFlagsPoleClampAndTheSelectedPoint) {
    makeStack();
    manager->setLayerState(2);
    EXPECT_TRUE(ProductFlags::getGroup(GROUP_NAVAIDS_SHOWN));
    manager->setLayerState(8);
    EXPECT_TRUE(manager->getMap().isPoleClampSuspended());
    EXPECT_TRUE(visible("Animation mark"));
    manager->setLayerState(9);
    EXPECT_FALSE(manager->getMap().isPoleClampSuspended());
    manager->selectNavPoint("EDDF", LatLon(50.0, 8.6), 0, true);
    EXPECT_TRUE(visible("Selected NavPoint"));
    EXPECT_EQ(manager->getSelectedNavPointName(), "EDDF");
    // Selecting a point shows its layer at once, but loading its data is left to a later update
    // through this flag.
    EXPECT_TRUE(manager->getReloadFlags()[RELOAD_SELECTED_POINT]);
    manager->setLayerState(7);
    EXPECT_FALSE(visible("Selected NavPoint"));
    EXPECT_EQ(layers.at("Selected NavPoint")->clears, 1);
    manager->setLayerState(10);  // logged; the coverage layers are still refreshed
    EXPECT_TRUE(manager->isStateDirty());
}

// The check for an existing manager must come before any side effect. If it came later, the failed
// constructor would leave layers built or an observer registered for an object that never came to
// life.
TEST_F(MapManagerTest, ASecondManagerFailsBeforeBuildingOrRegisteringAnything) {
    MapManager& first = makeStack();
    ASSERT_EQ(builds, 1);
    MapCollaborators second;
    // Uses the same airport lists as the first manager, so a registration by the second one would
    // show as two observers.
    second.airportLists = &airportLists;
    second.buildLayers = [this](MapManager&) { ++builds; };
    EXPECT_THROW(MapManager other(second), std::runtime_error);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(airportLists.observers.size(), 1u);
    EXPECT_EQ(MapManager::getInstance(), &first);
    EXPECT_EQ(first.getMap().getLayers().size(), STACK.size());
}

// Notifications may arrive on any thread, so they only leave a note for the manager. Flags, layers
// and the dirty state stay untouched until update takes the note over. Two changes before one
// update lead to a single reload of the favourites.
TEST_F(MapManagerTest, AFavouritesNotificationFromAnotherThreadWaitsForTheNextUpdate) {
    makeStack();
    initialise();
    ASSERT_EQ(airportLists.observers.size(), 1u);
    RelatedAirportsObserver* observer = airportLists.observers.front();
    std::thread notifier([observer] {
        observer->favoriteAirportAdded("EDDF");
        observer->favoriteAirportRemoved("EGLL");
        observer->favoriteAirportRefreshed("LFPG");  // ignored
    });
    // Joining first means that the callbacks have finished, so the unchanged state below is not
    // just a matter of timing.
    notifier.join();
    EXPECT_FALSE(manager->getReloadFlags()[RELOAD_FAVOURITES]);
    EXPECT_EQ(reloads("Tile coverage bottom"), 0);
    EXPECT_FALSE(manager->isStateDirty());
    EXPECT_EQ(reloads("Favorite airports"), 0);
    manager->update(0.05);  // takes the change over on the GUI thread and serves it
    EXPECT_EQ(reloads("Favorite airports"), 1);
    EXPECT_GE(reloads("Tile coverage bottom"), 1);
    EXPECT_FALSE(manager->getReloadFlags()[RELOAD_FAVOURITES]);
    manager->update(0.05);
    EXPECT_EQ(reloads("Favorite airports"), 1);
}

// Expected box of a route. West is greater than east when the box crosses the antimeridian, as in
// 179 to -179.
struct RouteCase {
    const char* label;
    std::vector<LatLon> points;
    double west;
    double east;
    double centreLongitude;
};

// The longitudes are followed leg by leg and not simply sorted. For 170, -170, -160, 175 the
// shorter way round at each leg gives 170, 190, 200, 175, so the box runs from 170 to 200. That is
// west 170, east -160 and centre 185, or -175. Sorting the raw values would give a box around the
// wrong side of the globe.
TEST_F(MapManagerTest, TheRouteBoxWalksAcrossTheAntimeridian) {
    const std::vector<RouteCase> cases = {
        {"179 E to 179 W", {LatLon(10.0, 179.0), LatLon(12.0, -179.0)}, 179.0, -179.0, 180.0},
        {"plain", {LatLon(50.0, 8.0), LatLon(52.0, 14.0), LatLon(51.0, 2.0)}, 2.0, 14.0, 8.0},
        {"across and back",
         {LatLon(0.0, 170.0), LatLon(0.0, -170.0), LatLon(0.0, -160.0), LatLon(0.0, 175.0)},
         170.0,
         -160.0,
         -175.0},
        {"westward across", {LatLon(0.0, -175.0), LatLon(0.0, 175.0), LatLon(0.0, 165.0)}, 165.0, -175.0, 175.0},
        {"one point", {LatLon(40.0, -73.0)}, -73.0, -73.0, -73.0},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.label);
        makeStack();
        setRoute(c.points);
        const LatLonBox box = manager->routeBoundingBox();
        // Only a rough check with two degrees of room, as these rows are about longitude. The
        // exact latitudes are tested in the next test.
        EXPECT_NEAR(box.south, c.points.front().latitude, 2.0);
        EXPECT_DOUBLE_EQ(box.west, c.west);
        EXPECT_DOUBLE_EQ(box.east, c.east);
        // Reduces the difference to the nearest multiple of 360, so 180 and -180 count as the same
        // centre.
        EXPECT_NEAR(std::remainder(box.center().longitude - c.centreLongitude, 360.0), 0.0, 1e-9);
        manager.reset();
        layers.clear();
    }
}

// Fixes the exact form of the result as well: the centre between 179 and -179 is reported as -180,
// where the test before accepts either sign.
TEST_F(MapManagerTest, ARouteAcrossTheAntimeridianIsCentredOnItsFarSide) {
    makeStack();
    setRoute({LatLon(10.0, 179.0), LatLon(12.0, -179.0)});
    const LatLonBox box = manager->routeBoundingBox();
    EXPECT_GT(box.west, box.east);
    EXPECT_DOUBLE_EQ(box.center().longitude, -180.0);
    EXPECT_DOUBLE_EQ(box.south, 10.0);
    EXPECT_DOUBLE_EQ(box.north, 12.0);
}

// The centre is the middle of the box, 50.5 and 9.0 for this route. The zoom is tested from both
// sides: it must fit, and the next level must not.
TEST_F(MapManagerTest, ZoomToRoutePicksTheLargestZoomWhoseViewHoldsTheBox) {
    makeStack();
    setRoute({LatLon(50.0, 8.0), LatLon(51.0, 10.0)});
    double zoom = -1.0;
    LatLon centre;
    manager->zoomToRoute(zoom, centre);
    EXPECT_NEAR(centre.latitude, 50.5, 1e-9);
    EXPECT_NEAR(centre.longitude, 9.0, 1e-9);
    MapViewState& state = MapViewState::instance();
    const double halfWidth = 1.0 / state.scaleAt(zoom);
    EXPECT_LE(halfWidth, state.getHalfWidth());
    // At the highest zoom there is no next level to compare with, so the second half of the check
    // applies only below it.
    if (zoom < DrawManager::MAX_ZOOM) {
        const double larger = state.scaleAt(zoom + 1.0);  // one more level would not fit
        // It is enough that one direction no longer fits, since the tighter of width and height
        // limits the zoom.
        EXPECT_TRUE(1.0 / larger > state.getHalfWidth() || 0.5 / larger > state.getHalfHeight());
    }
    manager->animateToRoute();
    EXPECT_EQ(delegate.count("AnimateMapTo"), 1);
}

// Contrasts two ways of moving the map. A drag changes the centre immediately, while setCenter
// only stores its target for the next update.
TEST_F(MapManagerTest, DraggingPansByThePointerAndClicksReachTheLayers) {
    makeStack();
    manager->update(0.05);
    const LatLon before = MapManager::getCenterRef();
    // Gives the drag its starting point. Moving from x 200 to 210 at the same y must shift the
    // longitude and leave the latitude alone.
    manager->pointerDown(200.0, 100.0);
    manager->dragTo(210.0, 100.0);
    const LatLon after = MapManager::getCenterRef();
    EXPECT_LT(after.longitude, before.longitude);  // content moves right: the centre goes west
    EXPECT_NEAR(after.latitude, before.latitude, 1e-9);
    EXPECT_TRUE(manager->getMap().isMoved());

    manager->setCenter(10.0, 20.0);
    EXPECT_NE(MapManager::getCenterRef(), LatLon(10.0, 20.0));  // applied by the next update only
    manager->update(0.05);
    EXPECT_EQ(MapManager::getCenterRef(), LatLon(10.0, 20.0));
}

// An interval is valid when a forecast product that is on has data for its time. With intervals
// 100, 200 and 300, cloud tops cover 100 and 300. Turbulence has 200 but is off, so the middle
// interval stays invalid.
TEST_F(MapManagerTest, TheTimeBarFollowsTheObservedAndForecastProducts) {
    TimeBarScreen timeBar;
    timeBar.times = {100, 200, 300};
    kivtest::FakeWxDataManager weather;
    weather.add(PRODUCT_CB_TOPS).issues = {100, 300};
    weather.add(PRODUCT_TURBULENCE).issues = {200};  // off: its data does not count
    makeStack(&timeBar, &weather);
    manager->setProductState(PRODUCT_CB_TOPS, true);
    initialise();
    EXPECT_EQ(timeBar.validity, (std::map<int, bool>{{0, true}, {1, false}, {2, true}}));
    // Intervals are reported in rising order and after the modes and masks, so the last one closes
    // the sequence.
    EXPECT_EQ(timeBar.calls().back(), "setForecastIntervalValid(2)");
    EXPECT_EQ(timeBar.count("setForecastsMode(0)"), 1);
    EXPECT_EQ(timeBar.count("setObservationsMode(1)"), 1);  // nothing observed, no airport weather
    EXPECT_EQ(timeBar.count("setObservationsProductMask(0)"), 1);

    // Removes only the recorded calls. The next update must still send all three intervals again,
    // since they change to invalid once no forecast product is on.
    timeBar.clear();
    manager->setProductState(PRODUCT_CB_TOPS, false);
    manager->setProductState(PRODUCT_RADAR, true);
    manager->setProductState(PRODUCT_NOWCAST, true);
    manager->setProductState(PRODUCT_SIGMETS, true);
    manager->update(0.05);
    // Radar alone gave 32 in the reload test. With nowcast on as well the mask becomes 34.
    EXPECT_EQ(timeBar.count("setObservationsProductMask(34)"), 1);
    EXPECT_EQ(timeBar.count("setObservationsNowcastMode(true)"), 1);
    EXPECT_EQ(timeBar.count("setObservationsMode(0)"), 1);
    EXPECT_EQ(timeBar.count("setForecastsMode(2)"), 1);  // no forecast product, SIGMETs on
    EXPECT_EQ(timeBar.validity, (std::map<int, bool>{{0, false}, {1, false}, {2, false}}));
}

// Drawing before the first update is allowed and reaches no layer. Afterwards a frame may change
// the viewport and blend mode for itself but must put both back, because other code draws in the
// same GL context.
TEST_F(MapManagerTest, NothingIsDrawnBeforeTheFirstUpdateAndTheFrameLeavesTheGlStateAsItWas) {
    makeStack();
    manager->draw();
    EXPECT_EQ(layers.at("Legend")->draws, 0);
    manager->update(0.05);
    // Unusual values that differ from the map's own window, so a viewport left behind by the map
    // could not pass for the restored one.
    glViewport(3, 4, 50, 60);
    const int blend = state->setBlendMode(4);
    manager->draw();
    EXPECT_EQ(layers.at("Legend")->draws, 1);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{3, 4, 50, 60}));
    // Setting a blend mode returns the one that was active, so this line reads the mode after the
    // frame and puts the earlier one back in a single step.
    EXPECT_EQ(state->setBlendMode(blend), 4);
}

// The flight level is passed on to the layers as their integer setting. A click runs through the
// stack from the end of STACK towards its start and stops at the first layer that takes it.
TEST_F(MapManagerTest, FlightLevelAndPointerInputReachTheLayers) {
    makeStack();
    manager->setFlightLevel(250);
    EXPECT_EQ(manager->getFlightLevel(), 250);
    EXPECT_EQ(layers.at("Icing_Patches")->getIntSetting(), 250);

    layers.at("Ownship")->takesClick = true;
    manager->click(100.0, 100.0);
    EXPECT_EQ(layers.at("Animation mark")->hits, 1);  // above the ownship
    EXPECT_EQ(layers.at("Ownship")->hits, 1);
    EXPECT_EQ(layers.at("Selected NavPoint")->hits, 0);  // below: the click was taken
    manager->clickBlocked();
    // A blocked click is announced to every layer exactly once, including those below the one that
    // took the click before.
    for (const auto& [name, layer] : layers) {
        EXPECT_EQ(layer->hooks, 1) << name;
    }
}

}  // namespace
}  // namespace mapmanagertest
