/*
 * Checks how the controller passes start position, flight level, times, selected points and
 * download choices on to the map, the main view, the products and the downloader. Most tests call
 * start(), which builds the windows and the map and runs one frame, then call the controller and
 * read the result from the object that received it. Map movement and layer reloads take effect
 * over later frames, so tests run update() until the expected state appears. Tests that use make()
 * alone have no map or main view and check that the call is logged and otherwise left undone. The
 * application state file and the MapManager instance are shared by the whole process, hence the
 * releases and resets between cases.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapProductTable.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"
#include "Zava/Zava_Main/position/Position.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/config/XMLConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/VerticalProfileWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/TempDir.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using kivtest::TestController;
using NavPointType = ApplicationDelegate::NavPointType;

/// 2026-03-14 09:05:00 UTC.
constexpr std::int64_t kMorning = 1773479100;

/// A product that keeps every time it is set to and every issue time it is asked about.
class TimeRecordingProduct final : public kivtest::FakeProduct {
public:
    using FakeProduct::FakeProduct;
    // Keeps the time without passing it on, so a test sees every call, repeated ones included.
    void setTime(std::int64_t time) override { times.push_back(time); }
    bool hasIssueAt(std::int64_t time) override {
        // Answers that there is no issue; the tests only look at which times were asked about.
        asked.push_back(time);
        return false;
    }

    std::vector<std::int64_t> times;
    std::vector<std::int64_t> asked;
};

/// Navigation data that knows the airports the test gives it, by identifier.
class KnownAirportsAirac final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        const auto found = airports.find(ident);
        // The lookup succeeds only when exactly kind 0 is asked for, so a search that also admits
        // other kinds of point would fail the test that uses this class.
        if (found == airports.end() || kinds != std::vector<int>{0}) {
            return false;
        }
        info.ident = ident;
        info.position = found->second;
        return true;
    }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    void searchNavPoints(const std::string&, std::vector<nav::SearchResultEntry>&, const std::vector<int>&) override {}

    std::map<std::string, LatLon> airports;
};

/// A receiver that always has the same fix.
class SteadyFix final : public ILocatorGps {
public:
    SteadyFix(LatLon position, double altitudeFt) : mPosition(position), mAltitudeFt(altitudeFt) {}
    bool getLocation(LatLon& position, double& altitudeFt) override {
        position = mPosition;
        altitudeFt = mAltitudeFt;
        return true;
    }
    bool isActive() override { return true; }

private:
    // Fixed at construction, so the publishing thread can read both values without a lock.
    const LatLon mPosition;
    const double mAltitudeFt;
};

class GuiManagerBaseTimeAndPositionTest : public kivtest::ControllerFixture {
protected:
    // The windows must exist before the map is set up, and the layout must be done before the
    // frame, or update() would run nothing. The one frame gets the start-up task out of the way,
    // so later frames show only what the test caused.
    TestController& start() {
        TestController& made = makeWithWindows();
        made.InitMapAndServices(&services.airac);
        layOut();
        made.update(0.1);
        return made;
    }

    /// Runs frames until the condition holds or a generous number of frames has passed.
    template <typename Condition>
    bool runFramesUntil(Condition condition) {
        // The condition is checked before each frame, so none is run if it already holds. The
        // limit of 400 frames of 0.05 stands for 20 seconds of map time, after which the caller
        // gets false instead of an endless loop.
        for (int frame = 0; frame < 400 && !condition(); ++frame) {
            controller->update(0.05);
        }
        return condition();
    }

    bool centreIsNear(const LatLon& expected, double tolerance = 1e-6) {
        // The map reaches a new centre over several frames, so the comparison is repeated while
        // they run instead of being made once.
        return runFramesUntil([&] { return MapManager::getCenterRef().isNear(expected, tolerance); });
    }

    // Static, so that lambdas without a capture can call it too. It may be used only while a map
    // exists, that is, after start().
    static MapManager& map() { return *MapManager::getInstance(); }

    // Has to be called before start(), so that the map finds this product under the id. The
    // fixture's weather manager owns it; the reference stays valid because the object itself does
    // not move when its pointer does.
    TimeRecordingProduct& addRecordingProduct(std::int32_t id) {
        auto product = std::make_unique<TimeRecordingProduct>(id);
        TimeRecordingProduct& added = *product;
        services.weather.products[id] = std::move(product);
        return added;
    }

    void writeAppState(const std::string& initialPosition) {
        // The process-wide reader is dropped before the file is replaced, so that the next use
        // loads the new text instead of keeping the old values.
        releaseAppConfigManager();
        std::ofstream(folder / "AppState.xml")
            << "<ZavaPlus><InitialPosition>" << initialPosition << "</InitialPosition></ZavaPlus>";
    }

    /// The application state as a fresh reader finds it on disk after the process-wide one saved it.
    std::unique_ptr<zuz::XMLConfigManager> savedAppState() {
        releaseAppConfigManager();
        return std::make_unique<zuz::XMLConfigManager>((folder / "AppState.xml").string(), "ZavaPlus");
    }

    // The profile belongs to a window, so this needs a controller with a window tree.
    VerticalProfileManager& profile() {
        return *controller->getWindowManager()->getVerticalProfileWindow().getProfileManager();
    }
};

// --- start position ---

TEST_F(GuiManagerBaseTimeAndPositionTest, TheStartPositionIsStoredRoundedDownToATenthAndComesBack) {
    struct Case {
        LatLon centre;
        double zoom;
        double storedLatitude;
        double storedLongitude;
    };
    // Rounding goes towards minus infinity, not towards zero: -33.87 becomes -33.9 and -0.04
    // becomes -0.1, while 51.47 becomes 51.4. Values already on a tenth, such as 60.0, must stay
    // as they are.
    const std::array<Case, 4> cases{{{LatLon(-33.87, 151.21), 5.5, -33.9, 151.2},
                                     {LatLon(51.47, -0.45), 3.0, 51.4, -0.5},
                                     {LatLon(0.04, -0.04), 0.0, 0.0, -0.1},
                                     {LatLon(60.0, 25.0), 12.0, 60.0, 25.0}}};
    for (const Case& item : cases) {
        SCOPED_TRACE(std::to_string(item.centre.latitude) + ", " + std::to_string(item.centre.longitude));
        TestController& made = start();
        made.CenterMapOn(item.centre.latitude, item.centre.longitude);
        made.SetZoom(item.zoom, false, true);
        // What is saved is the map's actual centre, so the test has to wait until the map has
        // arrived.
        ASSERT_TRUE(centreIsNear(item.centre));

        made.SaveInitialPosition();

        const auto saved = savedAppState();
        bool use = false;
        double latitude = 0.0;
        double longitude = 0.0;
        // Starts at a value no case expects, since 0.0 is a valid stored zoom.
        double zoom = -1.0;
        EXPECT_TRUE(saved->getBool("UseInitialPosition", use, "InitialPosition"));
        EXPECT_TRUE(use);
        ASSERT_TRUE(saved->getDouble("Lat", latitude, "InitialPosition"));
        ASSERT_TRUE(saved->getDouble("Long", longitude, "InitialPosition"));
        ASSERT_TRUE(saved->getDouble("ZoomLevel", zoom, "InitialPosition"));
        EXPECT_NEAR(latitude, item.storedLatitude, 1e-9);
        EXPECT_NEAR(longitude, item.storedLongitude, 1e-9);
        EXPECT_DOUBLE_EQ(zoom, item.zoom);

        // The next run starts somewhere else and reads the file back.
        controller.reset();
        TestController& next = start();
        // Moved away from the stored position first, or an unchanged map could pass for a restored
        // one.
        next.CenterMapOn(10.0, 10.0);
        next.SetZoom(7.0, false, true);
        ASSERT_TRUE(centreIsNear(LatLon(10.0, 10.0)));

        // The qualified call runs the base class's version, whatever the test controller
        // overrides.
        next.GuiManagerBase::LoadInitialPosition();

        // The expected centre is the rounded one, so a run that starts from -33.87 comes back at
        // -33.9.
        EXPECT_TRUE(centreIsNear(LatLon(item.storedLatitude, item.storedLongitude), 1e-9));
        EXPECT_DOUBLE_EQ(next.getZoomLevel(), item.zoom);
        // The slider holds a single-precision fraction of its range.
        EXPECT_NEAR(next.getWindowManager()->getZoomSelector().value(), item.zoom, 1e-5);
        controller.reset();
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, AStoredStartPositionIsUsedOnlyAsFarAsItIsComplete) {
    struct Case {
        const char* label;
        std::string stored;
        LatLon centre;
        double zoom;
    };
    // Where the map stands before loading, together with zoom 7. A case that expects these values
    // expects the stored ones to be ignored.
    const LatLon before(10.0, 10.0);
    // Latitude and longitude count only as a pair, while the zoom is applied on its own, even when
    // one of them is missing. A zoom of 40 is held at 12, spaces and line breaks around a number
    // are accepted, and text that is no number is treated like a missing value.
    const std::array<Case, 8> cases{{
        {"nothing stored", "", before, 7.0},
        {"switched off",
         "<UseInitialPosition>No</UseInitialPosition><Lat>50</Lat><Long>8</Long>"
         "<ZoomLevel>3</ZoomLevel>",
         before, 7.0},
        {"complete",
         "<UseInitialPosition>Yes</UseInitialPosition><Lat>50.5</Lat><Long>8.2</Long>"
         "<ZoomLevel>3</ZoomLevel>",
         LatLon(50.5, 8.2), 3.0},
        {"no zoom", "<UseInitialPosition>Yes</UseInitialPosition><Lat>50.5</Lat><Long>8.2</Long>", LatLon(50.5, 8.2),
         7.0},
        {"latitude only", "<UseInitialPosition>Yes</UseInitialPosition><Lat>50.5</Lat><ZoomLevel>4</ZoomLevel>", before,
         4.0},
        {"zoom beyond the range", "<UseInitialPosition>Yes</UseInitialPosition><ZoomLevel>40</ZoomLevel>", before,
         12.0},
        {"spaced numbers", "<UseInitialPosition>Yes</UseInitialPosition><Lat> -20.5 </Lat><Long>\n8.2\n</Long>",
         LatLon(-20.5, 8.2), 7.0},
        {"not numbers",
         "<UseInitialPosition>Yes</UseInitialPosition><Lat>north</Lat><Long>8.2</Long>"
         "<ZoomLevel>near</ZoomLevel>",
         before, 7.0},
    }};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        // Written before the controller starts, so that no reader holds older content.
        writeAppState(item.stored);
        TestController& made = start();
        made.CenterMapOn(before.latitude, before.longitude);
        made.SetZoom(7.0, false, true);
        ASSERT_TRUE(centreIsNear(before));

        made.GuiManagerBase::LoadInitialPosition();
        made.update(0.05);

        EXPECT_TRUE(MapManager::getCenterRef().isNear(item.centre, 1e-9))
            << MapManager::getCenterRef().latitude << ", " << MapManager::getCenterRef().longitude;
        EXPECT_DOUBLE_EQ(made.getZoomLevel(), item.zoom);
        controller.reset();
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, AnActiveRouteWinsOverTheStoredStartPosition) {
    writeAppState("<UseInitialPosition>Yes</UseInitialPosition><Lat>50</Lat><Long>8</Long><ZoomLevel>3</ZoomLevel>");
    TestController& made = start();
    TFlightPlanElements plan;
    for (const LatLon& point : {LatLon(60.3, 24.9), LatLon(59.4, 17.9), LatLon(55.6, 12.6)}) {
        FlightPlanWaypoint waypoint;
        waypoint.geometry.position = point;
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    map().setFlightPlan(plan);
    // The map itself is asked for the centre and zoom that fit the route, so the test does not
    // depend on the window's size or on the map projection. The values are compared with what
    // loading produces.
    double fitZoom = -1.0;
    LatLon fitCentre;
    map().zoomToRoute(fitZoom, fitCentre);

    made.GuiManagerBase::LoadInitialPosition();

    EXPECT_TRUE(centreIsNear(fitCentre));
    EXPECT_DOUBLE_EQ(made.getZoomLevel(), fitZoom);
    EXPECT_NEAR(made.getWindowManager()->getZoomSelector().value(), fitZoom, 1e-5);
}

TEST_F(GuiManagerBaseTimeAndPositionTest, AnOwnPositionWinsOverTheRouteAndTheStoredStartPosition) {
    writeAppState("<UseInitialPosition>Yes</UseInitialPosition><Lat>50</Lat><Long>8</Long><ZoomLevel>3</ZoomLevel>");
    zuz::DataPool pool;
    const LatLon fix(47.46, 8.55);
    // The receiver is made by this function, which ignores the properties and hands out the fixed
    // position.
    LocatorGpsBuiltIn gps([&fix](const zuz::ServiceProperties&) { return std::make_unique<SteadyFix>(fix, 1416.0); });
    gps.setDataPool(&pool);
    // The three identifiers are those under which the position is published in the pool, so they
    // have to match the ones the controller's side reads.
    gps.activate(
        {{"DataPool",
          zuz::ServiceProperties{{"period", 10000},
                                 {"parameters", zuz::ServiceProperties{{"latitude", Zava::Position::kLatitudeId},
                                                                       {"longitude", Zava::Position::kLongitudeId},
                                                                       {"altitude", Zava::Position::kAltitudeId}}}}}});
    ASSERT_TRUE(gps.isPublishing());
    GuiManagerBase::Environment env = environment();
    // The pool has to be in the environment before the controller is constructed. That is why this
    // test builds the controller itself and repeats the steps of start().
    env.dataPool = [&pool] { return &pool; };
    controller = std::make_unique<TestController>(env, &screen);
    TestController& made = *controller;
    made.setWxDataManager(&services.weather);
    made.setFlightPlanStorage(&services.storage);
    made.setFlightPlanManager(&services.fplManager);
    made.setPbManager(&services.briefings);
    made.InitWindow(&services.airac, view.get());
    made.InitMapAndServices(&services.airac);
    layOut();
    made.update(0.1);
    TFlightPlanElements plan;
    for (const LatLon& point : {LatLon(60.3, 24.9), LatLon(55.6, 12.6)}) {
        FlightPlanWaypoint waypoint;
        waypoint.geometry.position = point;
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    map().setFlightPlan(plan);
    made.SetZoom(6.0, false, true);

    // Until the publishing thread has put its first fix into the pool, the route decides.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The fix comes from another thread, so the loop is limited by real time and not by a number
    // of frames. The body runs at least once, and the position is loaded again each time because
    // an earlier attempt may have found only the route.
    do {
        made.GuiManagerBase::LoadInitialPosition();
        made.update(0.05);
    } while (!MapManager::getCenterRef().isNear(fix, 1e-6) && std::chrono::steady_clock::now() < limit);

    EXPECT_TRUE(MapManager::getCenterRef().isNear(fix, 1e-6));
    LatLon own;
    view->getOwnPosition(own);
    EXPECT_TRUE(own.isNear(fix, 1e-9));
    // The controller is a fixture member and would outlive the pool, which is local to this test,
    // so it is destroyed here before the pool goes.
    controller.reset();
    gps.deactivate();
}

TEST_F(GuiManagerBaseTimeAndPositionTest, WithoutAMapNoStartPositionIsWrittenOverTheStoredOne) {
    writeAppState("<UseInitialPosition>Yes</UseInitialPosition><Lat>50.5</Lat><Long>8.2</Long>");
    TestController& made = make();

    // make() creates no map, so there is no centre to save. Writing one anyway would replace the
    // user's stored 50.5.
    made.SaveInitialPosition();

    const auto saved = savedAppState();
    double latitude = 0.0;
    ASSERT_TRUE(saved->getDouble("Lat", latitude, "InitialPosition"));
    EXPECT_DOUBLE_EQ(latitude, 50.5);
    EXPECT_TRUE(log.contains("mMapManager is nullptr in SaveInitialPosition"));
}

// --- flight level ---

TEST_F(GuiManagerBaseTimeAndPositionTest, TheFlightLevelReachesTheMapAndAsAskedTheSelectorAndTheProfile) {
    struct Case {
        int level;
        bool updateProfile;
        bool updateSelector;
        int selectorLevel;
        int profileRow;
    };
    TestController& made = start();
    // Brings the selector and the profile to a known level. The selector is set directly because
    // the call below leaves it alone, its last argument being false.
    made.getWindowManager()->getFlightLevelSelector().selectLevel(360);
    made.SetFlightLevel(360, true, false);
    const int row360 = 36 - VerticalProfileManager::FIRST_LEVEL;
    // The cases build on each other, so their order matters: a part that is not updated must keep
    // the level of an earlier case. Level 120 therefore leaves the selector at 350 and the profile
    // on its row, and level 245 shows on the row for 24, as the last digit is dropped.
    const std::array<Case, 4> cases{{{350, true, true, 350, 35 - VerticalProfileManager::FIRST_LEVEL},
                                     {120, false, false, 350, 35 - VerticalProfileManager::FIRST_LEVEL},
                                     {245, true, false, 350, 24 - VerticalProfileManager::FIRST_LEVEL},
                                     {360, false, true, 360, 24 - VerticalProfileManager::FIRST_LEVEL}}};
    ASSERT_EQ(profile().getSelectedRow(), row360);

    for (const Case& item : cases) {
        SCOPED_TRACE(std::to_string(item.level) + (item.updateProfile ? " profile" : "") +
                     (item.updateSelector ? " selector" : ""));
        made.SetFlightLevel(item.level, item.updateProfile, item.updateSelector);

        EXPECT_EQ(map().getFlightLevel(), item.level);
        EXPECT_EQ(made.getWindowManager()->getFlightLevelSelector().getSelectedLevel(), item.selectorLevel);
        EXPECT_EQ(profile().getSelectedRow(), item.profileRow);
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, ANewFlightLevelReloadsTheLevelLayersOnTheNextFrameOnce) {
    TestController& made = start();
    // Switched on, the turbulence layer's reload is served by every map update.
    map().setProductState(PRODUCT_TURBULENCE, true);
    made.update(0.05);
    ASSERT_FALSE(map().getReloadFlags()[RELOAD_TURBULENCE]);

    made.SetFlightLevel(280, false, false);
    made.update(0.05);
    // The change raises the flag in the very next frame. The frame after that must take it down
    // again, or the layer would be loaded anew on every frame.
    EXPECT_TRUE(map().getReloadFlags()[RELOAD_TURBULENCE]);

    made.update(0.05);
    EXPECT_FALSE(map().getReloadFlags()[RELOAD_TURBULENCE]);
}

TEST_F(GuiManagerBaseTimeAndPositionTest, AFlightLevelWithoutAProfileIsLogged) {
    TestController& made = make();

    made.SetFlightLevel(350, true, false);

    // A missing profile is reported only because an update of it was asked for with the second
    // argument.
    EXPECT_TRUE(log.contains("mVertProfileManager is nullptr in SetFlightLevel"));
}

// --- observation, forecast and product times ---

TEST_F(GuiManagerBaseTimeAndPositionTest, ObservationAndForecastTimesReachTheirProductsThroughTheMainView) {
    std::map<std::int32_t, TimeRecordingProduct*> products;
    for (const std::int32_t id : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
        products[id] = &addRecordingProduct(id);
    }
    TestController& made = start();
    for (auto& [id, product] : products) {
        // Starting up may already have set times, so only those from here on are counted.
        product->times.clear();
    }

    made.SetObservationTime(kMorning, false);
    made.SetForecastTime(kMorning + 3600);

    // Each list must hold exactly one entry. That shows both that a product gets its own kind of
    // time and that the other kind does not reach it.
    for (const std::int32_t id : {0, 1, 2, 3, 10, 11}) {
        EXPECT_EQ(products[id]->times, std::vector<std::int64_t>{kMorning}) << "observation product " << id;
    }
    for (const std::int32_t id : {4, 6, 7, 8, 9}) {
        EXPECT_EQ(products[id]->times, std::vector<std::int64_t>{kMorning + 3600}) << "forecast product " << id;
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, TimeChangesAreLoggedAsUtcHoursAndMinutes) {
    struct Case {
        std::int64_t time;
        bool forecast;
        bool duringAnimation;
        int level;
        std::string text;
    };
    // 09:05 plus 14 hours 55 minutes is midnight of the next day and 09:05 minus 9 hours 5 minutes
    // is midnight of the same day; both must read 00:00. During an animation the line uses another
    // log level, so that the many steps stay apart from single changes.
    const std::array<Case, 4> cases{
        {{kMorning, false, false, zuz::LOG_INFO, "Set observation time to: 09:05"},
         {kMorning + 14 * 3600 + 55 * 60, false, true, zuz::LOG_VER1,
          "Set observation time during animation to: 00:00"},
         {kMorning - 9 * 3600 - 5 * 60, true, false, zuz::LOG_INFO, "Set forecast time to: 00:00"},
         {kMorning + 3 * 60, true, false, zuz::LOG_INFO, "Set forecast time to: 09:08"}}};
    TestController& made = start();

    for (const Case& item : cases) {
        log.clear();
        if (item.forecast) {
            made.SetForecastTime(item.time);
        } else {
            made.SetObservationTime(item.time, item.duringAnimation);
        }

        std::vector<int> levels;
        for (const auto& line : log.lines()) {
            // The logger ends each line with its own line break.
            if (line.text.substr(0, line.text.find_last_not_of("\r\n") + 1) == item.text) {
                // Keeps the level of each line with exactly this text. Comparing with a list of
                // one then checks the level and also that the line was written once.
                levels.push_back(line.level);
            }
        }
        EXPECT_EQ(levels, std::vector<int>{item.level}) << item.text;
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, ProductTimesAreCheckedForTheObservationProductsSwitchedOn) {
    TimeRecordingProduct& conRad = addRecordingProduct(3);
    TimeRecordingProduct& nowcast = addRecordingProduct(11);
    TestController& made = start();
    // Both products take observation times, and only one of them is switched on, so the difference
    // in what they are asked comes from the switch alone.
    map().setProductState(3, true);
    map().setProductState(11, false);

    made.UpdateProductTimes(kMorning);

    EXPECT_EQ(conRad.asked, std::vector<std::int64_t>{kMorning});
    EXPECT_TRUE(nowcast.asked.empty());
}

TEST_F(GuiManagerBaseTimeAndPositionTest, WithoutAMainViewTimeChangesAreLoggedAndLeftAlone) {
    TestController& made = make();

    // make() leaves the main view unset. Each of the three calls must name itself in the log and
    // return.
    made.SetObservationTime(kMorning, false);
    made.SetForecastTime(kMorning);
    made.UpdateProductTimes(kMorning);

    EXPECT_TRUE(log.contains("mViewMain is nullptr in SetObservationTime"));
    EXPECT_TRUE(log.contains("mViewMain is nullptr in SetForecastTime"));
    EXPECT_TRUE(log.contains("mViewMain is nullptr in UpdateProductTimes"));
}

// --- showing a point ---

TEST_F(GuiManagerBaseTimeAndPositionTest, AShownPointIsReachedAndSelectedForEachPointType) {
    struct Case {
        std::string name;
        NavPointType type;
        LatLon position;
    };
    const std::array<Case, 3> cases{{{"EFHK", NavPointType::Airport, LatLon(60.317, 24.963)},
                                     {"HEL", NavPointType::Navaid, LatLon(60.31, 24.91)},
                                     {"ROVAM", NavPointType::Waypoint, LatLon(59.5, 22.1)}}};
    TestController& made = start();

    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A position is passed in, so no navigation data is needed, which lets all three point
        // types be tried.
        made.GuiManagerBase::ShowPositionOnMap(item.name, item.type, &item.position);

        EXPECT_EQ(map().getSelectedNavPointName(), item.name);
        EXPECT_EQ(map().getSelectedNavPointType(), static_cast<int>(item.type));
        EXPECT_TRUE(map().getSelectedNavPointPosition().isNear(item.position, 1e-9));
        EXPECT_TRUE(centreIsNear(item.position));
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, TheSelectedPointIsReloadedOnceTheMapHasArrived) {
    TestController& made = start();
    // Starts far from the target so that the journey takes several frames; otherwise the reload
    // could follow at once and the order could not be seen.
    made.CenterMapOn(40.0, 0.0);
    ASSERT_TRUE(centreIsNear(LatLon(40.0, 0.0)));
    const LatLon target(52.3, 4.76);

    made.GuiManagerBase::ShowPositionOnMap("EHAM", NavPointType::Airport, &target);

    // Still down right after the call: the reload waits for the end of the movement.
    ASSERT_FALSE(map().getReloadFlags()[RELOAD_SELECTED_POINT]);
    ASSERT_TRUE(runFramesUntil([] { return map().getReloadFlags()[RELOAD_SELECTED_POINT]; }));
    // When the flag goes up, the map must already be at the target.
    EXPECT_TRUE(MapManager::getCenterRef().isNear(target, 1e-6));
}

TEST_F(GuiManagerBaseTimeAndPositionTest, AnAirportWithoutAPositionIsFoundByName) {
    KnownAirportsAirac airac;
    airac.airports["ESSA"] = LatLon(59.65, 17.92);
    ZavaViewMainParam param;
    param.ownAircraft = &services.ownAircraft;
    param.wxDataManager = &services.weather;
    param.wxDownloader = &services.downloader;
    param.airacDataManager = &airac;
    param.fplManager = &services.fplManager;
    param.preflightBriefingManager = &services.briefings;
    // The view is replaced before start(), because InitWindow() receives it there. The navigation
    // data is the only thing the test needs to differ.
    view = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
    TestController& made = start();

    // With no position given, the name is looked up as an airport, and the position found is used
    // both for the centre and for the selected point.
    made.GuiManagerBase::ShowPositionOnMap("ESSA", NavPointType::Airport, nullptr);

    EXPECT_TRUE(centreIsNear(LatLon(59.65, 17.92)));
    EXPECT_EQ(map().getSelectedNavPointName(), "ESSA");
    EXPECT_TRUE(map().getSelectedNavPointPosition().isNear(LatLon(59.65, 17.92), 1e-9));
}

TEST_F(GuiManagerBaseTimeAndPositionTest, APointThatCannotBeFoundLeavesTheMapWhereItIs) {
    struct Case {
        std::string name;
        NavPointType type;
    };
    // The navigation data of the fixture knows no point; only airports are looked up by name.
    const std::array<Case, 3> cases{
        {{"ZZZZ", NavPointType::Airport}, {"HEL", NavPointType::Navaid}, {"ROVAM", NavPointType::Waypoint}}};
    TestController& made = start();
    made.CenterMapOn(45.0, 5.0);
    ASSERT_TRUE(centreIsNear(LatLon(45.0, 5.0)));

    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Cleared for each case, so that a message from an earlier one cannot satisfy the check
        // below.
        log.clear();
        made.GuiManagerBase::ShowPositionOnMap(item.name, item.type, nullptr);
        // Twenty frames give an unwanted movement time to show before the centre is compared.
        for (int frame = 0; frame < 20; ++frame) {
            made.update(0.05);
        }

        EXPECT_TRUE(MapManager::getCenterRef().isNear(LatLon(45.0, 5.0), 1e-9));
        EXPECT_TRUE(map().getSelectedNavPointName().empty());
        EXPECT_TRUE(log.contains("ShowPositionOnMap: no position for " + item.name));
    }
}

// --- products and tiles for download ---

TEST_F(GuiManagerBaseTimeAndPositionTest, SelectedProductsAreExpandedPerSourceAndTilesNamedByBit) {
    TestController& made = start();
    // Start-up may already have asked for an estimate, so the count begins here.
    services.downloader.estimated.clear();
    std::vector<bool> tiles(WxDownloadSettings::coverageTileCount, false);
    // Twelve bits make a row, counted from the north. Bit 0 is row 7, column 0; bit 13 is row 7 -
    // 1 = 6, column 1; bit 95 is row 7 - 7 = 0, column 11, the last tile.
    for (const int bit : {0, 13, 95}) {
        tiles[bit] = true;
    }
    const std::vector<WxProductChoice> products{{0, -60, true}, {6, 360, true}};

    made.SetSelectedProducts(products, tiles);

    ASSERT_EQ(services.downloader.estimated.size(), 1U);
    const auto& [sources, tileIds] = services.downloader.estimated.front();
    EXPECT_EQ(tileIds, (std::vector<std::string>{"27-0", "26-1", "20-11"}));
    WxSourceSpans expected;
    for (const WxProductChoice& choice : products) {
        const std::vector<WPDSource::Type> group = WxProductCatalogue::getGroupProducts(choice.productId);
        ASSERT_FALSE(group.empty()) << "group " << choice.productId;
        for (const WPDSource::Type source : group) {
            // Each chosen product stands for a group of sources, and every source takes over the
            // minutes of its product, including the sign.
            expected.emplace_back(source, choice.minutes);
        }
    }
    EXPECT_EQ(sources, expected);
}

TEST_F(GuiManagerBaseTimeAndPositionTest, TheSelectedSettingsAreAppliedInListOrderAndOnlyTheWantedOnes) {
    TestController& made = start();
    services.downloader.estimated.clear();
    WxDownloadValues& settings = made.getWxDownloadSettings()->currentSettings();
    // The minutes differ between the three products, so they tell which product a source came
    // from. The middle one is not wanted, and -30 must not turn up.
    settings.products = {{6, 120, true}, {0, -30, false}, {1, -90, true}};
    settings.coverage.assign(WxDownloadSettings::coverageTileCount, false);
    // The column is given first and then the row, as the name "22-3" expected below shows.
    settings.coverage[WxDownloadSettings::coverageBit(3, 2)] = true;

    made.ApplySelectedTiles();

    ASSERT_EQ(services.downloader.estimated.size(), 1U);
    const auto& [sources, tileIds] = services.downloader.estimated.front();
    EXPECT_EQ(tileIds, std::vector<std::string>{"22-3"});
    ASSERT_FALSE(sources.empty());
    // The first and last entries show that the list order is kept: product 6 comes before product
    // 1 and is not sorted by id.
    EXPECT_EQ(sources.front().second, 120);
    EXPECT_EQ(sources.back().second, -90);
    for (const auto& [source, minutes] : sources) {
        EXPECT_NE(minutes, -30) << "a product that is not wanted was counted";
    }
}

TEST_F(GuiManagerBaseTimeAndPositionTest, BitsBeyondTheCoverageGridNameNoTile) {
    TestController& made = start();
    services.downloader.estimated.clear();
    // 96 tiles plus 24 more bits make 120. Bit 95 is the last one inside the grid, while 96 and
    // 119 are the first and the last outside; counted on, bit 96 would be row -1.
    std::vector<bool> tiles(WxDownloadSettings::coverageTileCount + 24, false);
    tiles[95] = true;
    tiles[96] = true;
    tiles[119] = true;

    // An empty product list still leads to one request, so the tile names can be checked alone.
    made.SetSelectedProducts({}, tiles);

    ASSERT_EQ(services.downloader.estimated.size(), 1U);
    EXPECT_EQ(services.downloader.estimated.front().second, std::vector<std::string>{"20-11"});
}

TEST_F(GuiManagerBaseTimeAndPositionTest, TheUplinkEstimateAsksTheDownloaderAndSaturatesInsteadOfWrapping) {
    TestController& made = start();
    services.downloader.estimated.clear();
    std::vector<bool> tiles(WxDownloadSettings::coverageTileCount, false);
    tiles[13] = true;
    const std::vector<std::pair<int, int>> products{{0, -60}, {5, 0}};
    struct Case {
        std::uint32_t reported;
        int expected;
    };
    // 0xFFFFFFFF is 4294967295, more than an int holds. It has to be held at 2147483647, because a
    // plain conversion would usually give -1, the answer that means no estimate could be made.
    for (const Case& c : {Case{4711, 4711}, Case{0xFFFFFFFFU, std::numeric_limits<int>::max()}}) {
        services.downloader.estimate = c.reported;
        EXPECT_EQ(made.EstimateUplinkSize(products, tiles), c.expected) << c.reported;
    }
    ASSERT_EQ(services.downloader.estimated.size(), 2U);
    // Both requests used the same products and tiles, so looking at the last one is enough.
    const auto& [sources, tileIds] = services.downloader.estimated.back();
    EXPECT_EQ(tileIds, std::vector<std::string>{"26-1"});
    WxSourceSpans expected;
    for (const auto& [productId, minutes] : products) {
        for (const WPDSource::Type source : WxProductCatalogue::getGroupProducts(productId)) {
            expected.emplace_back(source, minutes);
        }
    }
    EXPECT_EQ(sources, expected);
}

TEST_F(GuiManagerBaseTimeAndPositionTest, WithoutAMainViewNoUplinkEstimateCanBeMade) {
    TestController& made = make();
    // All tiles are selected, so the answer is due to the missing main view and not to an empty
    // choice. Being negative, -1 cannot be mistaken for a size of 0.
    EXPECT_EQ(made.EstimateUplinkSize({{0, -60}}, std::vector<bool>(WxDownloadSettings::coverageTileCount, true)),
              -1);
}

// --- zoom ends and layer clearing ---

TEST_F(GuiManagerBaseTimeAndPositionTest, TheEndOfAZoomRedrawsTheMapAndAGestureIsCounted) {
    TestController& made = start();
    layOut();
    // A layout leaves the map unmarked, so a mark seen later comes from the call under test. The
    // same is done again before the gesture below.
    ASSERT_FALSE(map().getMap().isMoved());
    // The top menu's overlay marks were counted when it was built.
    usageEvents->clear();

    made.ZoomChangeEnded();

    EXPECT_TRUE(map().getMap().isMoved());
    // The plain end of a zoom redraws the map but is not counted as a gesture.
    EXPECT_TRUE(usageEvents->events().empty());

    layOut();
    ASSERT_FALSE(map().getMap().isMoved());
    // Does the same redraw and, in addition, records exactly one usage event.
    made.GuiManagerBase::ZoomGestureEnded();

    EXPECT_TRUE(map().getMap().isMoved());
    ASSERT_EQ(usageEvents->events().size(), 1U);
    EXPECT_EQ(usageEvents->events().front().id, UsageEventTracker::ZOOM_GESTURE);
}

TEST_F(GuiManagerBaseTimeAndPositionTest, ClearingTheLayersNeedsTheMap) {
    TestController& made = make();
    made.ClearMapLayers();
    EXPECT_TRUE(log.contains("mMapManager is nullptr in ClearMapLayers"));

    controller.reset();
    // Without this, the message from the first half would still be in the log and the last check
    // would fail.
    log.clear();
    TestController& withMap = start();
    withMap.ClearMapLayers();
    // No line naming the function means that it found its map this time.
    EXPECT_FALSE(log.contains("ClearMapLayers"));
}

}  // namespace
