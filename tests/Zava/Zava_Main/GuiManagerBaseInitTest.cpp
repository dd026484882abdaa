/*
 * Checks how GuiManagerBase is wired when its windows, map and services are attached, and how it
 * is unwired again. A test builds a controller through the shared fixture, with or without
 * windows, calls InitMapAndServices where the map side is needed, and then looks at what the fakes
 * recorded: topics in the hub, searches in services.airac, calls on the controller and lines in
 * the log. Many expectations compare whole lists, so a change in the order of registration,
 * removal or dispatch fails a test even if the same work is done. The window side has to exist
 * before InitMapAndServices, which throws otherwise.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/geodesy/LatLon.h"
#include "framework/exceptions/LoggedException.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/dialogs/PreflightDialog.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/map/DataRecencyWindow.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/VerticalProfileWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/floating/AiracFloatingWindow.h"
#include "screens/search/AirportSearchWindow.h"
#include "framework/console/DebugConsole.h"
#include "screens/debug/DebugWindow.h"
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/flightlists/FlightListWindow.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "screens/uplink/SettingsDialog.h"
#include "screens/timebar/ForecastsSliderWindow.h"
#include "screens/timebar/ObservationsSliderWindow.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Calls;
using kivtest::kConstructorNotifications;
using kivtest::TestController;

using GuiManagerBaseInitTest = kivtest::ControllerFixture;

// Topics that InitMapAndServices adds to the hub, in registration order. The first test appends
// them to the constructor's own list and compares the result element by element, so a new listener
// on the map side has to be entered here at its exact place.
const Calls kFlightPlanNotifications = {"FlightPlan changed", "Active FlightPlan changed", "Flight visibility changed",
                                        "PreflightBriefing received", "PreflightBriefing files"};

TEST_F(GuiManagerBaseInitTest, TheMapSideListensToTheFlightPlanNotificationsAfterTheConstructorsOnes) {
    makeWithWindows().InitMapAndServices(&services.airac);

    // Copied because the shared constant has to stay as it is for other tests. The constructor's
    // topics come first since the controller registers them before InitMapAndServices can run.
    Calls expected = kConstructorNotifications;
    expected.insert(expected.end(), kFlightPlanNotifications.begin(), kFlightPlanNotifications.end());
    EXPECT_EQ(hub.registered, expected);
}

TEST_F(GuiManagerBaseInitTest, DestructionRemovesEveryListenerInTheReverseTopicOrder) {
    makeWithWindows().InitMapAndServices(&services.airac);
    // Destroys the controller while the hub of the fixture is still alive, so that the removals
    // made by the destructor can be read afterwards.
    controller.reset();

    // The map side's topics go first and the constructor's follow. Inside the map group the order
    // is not a plain reversal: the three flight plan topics leave in the order they were
    // registered, while the two PreflightBriefing topics are swapped, with files before received.
    // The comparison is exact, so moving a removal in the destructor means moving it here.
    const Calls expected = {"FlightPlan changed",        "Active FlightPlan changed", "Flight visibility changed",
                            "PreflightBriefing files",   "PreflightBriefing received", "FlightPlan request",
                            "CustomizationUnchanged",
                            "CustomizationChanged",
                            "CustomizationNotAvailable", "CustomizationReceived",     "ProfileRename",
                            "DispatcherProfilesSetAside",
                            "RequestFailed",             "DispatcherSettingsReceived", "PreflightBriefing folder", "Connection",
                            "WxDownload suppress",
                            "WxDownload error",          "WxDownload start",          "WxDownload progress",
                            "airbusClass2Connection",    "UTAS: device list updated", "UTAS: device disconnected",
                            "UTAS: device connected"};
    EXPECT_EQ(hub.unregistered, expected);
    // The list above shows which removals were requested; this shows that nothing stays behind in
    // the hub, where a leftover listener would point at a destroyed controller.
    EXPECT_TRUE(hub.listeners.empty());
}

TEST_F(GuiManagerBaseInitTest, AStorageChangeIsHandledBeforeAnActivePlanChangeInOneFrame) {
    TestController& made = makeWithWindows();
    made.InitMapAndServices(&services.airac);
    layOut();
    made.update(0.1);
    // Drops the calls recorded by start-up and the first frame, so that the expected list holds
    // only what the notifications below cause.
    made.calls.clear();

    // Notifications are followed by an update because the handlers are checked per frame. The
    // record is not cleared between the two frames, so the final list covers both of them, and it
    // has the storage handler once, ahead of the two active plan calls.
    hub.notify("FlightPlan changed", "PRIMARY");
    made.update(0.1);
    hub.notify("FlightPlan changed", "OTHER");
    hub.notify("Active FlightPlan changed", "PRIMARY");
    made.update(0.1);

    EXPECT_EQ(made.calls, (Calls{"OnFlightPlanStorageChange", "OnActiveFPChange", "OnActiveFPChange"}));
}

TEST_F(GuiManagerBaseInitTest, TheMapTalksToTheWindowManagerAsItsScreen) {
    TestController& made = makeWithWindows();
    made.InitMapAndServices(&services.airac);
    layOut();
    Gui::ZavaWindowManager& windows = *made.getWindowManager();
    // Both sliders start from mode 0, so a mode of 1 at the end has to come from the map calling
    // back into the window manager during the two frames.
    windows.setObservationsMode(0);
    windows.setForecastsMode(0);
    made.update(0.1);
    made.update(0.1);

    // With no product shown the map's time-bar refresh sets both sliders inactive.
    EXPECT_EQ(windows.getObservationsSliderWindow().getMode(), 1);
    EXPECT_EQ(windows.getForecastsSliderWindow().getMode(), 1);
}

TEST_F(GuiManagerBaseInitTest, TheFlightLevelSelectorOffersFL060ToFL500AtFL360) {
    makeWithWindows().InitMapAndServices(&services.airac);

    const Gui::FlightLevelSelector& selector = controller->getWindowManager()->getFlightLevelSelector();
    // FL060 to FL500 in steps of 10 gives (500 - 60) / 10 + 1 = 45 entries. The selected level 360
    // is entry (360 - 60) / 10 = 30 counted from zero. The size is asserted first because front()
    // and back() on an empty list are undefined.
    ASSERT_EQ(selector.getItems().size(), 45U);
    EXPECT_EQ(selector.getItems().front(), "FL060");
    EXPECT_EQ(selector.getItems().back(), "FL500");
    EXPECT_EQ(selector.getLevelBase(), 60);
    EXPECT_EQ(selector.getLevelStep(), 10);
    EXPECT_EQ(selector.getSelectedLevel(), 360);
}

TEST_F(GuiManagerBaseInitTest, TheSearchBoxAsksForOneSourceOfPointsPerKind) {
    makeWithWindows();
    Gui::AirportSearchWindow& search = controller->getWindowManager()->getAirportSearchWindow();
    std::vector<nav::SearchResultEntry> results;

    // The three callables are run in the order airport, navaid, waypoint, and the fake keeps the
    // text and the kinds of each request. The kinds come out as 0, 2, 1, so navaids are asked for
    // with 2 and waypoints with 1; swapping these two would fail the second expectation below.
    search.getAirportSearch()("EF", results);
    search.getNavaidSearch()("HEL", results);
    search.getWaypointSearch()("ABC", results);

    EXPECT_EQ(services.airac.searches, (std::vector<std::string>{"EF", "HEL", "ABC"}));
    EXPECT_EQ(services.airac.searchedKinds, (std::vector<std::vector<int>>{{0}, {2}, {1}}));
}

TEST_F(GuiManagerBaseInitTest, TheSearchListsGetTheIdentifierFirstAndNavaidPositionsAsLatitudeLongitude) {
    makeWithWindows();
    Gui::ZavaWindowManager& windows = *controller->getWindowManager();
    Gui::AirportSearchWindow& search = windows.getAirportSearchWindow();
    // Flattens the entries to title, subtitle, ident, three texts per entry, so that one
    // comparison covers both the order of the entries and the order of the fields within them.
    const auto texts = [](const std::vector<nav::SearchResultEntry>& results) {
        std::vector<std::string> all;
        for (const nav::SearchResultEntry& entry : results) {
            all.insert(all.end(), {entry.title, entry.subtitle, entry.ident});
        }
        return all;
    };

    // The data source gives the identifier last, and the lists want it first: {"LONDON HEATHROW",
    // "LHR", "EGLL"} has to arrive as EGLL, LHR, LONDON HEATHROW.
    services.airac.found = {{"LONDON HEATHROW", "LHR", "EGLL"}};
    // An entry is already in the list before the search. It has to survive in front of the hit,
    // which shows that the search appends to the caller's vector and leaves clearing to the
    // caller.
    std::vector<nav::SearchResultEntry> results{{"kept", "", ""}};
    search.getAirportSearch()("EGL", results);
    EXPECT_EQ(texts(results), (std::vector<std::string>{"kept", "", "", "EGLL", "LHR", "LONDON HEATHROW"}));
    results.clear();
    windows.getManualFplDialog().getAirportSearch()("EGL", results);
    EXPECT_EQ(texts(results), (std::vector<std::string>{"EGLL", "LHR", "LONDON HEATHROW"}));

    // Here the found record holds longitude, latitude, identifier. Turning the three round puts
    // the identifier first and also yields latitude before longitude: LON, 51.487222, -0.466944.
    // Navaid and waypoint searches share this rule, hence the loop over both.
    services.airac.found = {{"-0.466944", "51.487222", "LON"}};
    for (const auto& function : {search.getNavaidSearch(), search.getWaypointSearch()}) {
        results.clear();
        function("LON", results);
        EXPECT_EQ(texts(results), (std::vector<std::string>{"LON", "51.487222", "-0.466944"}));
    }
}

TEST_F(GuiManagerBaseInitTest, TheDialogsSearchAirportsOnly) {
    makeWithWindows();
    Gui::ZavaWindowManager& windows = *controller->getWindowManager();
    std::vector<nav::SearchResultEntry> results;

    // Three separate dialogs carry their own search callable, so each one is run. All have to ask
    // for kind 0 alone, the kind that the search window uses for airports.
    windows.getLoadRouteDialog().getFlightIdPage().getAirportSearch()("A", results);
    windows.getManualFplDialog().getAirportSearch()("B", results);
    windows.getPreflightDialog().getFlightIdPage().getAirportSearch()("C", results);

    EXPECT_EQ(services.airac.searchedKinds, (std::vector<std::vector<int>>{{0}, {0}, {0}}));
}

TEST_F(GuiManagerBaseInitTest, APickedSearchHitIsShownOnTheMapAndCounted) {
    TestController& made = makeWithWindows();
    const LatLon position(60.3, 24.9);

    // Calls the selection callback directly, as a pick in the result list would. The position is
    // passed by pointer to a local, which stays alive until the recorded call has been checked.
    made.getWindowManager()->getAirportSearchWindow().getOnItemSelected()(
        "EFHK", ApplicationDelegate::NavPointType::Airport, &position);

    EXPECT_EQ(made.calls, Calls{"ShowPositionOnMap(EFHK, 0, position)"});
    // One pick has to produce exactly one usage event. The size is asserted first because front()
    // on an empty list is undefined.
    ASSERT_EQ(usageEvents->events().size(), 1U);
    EXPECT_EQ(usageEvents->events().front().id, 6);
}

TEST_F(GuiManagerBaseInitTest, TheWindowsAreBoundToTheServicesAndModels) {
    makeWithWindows();
    Gui::ZavaWindowManager& windows = *controller->getWindowManager();

    EXPECT_EQ(windows.getDataRecencyWindow().getTimeSource(), &services.weather);
    EXPECT_TRUE(windows.getDataRecencyWindow().getLines().empty());
    EXPECT_FALSE(windows.getDataRecencyWindow().isVisible());
    EXPECT_EQ(windows.getDispatcherWeatherWindow().getTimeSource(), &services.weather);
    EXPECT_EQ(windows.getFlightListWindow().getProductTimeSource(), &services.weather);
    // Stops the test if there is no model. Without this, a null model and an unset pointer in the
    // METAR window would compare equal below and pass as a correct binding.
    ASSERT_NE(windows.getAirportListWindow().getModel(), nullptr);
    // The METAR window holds the same model object as the airport list, seen through its
    // IAirportLists interface. The cast turns the model's pointer into that interface type, so
    // that both sides name the same subobject.
    EXPECT_EQ(windows.getMetarFloatingWindow().getAirportLists(),
              static_cast<IAirportLists*>(windows.getAirportListWindow().getModel()));
    EXPECT_TRUE(windows.getMetarFloatingWindow().getFocusLostCallback());
    EXPECT_TRUE(windows.getAiracFloatingWindow().getCloseCallback());
    EXPECT_TRUE(windows.getAidSelectionWindow().hasOnSelected());
    // Five uplink windows have to share the one storage of the services. A window bound to another
    // storage, or to none, would work on different flight plans from the rest of the controller.
    for (fpln::IFlightPlanStorage* storage :
         {windows.getPeriodicReceivedSettingsDialog().getFlightPlanStorage(),
          windows.getOnceReceivedSettingsDialog().getFlightPlanStorage(),
          windows.getSendWeatherToMany().getFlightPlanStorage(), windows.getSendWeatherToOne().getFlightPlanStorage(),
          windows.getDispatcherProfilesDialog().getFlightPlanStorage()}) {
        EXPECT_EQ(storage, &services.storage);
    }
}

TEST_F(GuiManagerBaseInitTest, PickingAnAirportInTheListOpensItsMetarTab) {
    makeWithWindows();
    Gui::ZavaWindowManager& windows = *controller->getWindowManager();

    Gui::AirportListWindow& list = windows.getAirportListWindow();
    // Adding the favourite creates the row to be clicked. The row is asserted before it is
    // dereferenced, since a missing row would crash the test program instead of failing this test.
    list.favoriteAirportAdded("EFHK");
    ASSERT_NE(list.getRow("EFHK"), nullptr);
    Gui::PointerEvent tap;
    list.getRow("EFHK")->onClick(tap);

    EXPECT_EQ(windows.getMetarFloatingWindow().getSelectedTabName(), "METAR");
}

TEST_F(GuiManagerBaseInitTest, TheConsoleForcesTheSettingsDialog) {
    TestController& made = makeWithWindows();

    EXPECT_TRUE(made.getWindowManager()->getDebugWindow().getConsole().execute("show-settings"));

    // The argument true is the force flag of ShowRouteText, so the command asks for the settings
    // dialog regardless of mode and sign-in.
    EXPECT_EQ(made.calls, Calls{"ShowRouteText(true)"});
}

TEST_F(GuiManagerBaseInitTest, TheModeSetsTheActivePlanAndRouteLayer) {
    struct Case {
        const char* mode;
        std::string activePlan;
    };
    for (const Case& c : {Case{"pilot", "PRIMARY"}, Case{"dispatcher", ""}}) {
        SCOPED_TRACE(c.mode);
        // The storage belongs to the fixture and outlives the controllers, so the old controller
        // is removed first, and the mode is set before the next one is built.
        controller.reset();
        setApplicationModeText(c.mode);
        // A name that no case expects. For the dispatcher the expected name is empty, and starting
        // from "before" proves that initApplicationMode cleared it and did not merely leave it
        // alone.
        services.storage.setActiveFlightPlan("before");
        makeWithWindows().InitMapAndServices(&services.airac);

        controller->initApplicationMode();

        EXPECT_EQ(services.storage.getActiveFlightPlanName(), c.activePlan);
    }
}

TEST_F(GuiManagerBaseInitTest, TheSignInStateDecidesTheStartUpWork) {
    struct Case {
        int signInMode;
        bool uplinkEnabled;
        Calls calls;
    };
    // The sign-in mode decides two things separately. Signed in loads the initial position and
    // leaves the uplink enabled; signed out loads it too but disables the uplink; mode 1 does
    // neither, so its call list is empty and the uplink stays as it was.
    const std::vector<Case> cases = {
        {ZavaViewMain::kSignedIn, true, {"LoadInitialPosition"}},
        {ZavaViewMain::kSignedOut, false, {"LoadInitialPosition"}},
        {1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signInMode);
        controller.reset();
        TestController& made = makeWithWindows();
        // The uplink is switched on beforehand, so finding it off afterwards can only be the work
        // of initApplicationMode.
        made.getWindowManager()->getSettingsDialog().setUplinkEnabled(true);
        view->setSignInMode(c.signInMode);

        made.initApplicationMode();

        EXPECT_EQ(made.calls, c.calls);
        EXPECT_EQ(made.getWindowManager()->getSettingsDialog().isUplinkEnabled(), c.uplinkEnabled);
    }
}

TEST_F(GuiManagerBaseInitTest, WithoutAStorageTheModeIsLoggedAndTheSignInStateStillApplied) {
    TestController& made = make();

    made.initApplicationMode();

    // Both messages are needed: the first shows that the absent storage is reported, the second
    // that the method carried on to the sign-in step instead of returning early.
    EXPECT_TRUE(log.contains("mFlightPlanStorage is nullptr in initApplicationMode"));
    EXPECT_TRUE(log.contains("mViewMain is nullptr in applySignInState"));
}

TEST_F(GuiManagerBaseInitTest, InitMapNeedsTheWindowSide) {
    TestController& made = make();

    // make() builds a controller without windows, and the map side cannot be attached to that. The
    // failure is an exception and not a log line, so a wrong call order shows up at once.
    EXPECT_THROW(made.InitMapAndServices(&services.airac), LoggedException);
}

TEST_F(GuiManagerBaseInitTest, UnbindingTheWeatherDataRemovesTheProductCallbacks) {
    // The product is added before the weather manager is handed over, so that the controller finds
    // it and can attach its callback.
    kivtest::FakeProduct& turbulence = services.weather.add(8);
    TestController& made = make();
    made.setWxDataManager(&services.weather);

    made.unsetService(&services.weather);
    // The second call finds the manager already cleared. It has to log this and return, which is
    // the message checked at the end.
    made.unsetService(&services.weather);
    controller.reset();
    // A callback left behind would reach the destroyed controller here.
    turbulence.notifyObservers();

    EXPECT_TRUE(log.contains("Calling unsetService(IWxDataManager*) on nullptr mWxDataManager"));
}

}  // namespace
