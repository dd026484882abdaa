/*
 * Tests how a controller derived from GuiManagerBase takes in, replaces, clears and requests
 * flight plans. Texts go through a scripted parser into the fixture's storage, and requests and
 * files go to a recording flight-plan manager. The checks then read the stored plans, the log, the
 * menu, the dialogs and the map. Some work runs on other threads, so its results are awaited, and
 * tests call the controller's update to let the GUI side catch up. Where a test has not called
 * InitMapAndServices, it calls the change handlers itself after altering the storage.
 */
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/parsers/IIcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "screens/dialogs/LoadInProgressDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/uplink/DispatchedWindow.h"
#include "screens/uplink/SettingsDialog.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

/// 2024-03-05 08:15:30 UTC.
std::int64_t fplFixedNow() {
    // Day 19787 since the epoch starts at 1709596800, and the remaining 29730 seconds are 8 h 15
    // min 30 s. Tests expect both parts as text, so a change here must be carried over to them.
    return 1709626530;
}

/// An ICAO parser whose answers each test sets; it records the texts it was given.
class ScriptedIcaoParser final : public zuz::fplparser::IIcaoParser {
public:
    int GetType() override { return zuz::fplparser::kFormatIcao; }
    int ParseFile(const std::string&, TFlightPlanElements&) override { return 0; }
    bool WriteFile(const TFlightPlanElements&, const std::string&) override { return false; }
    // A negative result means success, as with the field parsers below; zero or more is the
    // position of the error. The record is overwritten only on success, so a failing message
    // leaves the caller's plan as it was.
    int Parse(const std::string& text, TFlightPlanElements& record) override {
        // The prefix names the entry point, so a test can tell from one list which parsers ran and
        // in what order.
        inputs.push_back("message:" + text);
        if (fullResult < 0) {
            record = parsedPlan;
        }
        // Kept for getLastErrorPosition, which the controller may ask after the call: with
        // fullResult 12 both answers are 12.
        lastPosition = fullResult;
        return fullResult;
    }
    bool Write(const TFlightPlanElements&, std::string&) override { return false; }
    int ParseText(const std::string& text, TFlightPlanElements& record) override { return Parse(text, record); }
    bool WriteText(const TFlightPlanElements&, std::string&) override { return false; }
    void setAiracDataManager(nav::IAiracDataManager*) override {}
    void clearAiracDataManager() override {}
    int ParseICAOFlightPlanDepartureArpt(const std::string& text, TFlightPlanElements& record) override {
        return field("departure:" + text, departureResult, record);
    }
    int ParseICAOFlightPlanRoute(const std::string& text, TFlightPlanElements& record) override {
        return field("route:" + text, routeResult, record);
    }
    int ParseICAOFlightPlanDestinationArpt(const std::string& text, TFlightPlanElements& record) override {
        return field("destination:" + text, destinationResult, record);
    }
    int getLastErrorPosition() override { return lastPosition; }
    int getLastErrorCode() override { return errorCode; }
    void CreateRouteDescription(TFlightPlanElements&) override {}

    // Each parser starts out successful. A test makes one fail by setting its result to a position
    // of zero or more, and errorCode is reported whichever parser failed.
    int fullResult = -1;
    int departureResult = -1;
    int routeResult = -1;
    int destinationResult = -1;
    int errorCode = 0;
    // Given out by a successful full message only. The field parsers add waypoints to the caller's
    // record instead.
    TFlightPlanElements parsedPlan;
    std::vector<std::string> inputs;

private:
    // A good step appends one waypoint named after its own input, so three good steps leave three
    // waypoints whose names show where they came from. A failing step records its input but leaves
    // the record untouched.
    int field(const std::string& input, int result, TFlightPlanElements& record) {
        inputs.push_back(input);
        lastPosition = result;
        if (result < 0) {
            FlightPlanWaypoint waypoint;
            waypoint.identifier = input;
            record.waypoints.push_back(waypoint);
        }
        return result;
    }

    int lastPosition = -1;
};

/// A flight-plan manager that sends the request on a given attempt (never with 0) and records the source of plans.
class RequestingFplManager final : public fpln::IFplManager {
public:
    // Runs on the controller's request thread while the test reads the results. The time is stored
    // before the counter rises, so once attempts shows 106 there are at least 106 times for
    // between() to read.
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override {
        {
            const std::lock_guard lock(mutex);
            attemptTimes.push_back(std::chrono::steady_clock::now());
        }
        const int attempt = ++attempts;
        // With sendOnAttempt 1 the first call already succeeds. With 0 the first test fails on
        // each call, so the request goes on until it is cancelled.
        return sendOnAttempt > 0 && attempt >= sendOnAttempt;
    }
    /// The time between two attempts, counted from 1.
    std::chrono::steady_clock::duration between(std::size_t first, std::size_t last) {
        // Attempt n is stored at index n - 1, so between(101, 106) subtracts entry 100 from entry
        // 105. An attempt not yet made throws std::out_of_range, so wait for the counter first.
        const std::lock_guard lock(mutex);
        return attemptTimes.at(last - 1) - attemptTimes.at(first - 1);
    }
    bool RequestFlightPlanList(int) override { return false; }
    void cancelFlightPlanRequest() override { ++cancels; }
    // Without a handler set by the test, reading a file fails.
    bool ProcessXml(const std::string& path) override { return onProcessXml && onProcessXml(path); }
    // The loader's callback is asked after the read, and even when the read failed, so a Cancel
    // pressed during the read is still seen. The plan counts as loaded only if it was read and is
    // still wanted.
    bool ProcessXmlUnlessCancelled(const std::string& path, const KeepOutcome& keep) override {
        const bool read = ProcessXml(path);
        const bool wanted = keep();
        // Taken after keep() has returned, so the loader's callback never runs with this mutex
        // held.
        const std::lock_guard lock(mutex);
        kept.push_back(wanted);
        return read && wanted;
    }
    int ProcessFpln(const std::string&, const std::string&) override { return 0; }
    zuz::com::UniqueFlight getRequestedFlight() override { return {}; }
    void setSourceInfo(const std::string& sourceType, const std::string& timestamp) override {
        const std::lock_guard lock(mutex);
        sources.emplace_back(sourceType, timestamp);
    }
    void getSourceInfo(std::string& sourceType, std::string& timestamp) override {
        sourceType.clear();
        timestamp.clear();
    }
    void setPostProcessingHandler(PostProcessingHandler) override {}
    void clearPostProcessingHandler() override {}
    void createFplnNotification(const std::string&) override {}
    std::string uniqueFlightKey(const zuz::com::UniqueFlight&) override { return {}; }
    bool getActiveUniqueFlight(zuz::com::UniqueFlight&) override { return false; }
    // Records just the raw plan. An empty entry is how a cleared plan shows up here.
    void saveLoadedFpln(const std::string& rawFpln, const std::string&) override {
        const std::lock_guard lock(mutex);
        savedPlans.push_back(rawFpln);
    }
    void loadLastFpln() override {}
    void setPersistLastFlightPlan(bool) override {}

    // Called on the thread that loads the file, so it may block to hold the load open. Set it
    // before the load starts.
    std::function<bool(const std::string&)> onProcessXml;
    // Atomic because the test sets or reads these while the request thread is counting.
    std::atomic<int> sendOnAttempt{1};
    std::atomic<int> attempts{0};
    std::atomic<int> cancels{0};
    // Guards the vectors, which are filled from whichever thread makes the call.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> sources;
    std::vector<std::string> savedPlans;
    std::vector<std::chrono::steady_clock::time_point> attemptTimes;
    /// What the loader answered each time a file's plan was read.
    std::vector<bool> keptAnswers() {
        // Returns a copy, so the caller can compare it while the loading thread goes on adding
        // answers.
        const std::lock_guard lock(mutex);
        return kept;
    }
    std::vector<bool> kept;
};

// A GuiManagerBase that can be created in a test: the overrides for messages, documents, the
// manual and status texts do nothing, and OpenURL reports success. What the tests observe
// therefore comes from the base class.
class FlightPlansController final : public GuiManagerBase {
public:
    FlightPlansController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        // The base constructor receives only the environment, so the display is set here, before
        // start() calls InitWindow and draw.
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void SetUserInfo(bool) override {}
    void ShowStatusMessage(bool, const std::string&) override {}
    void LoadInitialPosition() override {}
    void ShowRouteText(bool) override {}
};

// Builds a plan whose waypoints P0, P1 and so on lie one degree of latitude apart on longitude 8:
// a count of 3 gives 50, 51 and 52 north. Times and flight identifier are left unset. Counts of 0
// and 1 serve as plans without a route, since the controller wants two waypoints for one.
TFlightPlanElements fplPlanWithWaypoints(std::size_t count, const std::string& departure = "EDDF",
                                         const std::string& destination = "KJFK") {
    TFlightPlanElements plan;
    plan.departureArrival.departureAirport.airportIcaoCode = departure;
    plan.departureArrival.arrivalAirport.airportIcaoCode = destination;
    plan.route.routeDescription = "DCT";
    for (std::size_t index = 0; index < count; ++index) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = "P" + std::to_string(index);
        waypoint.geometry.position = LatLon(50.0 + static_cast<double>(index), 8.0);
        plan.waypoints.push_back(waypoint);
    }
    return plan;
}

// Holds the controller and the scripted objects it points to. A test calls start() first, since
// windows() dereferences the controller, and may change the parser's and manager's answers before
// or after that.
class GuiManagerBaseFlightPlansTest : public kivtest::ControllerFixture {
protected:
    void TearDown() override {
        // The controller goes first, while the view, the manager, the parser and the fixture's
        // services it was given still exist.
        made.reset();
        // Some tests pin the clock to fplFixedNow; dropping that source here keeps it from
        // reaching the next test.
        setTimeSource(nullptr);
        ControllerFixture::TearDown();
    }

    /// The controller over the fixture's view, or over one whose plans go to `fplManager`.
    FlightPlansController& start(bool viewWithThisManager = false) {
        // Plan files are read through the manager the view was built with, not the one set on the
        // controller below. Tests that load a file need this view so that onProcessXml and
        // keptAnswers see the load.
        if (viewWithThisManager) {
            ZavaViewMainParam param;
            param.ownAircraft = &services.ownAircraft;
            param.wxDataManager = &services.weather;
            param.wxDownloader = &services.downloader;
            param.airacDataManager = &services.airac;
            param.fplManager = &fplManager;
            param.preflightBriefingManager = &services.briefings;
            fileView = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
        }
        // The services are handed over before InitWindow, and one draw follows it, so each test
        // begins with a controller that has been through its first frame.
        made = std::make_unique<FlightPlansController>(environment(), &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&fplManager);
        made->setPbManager(&services.briefings);
        made->setIcaoParser(&parser);
        // Only raw pointers are passed; the fixture keeps owning the view and must outlive the
        // controller.
        made->InitWindow(&services.airac, viewWithThisManager ? fileView.get() : view.get());
        made->draw();
        return *made;
    }

    Gui::ZavaWindowManager& windows() { return *made->getWindowManager(); }

    template <typename Condition>
    bool waitFor(Condition condition) {
        // Thirty seconds is the limit before the wait gives up. Nothing here runs the controller's
        // update, so a condition that depends on the GUI side has to call it itself, as the second
        // file load after a Cancel does.
        return kivtest::eventually(condition, std::chrono::seconds(30));
    }

    // Members are destroyed in reverse order, so the controller, declared last, goes before the
    // view, the manager and the parser it refers to.
    ScriptedIcaoParser parser;
    RequestingFplManager fplManager;
    std::unique_ptr<ZavaViewMain> fileView;
    std::unique_ptr<FlightPlansController> made;
};

TEST_F(GuiManagerBaseFlightPlansTest, AFullMessageWithoutADateDepartsTodayAtItsTimeAndBecomesThePrimaryPlan) {
    setTimeSource(&fplFixedNow);
    FlightPlansController& controller = start();
    parser.parsedPlan = fplPlanWithWaypoints(2);
    // A bare time with no origin date: the controller has to take the day from the pinned clock,
    // so 10:30 becomes 2024-03-05T10:30:00Z.
    parser.parsedPlan.departureArrival.scheduledTimeOfDeparture = "10:30";
    // A value that no parser here reports, so the checks at the end show whether the call wrote to
    // it.
    int code = -7;
    int position = -7;

    ASSERT_TRUE(controller.LoadFullIcaoFlightPlan("(FPL-TEST)", code, position));

    const TFlightPlanElements stored = services.storage.getFlightPlan("PRIMARY");
    EXPECT_EQ(stored.outTime, "2024-03-05T10:30:00Z");
    EXPECT_EQ(stored.departureArrival.scheduledTimeOfDeparture, "2024-03-05T10:30:00Z");
    EXPECT_EQ(stored.departureArrival.flightOriginDate, "2024-03-05");
    EXPECT_EQ(stored.waypoints.size(), 2U);
    // The source type is 2 for a full message and 3 for an entered route. The timestamp is the
    // pinned clock's time, not the departure time.
    const std::vector<std::pair<std::string, std::string>> sources{{"2", "2024-03-05 08:15:30"}};
    EXPECT_EQ(fplManager.sources, sources);
    EXPECT_EQ(code, -7) << "a success leaves the error report alone";
    EXPECT_EQ(position, -7);
}

TEST_F(GuiManagerBaseFlightPlansTest, AFullMessageWithADateKeepsIt) {
    setTimeSource(&fplFixedNow);
    FlightPlansController& controller = start();
    parser.parsedPlan = fplPlanWithWaypoints(2);
    // Differs from the pinned day, 2024-03-05, so a result built from the clock would be noticed.
    parser.parsedPlan.departureArrival.flightOriginDate = "2024-04-01";
    parser.parsedPlan.departureArrival.scheduledTimeOfDeparture = "23:05";
    int code = 0;
    int position = 0;

    ASSERT_TRUE(controller.LoadFullIcaoFlightPlan("(FPL-TEST)", code, position));

    EXPECT_EQ(services.storage.getFlightPlan("PRIMARY").outTime, "2024-04-01T23:05:00Z");
}

TEST_F(GuiManagerBaseFlightPlansTest, AFullMessageThatFailsReportsWhereAndWhyAndStoresNothing) {
    FlightPlansController& controller = start();
    // Not negative, so the parser fails and reports position 12.
    parser.fullResult = 12;
    parser.errorCode = 5;
    int code = 0;
    int position = 0;

    EXPECT_FALSE(controller.LoadFullIcaoFlightPlan("(FPL-BAD", code, position));

    EXPECT_EQ(position, 12);
    EXPECT_EQ(code, 5);
    // A failed message must leave neither a plan nor a source entry, or the program would show a
    // plan that was never read.
    EXPECT_FALSE(services.storage.hasFlightPlan("PRIMARY"));
    EXPECT_TRUE(fplManager.sources.empty());
}

TEST_F(GuiManagerBaseFlightPlansTest, WithoutAParserBothIcaoEntriesFailAtPositionZero) {
    FlightPlansController& controller = start();
    controller.setIcaoParser(nullptr);
    int code = 0;
    // Starts at 9, and is set to 9 again before the second call, so that a zero afterwards proves
    // each entry wrote it.
    int position = 9;
    int part = 0;

    EXPECT_FALSE(controller.LoadFullIcaoFlightPlan("(FPL-TEST)", code, position));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(log.contains("mIcaoParser is nullptr in LoadFullIcaoFlightPlan"));

    position = 9;
    EXPECT_FALSE(controller.LoadIcaoFlightPlanRoute("EDDF", "KJFK", "DCT", part, code, position));
    EXPECT_EQ(position, 0);
    // Part 4 stands apart from 1, 2 and 3, which name the departure, the destination and the
    // route.
    EXPECT_EQ(part, 4);
    EXPECT_TRUE(log.contains("GuiManagerBase::LoadIcaoFlightPlanRoute - null IcaoParser"));
    EXPECT_FALSE(services.storage.hasFlightPlan("PRIMARY"));
}

TEST_F(GuiManagerBaseFlightPlansTest, AnEnteredRouteReplacesTheWaypointsOfTheActivePlanAndKeepsItsTimes) {
    setTimeSource(&fplFixedNow);
    FlightPlansController& controller = start();
    // Three old waypoints named P0 to P2, the same number the three parser steps will produce.
    TFlightPlanElements active = fplPlanWithWaypoints(3, "LOWW", "EGLL");
    active.flightIdentifier = "KIV123";
    active.outTime = "2024-03-05T10:30:00Z";
    active.inTime = "2024-03-05T12:45:00Z";
    services.storage.setFlightPlan("MINE", active);
    // The active plan is not called PRIMARY, which shows that the route goes into the plan that is
    // active and not into a set name.
    services.storage.setActiveFlightPlan("MINE");
    int part = -1;
    int code = 0;
    int position = 0;

    ASSERT_TRUE(controller.LoadIcaoFlightPlanRoute("EDDF", "KJFK", "DCT", part, code, position));

    EXPECT_EQ(part, 0);
    // The active plan's times are passed on with the airports: 10:30 gives EDDF1030- and 12:45
    // gives KJFK1245-. The steps run as departure, route, destination.
    const std::vector<std::string> inputs{"departure:EDDF1030-", "route:DCT-", "destination:KJFK1245-"};
    EXPECT_EQ(parser.inputs, inputs);
    const TFlightPlanElements stored = services.storage.getFlightPlan("MINE");
    // Appending to the old waypoints would give six. The name checked next shows that the three
    // are the parsed ones and not the old ones left in place.
    ASSERT_EQ(stored.waypoints.size(), 3U) << "only the parsed waypoints";
    EXPECT_EQ(stored.waypoints.front().identifier, "departure:EDDF1030-");
    EXPECT_EQ(stored.flightIdentifier, "KIV123");
    EXPECT_EQ(stored.departureArrival.flightOriginDate, "2024-03-05");
    ASSERT_EQ(fplManager.sources.size(), 1U);
    EXPECT_EQ(fplManager.sources.front().first, "3");
}

TEST_F(GuiManagerBaseFlightPlansTest, AnEmptyRouteStaysEmptyAndWithoutAnActivePlanTheRouteBecomesThePrimaryPlan) {
    FlightPlansController& controller = start();
    int part = -1;
    int code = 0;
    int position = 0;

    ASSERT_TRUE(controller.LoadIcaoFlightPlanRoute("EDDF", "KJFK", "", part, code, position));

    ASSERT_EQ(parser.inputs.size(), 3U);
    // A route text gets a closing hyphen, as DCT becomes DCT-, but an empty one is passed on as it
    // is.
    EXPECT_EQ(parser.inputs[1], "route:");
    EXPECT_TRUE(services.storage.hasFlightPlan("PRIMARY"));
    // No active plan has been set, so its name must not be used as the key to store under.
    EXPECT_FALSE(services.storage.hasFlightPlan(""));
}

TEST_F(GuiManagerBaseFlightPlansTest, TheFirstFailingStepOfAnEnteredRouteNamesItsPart) {
    // Parser results, the expected report, and how many parser calls are made before the
    // controller stops. The part numbers do not follow the order of the steps: the route runs
    // second but is part 3, the destination runs third but is part 2. In the last row route and
    // destination would both fail; the route comes first, so part 3 at position 6 is reported
    // after two calls.
    struct Case {
        const char* name;
        int departure;
        int route;
        int destination;
        int part;
        int position;
        std::size_t steps;
    };
    const std::vector<Case> cases = {
        {"departure", 3, -1, -1, 1, 3, 1},
        {"route", -1, 8, -1, 3, 8, 2},
        {"destination after a good route", -1, -1, 4, 2, 4, 3},
        {"route before destination", -1, 6, 4, 3, 6, 2},
    };
    FlightPlansController& controller = start();
    for (const Case& item : cases) {
        // The controller and parser are shared by the cases, so the inputs of the case before must
        // go or the step count would be wrong.
        parser.inputs.clear();
        parser.departureResult = item.departure;
        parser.routeResult = item.route;
        parser.destinationResult = item.destination;
        // Gives codes 41 to 43, depending on the part, so a code left from another part is
        // noticed.
        parser.errorCode = 40 + item.part;
        int part = -1;
        int code = 0;
        int position = 0;

        EXPECT_FALSE(controller.LoadIcaoFlightPlanRoute("EDDF", "KJFK", "DCT", part, code, position)) << item.name;

        EXPECT_EQ(part, item.part) << item.name;
        EXPECT_EQ(position, item.position) << item.name;
        EXPECT_EQ(code, 40 + item.part) << item.name;
        EXPECT_EQ(parser.inputs.size(), item.steps) << item.name;
        EXPECT_TRUE(services.storage.getFlightPlanNames().empty()) << item.name;
    }
}

TEST_F(GuiManagerBaseFlightPlansTest, TheManualDialogIsPrefilledFromAPrimaryPlanWithARoute) {
    // Two waypoints are the least that count as a route; with fewer, the dialog's fields keep what
    // they held.
    struct Case {
        const char* name;
        bool stored;
        std::size_t waypoints;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"no primary plan", false, 0, {"a", "b", "c"}},
        {"one waypoint", true, 1, {"a", "b", "c"}},
        {"a route", true, 2, {"EDDF", "KJFK", "DCT"}},
    };
    FlightPlansController& controller = start();
    for (const Case& item : cases) {
        // Removes the plan of the case before, so that each case sees just its own.
        services.storage.removeFlightPlan("PRIMARY");
        if (item.stored) {
            services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(item.waypoints));
        }
        services.storage.setActiveFlightPlan("PRIMARY");
        // Placeholders that show whether the call left a field alone, which blank fields could
        // not.
        std::vector<std::string> fields{"a", "b", "c"};

        controller.GetManualFlightPlanFields(fields[0], fields[1], fields[2]);

        EXPECT_EQ(fields, item.fields) << item.name;
    }
}

TEST_F(GuiManagerBaseFlightPlansTest, ClearingTheRouteWithoutAStorageOnlyLogs) {
    FlightPlansController& controller = start();
    controller.setFlightPlanStorage(nullptr);
    // Set so that the last check can show the call returned before it reached the dialog.
    windows().getSettingsDialog().setTargetFlightPlanId("PRIMARY");

    controller.ClearRoute();

    EXPECT_TRUE(log.contains("FlightPlanStorage not yet set in GuiManager."));
    EXPECT_FALSE(log.contains("Clearing route..."));
    EXPECT_FALSE(log.contains("stopDispatch"));
    EXPECT_EQ(windows().getSettingsDialog().getTargetFlightPlanId(), "PRIMARY");
}

TEST_F(GuiManagerBaseFlightPlansTest, ClearingTheRouteRemovesTheActivePlanAndEmptiesTheFlightList) {
    FlightPlansController& controller = start();
    services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(2));
    // A second plan that is not active, to show that clearing removes one plan and not the whole
    // storage.
    services.storage.setFlightPlan("OTHER", fplPlanWithWaypoints(2));
    services.storage.setActiveFlightPlan("PRIMARY");
    windows().getSettingsDialog().setTargetFlightPlanId("PRIMARY");

    controller.ClearRoute();

    EXPECT_TRUE(log.contains("Clearing route..."));
    EXPECT_FALSE(services.storage.hasFlightPlan("PRIMARY"));
    EXPECT_TRUE(services.storage.hasFlightPlan("OTHER"));
    EXPECT_EQ(windows().getSettingsDialog().getTargetFlightPlanId(), "");
    // The manager's saved plan is emptied too, or the next start would restore the cleared plan.
    EXPECT_EQ(fplManager.savedPlans, std::vector<std::string>{std::string()});
}

TEST_F(GuiManagerBaseFlightPlansTest, AClearedRouteLeavesTheMenuAndItsFileAndTheNextEnteredRouteBecomesActive) {
    const kivtest::ScopedCustomization features(std::map<std::string, std::string>{{"flightplan.enabled", "1"}});
    FlightPlansController& controller = start();
    windows().getTopMenu().rebuildItems();
    const std::filesystem::path latest = folder / "LatestFlightPlan.json";
    // The name is made active before a plan is stored under it; the storage accepts that, and the
    // end of this test relies on it.
    services.storage.setActiveFlightPlan("PRIMARY");
    services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(2));
    // The controller has not been set up to listen for storage news here, so the test calls its
    // handlers directly after each change.
    controller.OnFlightPlanStorageChange();
    controller.OnActiveFPChange();
    // This pointer is used again after the plan is cleared and after the new route, so changes of
    // the active plan have to update the item in place. Rebuilding the menu would leave it
    // dangling.
    const Gui::Menu::Item* clear = kivtest::findMenuItem(windows().getTopMenu(), "Clear");
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isEnabled());
    ASSERT_TRUE(std::filesystem::exists(latest));

    controller.ClearRoute();
    controller.OnActiveFPChange();

    // The plan is gone but its name stays active. That is why the next entered route, stored as
    // PRIMARY, is active at once without being selected.
    EXPECT_EQ(services.storage.getActiveFlightPlanName(), "PRIMARY");
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Create..."), nullptr);
    EXPECT_FALSE(std::filesystem::exists(latest)) << "the cleared plan would come back at the next start";

    int part = -1;
    int code = 0;
    int position = 0;
    ASSERT_TRUE(controller.LoadIcaoFlightPlanRoute("EDDF", "KJFK", "DCT", part, code, position));
    controller.OnActiveFPChange();
    EXPECT_TRUE(clear->isEnabled()) << "the entered route is the active plan";
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Edit..."), nullptr);
}

TEST_F(GuiManagerBaseFlightPlansTest, APrimaryPlanWithoutARouteDeletesTheLatestFlightPlanFile) {
    FlightPlansController& controller = start();
    const std::filesystem::path latest = folder / "LatestFlightPlan.json";
    for (const std::size_t waypoints : {0U, 1U}) {
        // Written anew for each case, so that its absence afterwards proves a deletion and not
        // just that nothing was saved.
        kivtest::writeFile(latest, "{}");
        services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(waypoints));

        controller.OnFlightPlanStorageChange();

        EXPECT_FALSE(std::filesystem::exists(latest)) << waypoints;
    }
    kivtest::writeFile(latest, "{}");
    services.storage.removeFlightPlan("PRIMARY");
    controller.OnFlightPlanStorageChange();
    EXPECT_FALSE(std::filesystem::exists(latest)) << "no primary plan";
}

TEST_F(GuiManagerBaseFlightPlansTest, APrimaryPlanWithARouteIsSavedAsTheLatestFlightPlan) {
    FlightPlansController& controller = start();
    services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(2));

    controller.OnFlightPlanStorageChange();

    const std::filesystem::path latest = folder / "LatestFlightPlan.json";
    ASSERT_TRUE(std::filesystem::exists(latest));
    EXPECT_NE(kivtest::readFile(latest).find("\"rawData\""), std::string::npos);
}

TEST_F(GuiManagerBaseFlightPlansTest, ANewActivePlanReachesTheMenuAndHidesTheDispatchedBanner) {
    const kivtest::ScopedCustomization features(std::map<std::string, std::string>{{"flightplan.enabled", "1"}});
    FlightPlansController& controller = start();
    // As the window manager's set-up builds it.
    windows().getTopMenu().rebuildItems();
    // Shown beforehand, so that finding it hidden proves the change of plan did it.
    windows().getDispatchedWindow().show();
    services.storage.setFlightPlan("PRIMARY", fplPlanWithWaypoints(2));
    services.storage.setActiveFlightPlan("PRIMARY");

    controller.OnActiveFPChange();

    EXPECT_FALSE(windows().getDispatchedWindow().isVisible());
    const Gui::Menu::Item* clear = kivtest::findMenuItem(windows().getTopMenu(), "Clear");
    ASSERT_NE(clear, nullptr) << testing::PrintToString(kivtest::groupCaptions(windows().getTopMenu()));
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Edit..."), nullptr);

    // A plan that exists but has no waypoints has to disable Clear and offer Create..., just as no
    // plan does.
    services.storage.setFlightPlan("EMPTY", TFlightPlanElements());
    services.storage.setActiveFlightPlan("EMPTY");
    controller.OnActiveFPChange();
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Create..."), nullptr);
    // Must match the controller's log text letter for letter. The 1 is a truth value, as the plan
    // has no waypoints.
    EXPECT_TRUE(log.contains("OnActiveFPChange - wayPoints emty: 1"));
}

std::string isoTime(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    // Puts a T in place of the blank: 2024-03-05 08:15:30 becomes 2024-03-05T08:15:30, the form
    // used for the plans' times.
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text;
}

// The ground service lists the dispatcher's flights anew every minute, a flight
// whose times moved under a new key; the flight list then follows the selection.
TEST_F(GuiManagerBaseFlightPlansTest, AChosenFlightBringsTheMapToItsRouteAFollowedNewKeyLeavesTheMapAlone) {
    setApplicationModeText("dispatcher");
    FlightPlansController& controller = start();
    controller.InitMapAndServices(&services.airac);
    controller.draw();
    // The controller hands out its flight manager under a more general type; selecting and
    // following a flight need the concrete one, and the cast gives null if it is another.
    auto* flights = dynamic_cast<FlightManager*>(controller.getFlightManager());
    ASSERT_NE(flights, nullptr);
    MapManager& map = *MapManager::getInstance();
    // Runs frames until the condition holds, at most 400 of 0.05 s, which is 20 simulated seconds.
    // The condition is asked once more at the end, so the answer describes the final state.
    const auto runFrames = [&](auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            controller.update(0.05);
        }
        return done();
    };
    // What the flights store does when the selection moves.
    const auto activate = [&](const std::string& key) {
        // The selection moves before the news goes out, so that listeners asking the storage find
        // the new plan.
        services.storage.setActiveFlightPlan(key);
        hub.notify("Active FlightPlan changed", key);
    };
    // The first two keys differ in the last digit alone, 1000 against 1001: one flight listed
    // again after its time moved. The third is a different flight.
    const std::string oldKey = "KIV100_EDDF_2026-12-13_1000";
    const std::string newKey = "KIV100_EDDF_2026-12-13_1001";
    const std::string otherKey = "KIV101_LKPR_2026-12-13_1000";
    services.storage.store(oldKey, fplPlanWithWaypoints(3));
    services.storage.store(newKey, fplPlanWithWaypoints(3));
    TFlightPlanElements other = fplPlanWithWaypoints(3, "LKPR", "EFHK");
    for (FlightPlanWaypoint& waypoint : other.waypoints) {
        // Moves the route from 50 to 52 north on longitude 8 to 58 to 60 north on longitude 24, so
        // that its centre cannot be mistaken for the first route's.
        waypoint.geometry.position = LatLon(waypoint.geometry.position.latitude + 8.0, 24.0);
    }
    services.storage.store(otherKey, other);
    // In the air now, so that the flight list keeps them.
    for (const std::string& key : {oldKey, newKey, otherKey}) {
        TFlightPlanElements plan = services.storage.getFlightPlan(key);
        for (FlightPlanWaypoint& waypoint : plan.waypoints) {
            // The helper that builds the plans leaves this flag alone; it is set here before the
            // positions are used for the map.
            waypoint.geometry.positionValid = true;
        }
        services.storage.store(key, plan);
        // Departure an hour ago and arrival an hour ahead. The times are set after the plan was
        // stored, so they reach the flight list's copy but not the storage's.
        plan.outTime = isoTime(currentTime() - 3600);
        plan.inTime = isoTime(currentTime() + 3600);
        FlightEntry flight;
        flight.flightPlan.key = key;
        dispatcherManager.flights->hold(key, flight, plan);
    }

    flights->selectFlight(oldKey);
    activate(oldKey);
    controller.update(0.05);
    ASSERT_TRUE(map.hasRoute());
    double fitZoom = 0.0;
    LatLon fitCentre;
    map.zoomToRoute(fitZoom, fitCentre);
    // After one frame the map must still be away from the route, otherwise the wait that follows
    // would pass without any movement.
    ASSERT_FALSE(MapManager::getCenterRef().isNear(fitCentre, 1e-3));
    ASSERT_TRUE(runFrames([&] { return MapManager::getCenterRef().isNear(fitCentre, 1e-6); }));
    // The dispatcher zooms out and looks elsewhere.
    controller.SetZoom(fitZoom - 2.0, false, true);
    map.setCenter(40.0, -10.0);
    // One simulated second for the map to settle, so that the zoom and centre noted next are at
    // rest.
    for (int i = 0; i < 20; ++i) {
        controller.update(0.05);
    }
    const double zoom = controller.getZoomLevel();
    const LatLon centre = MapManager::getCenterRef();

    // followRekeyedFlight is the call under test: it carries the selection to the new key, whereas
    // selectFlight stands for a choice by the user.
    ASSERT_TRUE(flights->followRekeyedFlight(oldKey, newKey));
    activate(newKey);
    // Five simulated seconds, enough for an unwanted move of the map to show.
    for (int i = 0; i < 100; ++i) {
        controller.update(0.05);
    }
    EXPECT_TRUE(MapManager::getCenterRef().isNear(centre, 1e-9))
        << MapManager::getCenterRef().latitude << ", " << MapManager::getCenterRef().longitude << " not "
        << centre.latitude << ", " << centre.longitude;
    EXPECT_DOUBLE_EQ(controller.getZoomLevel(), zoom);
    EXPECT_TRUE(map.hasRoute()) << "the route is the new key's";

    flights->selectFlight(otherKey);
    activate(otherKey);
    controller.update(0.05);
    // Asked again because the active route is now the other flight's, and so are its zoom and
    // centre.
    map.zoomToRoute(fitZoom, fitCentre);
    EXPECT_TRUE(runFrames([&] { return MapManager::getCenterRef().isNear(fitCentre, 1e-6); }));
}

TEST_F(GuiManagerBaseFlightPlansTest, ARequestSentAtOnceEndsTheThreadWithoutTheLoadingNotice) {
    FlightPlansController& controller = start();
    fplManager.sendOnAttempt = 1;

    controller.ButtonPressed(13);

    // The request runs on its own thread, so its last log line is awaited before the attempts are
    // counted.
    ASSERT_TRUE(waitFor([this] { return log.contains("Flight plan request thread ended."); }));
    EXPECT_EQ(fplManager.attempts, 1);
    // One frame lets a notice that was wrongly posted appear before the test looks for it.
    controller.update(0.01);
    EXPECT_FALSE(windows().getLoadInProgressDialog().isVisible());
    EXPECT_TRUE(log.contains("Flight plan request thread started."));
}

TEST_F(GuiManagerBaseFlightPlansTest, ARequestWithoutConnectionShowsTheLoadingNoticeUntilCancelled) {
    FlightPlansController& controller = start();
    fplManager.sendOnAttempt = 0;
    Gui::LoadInProgressDialog& dialog = windows().getLoadInProgressDialog();
    // A modal dialog may be waiting behind another one, so being queued counts as shown too.
    const auto shown = [this, &dialog] { return dialog.isVisible() || windows().isModalQueued(&dialog); };

    controller.ButtonPressed(13);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The notice comes up through the controller's update, so this loop runs frames itself instead
    // of using waitFor.
    while (!shown() && std::chrono::steady_clock::now() < end) {
        controller.update(0.01);
    }
    ASSERT_TRUE(shown());
    EXPECT_GE(fplManager.attempts, 100);
    EXPECT_EQ(dialog.getCancelButtonId(), 14);

    // Once the notice is up the request waits for the connection: a round is one attempt, not a hundred, so
    // that the wait costs no more than an idle program and writes no line per attempt.
    constexpr int kWaitingRounds = 5;
    ASSERT_TRUE(waitFor([this] { return fplManager.attempts >= 100 + kWaitingRounds + 1; }))
        << "the next rounds follow";
    // With five rounds this compares attempts 101 and 106, five gaps of at least 100 ms, so 500 ms
    // or more. Waiting for 106 attempts above guarantees that both times exist.
    EXPECT_GE(fplManager.between(101, 101 + kWaitingRounds), kWaitingRounds * std::chrono::milliseconds(100));

    // The same id the dialog reports for its Cancel button. Without it the thread would go on
    // trying, since no attempt ever succeeds.
    controller.ButtonPressed(14);
    ASSERT_TRUE(waitFor([this] { return log.contains("Flight plan request thread ended."); }));
    controller.update(0.01);
    EXPECT_FALSE(shown());
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) {
                                return line.text.find("Flight plan request waiting for connection") !=
                                       std::string::npos;
                            }),
              1)
        << "one line that it waits, whatever the number of attempts";
}

TEST_F(GuiManagerBaseFlightPlansTest, ASentRequestWaitingForTheConnectionShowsTheNoticeUntilItEndsOrIsCancelled) {
    FlightPlansController& controller = start();
    Gui::LoadInProgressDialog& dialog = windows().getLoadInProgressDialog();
    const auto shown = [this, &dialog] { return dialog.isVisible() || windows().isModalQueued(&dialog); };

    // No request thread is involved here; the manager's own news raises the notice at the next
    // update and takes it down again.
    hub.notify(fpln::IFplManager::kRequestNotice, fpln::IFplManager::kRequestWaiting);
    controller.update(0.01);
    ASSERT_TRUE(shown());
    EXPECT_EQ(dialog.getText(), Gui::LoadInProgressDialog::TEXT);
    EXPECT_EQ(dialog.getCancelButtonId(), 14);
    hub.notify(fpln::IFplManager::kRequestNotice, fpln::IFplManager::kRequestDone);
    controller.update(0.01);
    EXPECT_FALSE(shown()) << "asked again, answered or reported failed: the notice goes";

    hub.notify(fpln::IFplManager::kRequestNotice, fpln::IFplManager::kRequestWaiting);
    controller.update(0.01);
    ASSERT_TRUE(shown());
    controller.ButtonPressed(14);
    // Exactly one cancel: taking the notice down after the first request was done must not have
    // cancelled anything.
    EXPECT_EQ(fplManager.cancels, 1) << "Cancel ends the waiting request";
}

TEST_F(GuiManagerBaseFlightPlansTest, AFlightPlanFileIsReadAwayFromTheGuiThreadBehindTheLoadingNotice) {
    // Holds the reader inside the manager until the test lets go, so the state during a load can
    // be checked without relying on timing.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> reading{false};
    std::thread::id readingThread;
    fplManager.onProcessXml = [&](const std::string&) {
        // Stored before the atomic flag is set. The test reads it after seeing the flag, which
        // makes the plain variable safe to share.
        readingThread = std::this_thread::get_id();
        reading = true;
        released.wait();
        return true;
    };
    FlightPlansController& controller = start(true);
    Gui::LoadInProgressDialog& dialog = windows().getLoadInProgressDialog();
    const auto shown = [this, &dialog] { return dialog.isVisible() || windows().isModalQueued(&dialog); };

    EXPECT_TRUE(controller.ConfirmFlightPlanFromFile("/plans/route.xml")) << "returns while the file is read";
    ASSERT_TRUE(waitFor([&reading] { return reading.load(); }));
    EXPECT_NE(readingThread, std::this_thread::get_id());
    EXPECT_TRUE(shown());
    EXPECT_EQ(dialog.getText(), Gui::LoadInProgressDialog::LOADING_TEXT);
    controller.update(0.01);
    EXPECT_TRUE(shown()) << "the notice stays while the file is read";
    // The first file is still held open here, so the refusal does not depend on how fast it is
    // read.
    EXPECT_FALSE(controller.ConfirmFlightPlanFromFile("/plans/other.xml")) << "one file at a time";

    release.set_value();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The end of the load is noticed on the GUI side, so frames have to run until the notice goes.
    while (shown() && std::chrono::steady_clock::now() < end) {
        controller.update(0.01);
    }
    EXPECT_FALSE(shown());
    EXPECT_EQ(fplManager.keptAnswers(), std::vector<bool>{true}) << "a load not cancelled keeps its plan";
}

TEST_F(GuiManagerBaseFlightPlansTest, CancelOnTheLoadingNoticeDiscardsThePlanOfTheFile) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> reading{false};
    fplManager.onProcessXml = [&](const std::string&) {
        reading = true;
        // Blocks the first load only. Once the promise is set, a shared future returns at once on
        // later waits, so the second file passes straight through.
        released.wait();
        return true;
    };
    FlightPlansController& controller = start(true);
    Gui::LoadInProgressDialog& dialog = windows().getLoadInProgressDialog();
    const auto shown = [this, &dialog] { return dialog.isVisible() || windows().isModalQueued(&dialog); };

    ASSERT_TRUE(controller.ConfirmFlightPlanFromFile("/plans/route.xml"));
    ASSERT_TRUE(waitFor([&reading] { return reading.load(); }));
    controller.update(0.01);
    // Being queued is not enough here, as the test presses the button of the dialog itself.
    ASSERT_TRUE(dialog.isVisible());
    Gui::PointerEvent press;
    dialog.getCancelButton().onClick(press);
    EXPECT_TRUE(log.contains("Loading the flight plan file is cancelled"));
    controller.update(0.01);
    EXPECT_FALSE(shown());

    release.set_value();
    // The notice is already gone while the reader is still busy; the loader's answer comes when
    // the read ends.
    ASSERT_TRUE(waitFor([this] { return fplManager.keptAnswers().size() == 1; }));
    EXPECT_EQ(fplManager.keptAnswers(), std::vector<bool>{false}) << "the plan read after Cancel is discarded";

    // The next file loads as usual once the cancelled one is done.
    bool started = false;
    ASSERT_TRUE(waitFor([&] {
        controller.update(0.01);
        // The controller refuses a file until the cancelled load has finished, so this asks again
        // after each frame. Once accepted, started stays true and the file is not confirmed twice,
        // which would add a third answer.
        started = started || controller.ConfirmFlightPlanFromFile("/plans/other.xml");
        return started;
    }));
    ASSERT_TRUE(waitFor([this] { return fplManager.keptAnswers().size() == 2; }));
    EXPECT_EQ(fplManager.keptAnswers(), (std::vector<bool>{false, true}));
}

}  // namespace

namespace {

// The saved plan brings its flight back at every start, and with it the flight's briefing record: a damaged one
// must cost only the briefing's times, on the plan's change as on the briefings' own news.
TEST_F(GuiManagerBaseFlightPlansTest, ADamagedBriefingRecordOfThePrimaryFlightCostsOnlyItsTimes) {
    FlightPlansController& controller = start();
    // Where the controller starts to listen for the plans' and briefings' news.
    controller.InitMapAndServices(&services.airac);
    const std::filesystem::path briefings = folder / "briefings";
    services.briefings.setPath(briefings.string());
    // The name is made of the flight identifier, departure airport and date of the plan below,
    // which is how the briefing is matched to the flight.
    const std::filesystem::path document = briefings / "KV200_LOWW_2026-12-18.pdf";
    kivtest::writeFile(document, "%PDF");
    std::vector<std::string> states;
    // Collects what the controller sends out about the flight, as the visible result of reading
    // the briefing record.
    const int listener = hub.registerListener(
        "AircraftState", [&states](const std::string&, const std::string& content) { states.push_back(content); });
    TFlightPlanElements plan = fplPlanWithWaypoints(2, "LOWW", "LIRF");
    plan.flightIdentifier = "KV200";
    plan.outTime = "2026-12-18T07:00:00Z";

    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"empty", ""},
        {"cut short", R"({"issueTime":"2026-12-13T07)"},
        {"an array", "[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record lies beside the document, under its name with .meta added, and is overwritten
        // for each case.
        kivtest::writeFile(document.string() + ".meta", c.record);
        // The record is read on two paths, a change of the plan and news of the briefing files,
        // and both have to survive it.
        for (const char* news : {"FlightPlan changed", "PreflightBriefing files"}) {
            SCOPED_TRACE(news);
            // Cleared on each round, so that the count of one below refers to this news alone.
            states.clear();
            services.storage.setFlightPlan("PRIMARY", plan);
            hub.notify(news, news == std::string("FlightPlan changed") ? "PRIMARY" : "delete old");
            // The news is handled during the update, so an exception from parsing the damaged
            // record would come out here.
            ASSERT_NO_THROW(controller.update(0.1));
            ASSERT_EQ(states.size(), 1u);
            // As for a flight whose briefing has no record.
            EXPECT_NE(states.front().find("KV200_LOWW_2026-12-18_00:00:00"), std::string::npos) << states.front();
        }
    }
    // The callback refers to the local vector, while the hub belongs to the fixture and outlives
    // this function, so it must be removed before returning.
    hub.unregister("AircraftState", listener);
}

}  // namespace
