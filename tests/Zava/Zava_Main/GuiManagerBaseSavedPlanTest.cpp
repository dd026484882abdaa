/*
 * Checks how the controller saves and restores the latest flight plan and the favourite airports,
 * and what it tells the crew about the navigation data. A fake navigation data source answers from
 * fields the tests set, and a thin controller subclass opens the methods under test. Restored
 * plans are looked for in the shared storage under "PRIMARY". Notices about navigation data start
 * as hub messages or at sign-in and reach the screen with the next update(), so the tests run a
 * frame before looking for them. start() must come before any helper that reads the windows.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "flightplan/manager/FplManager.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "messaging/payloads/FlightPayloads.h"
#include "Zava/Map/services/IAirportLists.h"
#include "navdata/airac/IAiracDataManager.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/SettingsDialog.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/FakeCustomizationManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Navigation data that knows a set of airports, one cycle's dates and whether new data waits.
class SavedPlanAirac final : public nav::IAiracDataManager {
public:
    // Knows an airport only by its ident in the set below, ignores the wanted types, and leaves
    // info untouched when it finds nothing. XXXX is not in the set, which is what the favourites
    // test relies on to see an unknown airport dropped.
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>&) override {
        if (!airports.contains(ident)) {
            return false;
        }
        info.ident = ident;
        info.label = ident + " airport";
        return true;
    }
    // The route and procedure lookups find nothing; the plans in these tests bring their own
    // waypoints and positions.
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    void searchNavPoints(const std::string&, std::vector<nav::SearchResultEntry>&, const std::vector<int>&) override {}
    bool isNewDataAvailable() override { return newData; }
    bool isDatabaseUnreadable() override { return unreadable; }
    bool isDatabaseUnreplaceable() override { return unreplaceable; }
    std::string getDatabasePath() override { return databasePath; }
    std::optional<nav::DatabasePlaceRefusal> getPlaceRefusal() override { return refusal; }
    // Only counts the requests, so a test can tell one download from none.
    void requestMissingData() override { ++downloads; }
    // The end of the current cycle is the start of the next, so the two join without a gap: 28
    // days from 22 February to 21 March 2024, then 28 more to 18 April. 21 March itself already
    // belongs to the next cycle.
    void getCycleDates(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                       std::string& nextTo) override {
        currentFrom = "2024-02-22";
        // The day after the last valid day, as the navigation data gives it.
        currentTo = "2024-03-21";
        nextFrom = "2024-03-21";
        nextTo = "2024-04-18";
    }

    std::set<std::string> airports{"EDDF", "KJFK", "EGLL", "LOWW", "LSZH", "EDDM"};
    // The flags and the download counter are atomic, so they may be used off the test's thread.
    // The path and the refusal are plain values and have to be set before the controller can ask
    // for them.
    std::atomic<bool> newData{false};
    std::atomic<bool> unreadable{false};
    std::atomic<bool> unreplaceable{false};
    std::string databasePath;
    /// Set before the controller asks, on the test's thread.
    std::optional<nav::DatabasePlaceRefusal> refusal;
    std::atomic<int> downloads{0};
};

// Makes the controller concrete and lifts the methods under test to public with using
// declarations. The platform hooks are empty, so no browser, manual or system message opens during
// a test.
class SavedPlanController final : public GuiManagerBase {
public:
    SavedPlanController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        // Assigned in the body, after the base constructor has finished, so the base is built
        // without this display.
        displayDevice = display;
    }

    using GuiManagerBase::addRouteFavourites;
    using GuiManagerBase::checkAiracCycleOfPlan;
    using GuiManagerBase::confirmAiracDownload;
    using GuiManagerBase::initAiracAndSavedPlan;
    using GuiManagerBase::latestFlightPlanPath;
    using GuiManagerBase::postPendingAiracEvent;
    using GuiManagerBase::restoreFavouriteAirports;
    using GuiManagerBase::restoreSavedFlightPlan;
    using GuiManagerBase::routeKey;
    using GuiManagerBase::saveLatestFlightPlan;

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

// Builds a route of three waypoints along longitude 8: the departure at latitude 50, MID at 51 and
// the destination at 52. The positions are made up and do not match the real airports. Three
// points are enough for the handler further down, which calls a plan valid from two waypoints on.
TFlightPlanElements savedPlanRoute(const std::string& departure, const std::string& destination,
                                   const std::vector<std::string>& alternates = {}) {
    TFlightPlanElements plan;
    plan.flightPlanId = "PLAN-1";
    plan.flightIdentifier = "KIV42";
    plan.departureArrival.departureAirport.airportIcaoCode = departure;
    plan.departureArrival.arrivalAirport.airportIcaoCode = destination;
    for (const auto& [identifier, latitude] : std::vector<std::pair<std::string, double>>{
             {departure, 50.0}, {"MID", 51.0}, {destination, 52.0}}) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = identifier;
        waypoint.geometry.position = LatLon(latitude, 8.0);
        plan.waypoints.push_back(waypoint);
    }
    for (const std::string& code : alternates) {
        AirportData airport;
        airport.airportIcaoCode = code;
        plan.alternateAirports.push_back(airport);
    }
    return plan;
}

class GuiManagerBaseSavedPlanTest : public kivtest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The feature is on for all tests here; the one that needs it off sets it to "0" after
        // saving a plan.
        customization.set("flightplan.enabled", "1");
    }

    void TearDown() override {
        // The controller was given a raw pointer to the view, so it has to go before the view
        // does.
        made.reset();
        savedPlanView.reset();
        ControllerFixture::TearDown();
    }

    SavedPlanController& start() {
        ZavaViewMainParam param;
        param.ownAircraft = &services.ownAircraft;
        param.wxDataManager = &services.weather;
        param.wxDownloader = &services.downloader;
        param.airacDataManager = &airac;
        param.fplManager = &services.fplManager;
        param.preflightBriefingManager = &services.briefings;
        // This assignment destroys the view of an earlier start() while an earlier controller
        // would still hold a pointer to it. Tests that start a second time therefore call
        // made.reset() first.
        savedPlanView = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });

        GuiManagerBase::Environment env = environment();
        // The controller asks for the customization through this function, so a value that a test
        // changes in the fake after start() can still take effect.
        env.customization = [this] { return &customization; };
        env.efbClient = [this] { return &efbClient; };
        made = std::make_unique<SavedPlanController>(env, &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&airac, savedPlanView.get());
        made->draw();
        return *made;
    }

    // Dereferences the controller, so start() must have been called and made must not have been
    // reset since.
    Gui::ZavaWindowManager& windows() { return *made->getWindowManager(); }
    // A dialog waiting in the modal queue counts as shown, so the result does not depend on which
    // other dialog happens to be in front.
    bool isShown(Gui::Window& window) { return window.isVisible() || windows().isModalQueued(&window); }
    /// A notice on screen with this title and text, as "title|text".
    bool noticeShown(const std::string& notice) {
        // Title and text must match in full, line breaks included; a notice that only contains the
        // expected words is not found.
        for (const Gui::NotificationData& shown : windows().getNotificationWindowManager().getShown()) {
            if (shown.title + "|" + shown.text == notice) return true;
        }
        return false;
    }

    std::vector<std::string> favourites() {
        // Gives an empty list when the window has no airport lists yet. The codes are sorted, so
        // expected lists in the tests are written in alphabetical order whatever order the
        // airports were added in.
        std::vector<std::string> codes = windows().getMetarFloatingWindow().getAirportLists() != nullptr
                                             ? windows().getMetarFloatingWindow().getAirportLists()->getFavoriteAirports()
                                             : std::vector<std::string>();
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    kivtest::FakeCustomizationManager customization;
    kivtest::FakeEfbClient efbClient;
    // The fakes are declared before the view and the controller, which hold pointers to them or
    // functions returning them, and so are destroyed after both.
    SavedPlanAirac airac;
    std::unique_ptr<ZavaViewMain> savedPlanView;
    std::unique_ptr<SavedPlanController> made;
};

TEST_F(GuiManagerBaseSavedPlanTest, TheLatestFlightPlanLivesInTheCacheFolder) {
    SavedPlanController& controller = start();

    EXPECT_EQ(controller.latestFlightPlanPath(), (folder / "LatestFlightPlan.json").string());
}

TEST_F(GuiManagerBaseSavedPlanTest, ASavedPlanComesBackAsThePrimaryPlanAtTheNextStart) {
    SavedPlanController& controller = start();
    const TFlightPlanElements plan = savedPlanRoute("EDDF", "KJFK");

    controller.saveLatestFlightPlan(plan);
    std::string sourceType;
    std::string timestamp;
    // The file holds the plan in the raw-plan codec, so it is decoded before the search for the
    // departure airport.
    const std::string raw =
        zuz::com::DecodeRawFplnText(kivtest::readFile(folder / "LatestFlightPlan.json"), sourceType, timestamp);
    EXPECT_NE(raw.find("EDDF"), std::string::npos);

    controller.restoreSavedFlightPlan();

    ASSERT_TRUE(services.storage.hasFlightPlan("PRIMARY"));
    const TFlightPlanElements restored = services.storage.getFlightPlan("PRIMARY");
    EXPECT_EQ(restored.departureArrival.departureAirport.airportIcaoCode, "EDDF");
    EXPECT_EQ(restored.departureArrival.arrivalAirport.airportIcaoCode, "KJFK");
    // The departure, MID and the destination, so the route came through the file whole and not
    // just its two airports.
    EXPECT_EQ(restored.waypoints.size(), 3U);
}

TEST_F(GuiManagerBaseSavedPlanTest, NoOrABrokenSavedPlanLeavesTheStorageAlone) {
    SavedPlanController& controller = start();

    controller.restoreSavedFlightPlan();
    EXPECT_TRUE(log.contains("No saved flight plan."));

    // The codec is intact and only the plan inside is broken, so the file decodes and it is the
    // flight plan parser that has to refuse it.
    kivtest::writeFile(folder / "LatestFlightPlan.json",
                       zuz::com::EncodeRawFpln("<not a flight plan", "1", "2024-03-05 10:00:00"));
    controller.restoreSavedFlightPlan();
    // Only the start of the message is compared, which leaves the reported place of the error
    // open.
    EXPECT_TRUE(log.contains("Saved flight plan can not be loaded. Error at "));
    EXPECT_FALSE(services.storage.hasFlightPlan("PRIMARY"));
}

/// The flight-plan manager restores its own saved copy as the services start, before the alerts listen; the
/// controller then restores "LatestFlightPlan.json" at its start and at every sign-in. The crew is told once of a
/// saved plan that came back from neither, and of nothing when a plan is in place.
TEST_F(GuiManagerBaseSavedPlanTest, ASavedPlanThatCameBackFromNeitherCopyIsToldOnceAndNothingElse) {
    zuz::fplparser::A633Parser writer;
    std::string good;
    ASSERT_TRUE(writer.Write(savedPlanRoute("EDDF", "KJFK"), good));
    std::string withDtd = good;
    const std::size_t prolog = withDtd.find("?>");
    // A document type belongs after the XML declaration, so it is inserted just behind the two
    // characters "?>", or at the very start if there is no declaration. The plan around it stays
    // good, so a refusal can only come from the document type.
    withDtd.insert(prolog == std::string::npos ? 0 : prolog + 2, "<!DOCTYPE FlightPlan [<!ENTITY name \"KIV42\">]>");
    // Keeps the first 40 characters of the encoded file, like a write that stopped early.
    const std::string cutShort = zuz::com::EncodeRawFpln(good, "1", "").substr(0, 40);
    struct Case {
        const char* what;
        std::optional<std::string> managersCopy;  // "tmp.json", in the raw-plan codec
        std::optional<std::string> latest;        // "LatestFlightPlan.json"
        bool alertsListenAtTheRestore;            // the manager's restore comes late, once the customization does
        // The messages expected after "ANY" is taken out. The whole list is compared, so a refusal
        // told twice fails just as one not told at all.
        std::vector<std::string> told;
        bool planInPlace;
    };
    // "INVALID" is expected only where there was a copy and neither gave a plan; one good copy on
    // either side keeps the crew undisturbed. A cleared route is a file with an encoded empty
    // text, which differs from having no file but must stay just as quiet.
    const std::vector<Case> cases = {
        {"no saved plan", std::nullopt, std::nullopt, false, {}, false},
        {"a route cleared", zuz::com::EncodeRawFpln("", "", ""), std::nullopt, false, {}, false},
        {"both copies good", zuz::com::EncodeRawFpln(good, "1", ""), zuz::com::EncodeRawFpln(good, "1", ""), false, {},
         true},
        {"the manager's copy good, the other cut short", zuz::com::EncodeRawFpln(good, "1", ""), cutShort, false, {},
         true},
        {"the manager's copy refused, the other good", zuz::com::EncodeRawFpln(withDtd, "1", ""),
         zuz::com::EncodeRawFpln(good, "1", ""), false, {}, true},
        {"the manager's copy cut short, no other", cutShort, std::nullopt, false, {"INVALID"}, false},
        {"both copies cut short", cutShort, cutShort, false, {"INVALID"}, false},
        {"the manager's copy refused, no other", zuz::com::EncodeRawFpln(withDtd, "1", ""), std::nullopt, false,
         {"INVALID"}, false},
        {"the manager's copy cut short, restored late", cutShort, std::nullopt, true, {"INVALID"}, false},
    };
    // The folder setting belongs to a process-wide instance, so the old value is kept and put back
    // at the end for the tests that run later.
    const std::string previousUserData = PlatformHelpers::getInstance().folder(IPlatformHelpers::FOLDER_USER_DATA);
    PlatformHelpers::getInstance().setFolder(IPlatformHelpers::FOLDER_USER_DATA, (folder / "userdata").string());
    zuz::fplparser::A633Parser parser;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Takes away what the previous case left: the controller, the stored plan and both files.
        // A plan still in storage would otherwise make a failed restore look like a good one.
        made.reset();
        services.storage.removeFlightPlan("PRIMARY");
        std::filesystem::remove_all(folder / "userdata");
        std::filesystem::remove(folder / "LatestFlightPlan.json");
        const std::string managersCopy = fpln::FplManager::savedPlanFolder() + "tmp.json";
        if (item.managersCopy) {
            kivtest::writeFile(managersCopy, *item.managersCopy);
        }
        if (item.latest) {
            kivtest::writeFile(folder / "LatestFlightPlan.json", *item.latest);
        }
        // Each case gets its own manager, wired by hand, because its early restore is part of what
        // is tested. Storage, parser and handler are in place before loadLastFpln() runs.
        fpln::FplManager manager;
        manager.setNotificationManager(&hub);
        manager.setCustomizationManager(&customization);
        manager.setFlightPlanStorage(&services.storage);
        manager.registerParser(&parser);
        // A plan needs at least two waypoints to count as valid; the route written above has
        // three.
        manager.setPostProcessingHandler([](TFlightPlanElements& plan) { plan.valid = plan.waypoints.size() > 1; });
        manager.setPersistLastFlightPlan(true);
        std::vector<std::string> told;
        int alerts = 0;
        const auto listenAsTheAlerts = [&] {
            // Writes into a list that lives only for this case, which is why the listener is
            // unregistered at the end of the loop body.
            alerts = hub.registerListener("FlightPlan loaded", [&told](const std::string&, const std::string& content) {
                told.push_back(content);
            });
        };
        // The two branches around loadLastFpln() decide whether a refusal during the manager's own
        // restore is heard at once. When the listener comes later, the message has to reach it
        // through the controller's sign-in below.
        if (item.alertsListenAtTheRestore) {
            listenAsTheAlerts();
        }
        manager.loadLastFpln();
        if (!item.alertsListenAtTheRestore) {
            listenAsTheAlerts();
        }

        SavedPlanController& controller = start();
        // Replaces the shared manager that start() has set, so the controller sees what this
        // case's manager found at its restore.
        controller.setFlightPlanManager(&manager);
        // The first sign-in tries "LatestFlightPlan.json". The second one repeats it with the same
        // files and must not add another message.
        controller.initAiracAndSavedPlan();
        controller.initAiracAndSavedPlan();  // signed in again

        // A good plan is announced as loaded when the alerts hear it; only the refusals are theirs to tell.
        told.erase(std::remove(told.begin(), told.end(), "ANY"), told.end());
        EXPECT_EQ(told, item.told);
        EXPECT_EQ(services.storage.hasFlightPlan("PRIMARY"), item.planInPlace);
        hub.unregister("FlightPlan loaded", alerts);
        // The controller outlives this loop body, since it is reset only in the next case or in
        // TearDown, while the manager is destroyed here. Giving back the shared manager keeps the
        // controller from holding a dangling pointer.
        made->setFlightPlanManager(&services.fplManager);
    }
    PlatformHelpers::getInstance().setFolder(IPlatformHelpers::FOLDER_USER_DATA, previousUserData);
}

TEST_F(GuiManagerBaseSavedPlanTest, WithoutTheFlightPlanFeatureNothingIsRestored) {
    SavedPlanController& controller = start();
    controller.saveLatestFlightPlan(savedPlanRoute("EDDF", "KJFK"));
    // Switched off after the save, so a good file is there and only the feature can be what keeps
    // the plan from coming back.
    customization.set("flightplan.enabled", "0");

    controller.restoreSavedFlightPlan();

    EXPECT_FALSE(services.storage.hasFlightPlan("PRIMARY"));
}

TEST_F(GuiManagerBaseSavedPlanTest, FavouriteAirportsComeBackFromTheApplicationState) {
    SavedPlanController& controller = start();
    // Of the four entries between semicolons, the empty one and the unknown XXXX must be dropped
    // without stopping the read: LOWW comes after the gap and is still expected.
    getAppConfigManager()->setString("FavAirports", "EGLL;;LOWW;XXXX", "Display");

    controller.restoreFavouriteAirports();

    EXPECT_EQ(favourites(), (std::vector<std::string>{"EGLL", "LOWW"}));
}

TEST_F(GuiManagerBaseSavedPlanTest, TheRestoredPlansFirstActivationKeepsTheRestoredFavourites) {
    SavedPlanController& controller = start();
    getAppConfigManager()->setString("FavAirports", "EGLL;LOWW", "Display");
    controller.saveLatestFlightPlan(savedPlanRoute("EDDF", "KJFK"));
    controller.restoreFavouriteAirports();
    controller.restoreSavedFlightPlan();

    // The first activation of the restored plan adds to the favourites. EGLL and LOWW came from
    // the saved state, EDDF and KJFK come from the route, and all four remain.
    controller.addRouteFavourites(services.storage.getFlightPlan("PRIMARY"));
    EXPECT_EQ(favourites(), (std::vector<std::string>{"EDDF", "EGLL", "KJFK", "LOWW"}));

    // A different route replaces the list. EGLL, LOWW and KJFK go, while EDDF stays because it is
    // now an alternate, next to the new departure LSZH and destination EDDM.
    controller.addRouteFavourites(savedPlanRoute("LSZH", "EDDM", {"EDDF"}));
    EXPECT_EQ(favourites(), (std::vector<std::string>{"EDDF", "EDDM", "LSZH"}));
}

TEST_F(GuiManagerBaseSavedPlanTest, APlanWithoutWaypointsClearsTheFavourites) {
    SavedPlanController& controller = start();
    // Fills the list first, so that an empty result below shows that it was cleared and not that
    // it had never been filled.
    controller.addRouteFavourites(savedPlanRoute("EDDF", "KJFK"));

    controller.addRouteFavourites(TFlightPlanElements());

    EXPECT_TRUE(favourites().empty());
    // The key is made of departure and destination joined by a hyphen.
    EXPECT_EQ(controller.routeKey(savedPlanRoute("EDDF", "KJFK")), "EDDF-KJFK");
}

TEST_F(GuiManagerBaseSavedPlanTest, APlanOutsideTheCurrentCycleIsReported) {
    struct Case {
        const char* date;
        bool reported;
    };
    // The cases sit on both edges of the cycle from 22 February up to, but not including, 21 March
    // 2024. One minute before the start is reported and midnight of the first day is not; 23:30 on
    // 20 March still belongs to it, ten minutes past the next midnight no longer does. A plan
    // without a date is never reported.
    const std::vector<Case> cases = {
        {"", false},
        {"2024-02-21T23:59:00Z", true},
        {"2024-02-22T00:00:00Z", false},
        {"2024-03-20T23:30:00Z", false},
        {"2024-03-21T00:10:00Z", true},
    };
    for (const Case& item : cases) {
        // A new controller for each date, so a dialog opened by an earlier case cannot pass for
        // one of this case.
        made.reset();
        SavedPlanController& controller = start();
        TFlightPlanElements plan = savedPlanRoute("EDDF", "KJFK");
        plan.outTime = item.date;

        controller.checkAiracCycleOfPlan(plan);

        EXPECT_EQ(isShown(windows().getAiracUnavailableDialog()), item.reported) << item.date;
    }
}

TEST_F(GuiManagerBaseSavedPlanTest, NewNavigationDataIsOfferedOnTheGuiThread) {
    SavedPlanController& controller = start();
    // The offer needs the ground service to download from.
    hub.notify("Connection", "ESTABLISHED");
    controller.update(0.01);
    // Set only after the frame that handled the connection, so the offer can be traced to the call
    // below and not to that frame.
    airac.newData = true;

    // Only queues the event. The dialog must not open before the next update(), which is what
    // keeps window work on the thread that runs the frames.
    controller.postPendingAiracEvent();
    EXPECT_FALSE(isShown(windows().getNewAiracDialog())) << "only the frame update shows it";
    controller.update(0.01);

    EXPECT_TRUE(isShown(windows().getNewAiracDialog()));
}

TEST_F(GuiManagerBaseSavedPlanTest, AtSignInAnUnreadableNavigationDatabaseIsToldBeforeTheOfferToReplaceIt) {
    const std::string notice =
        "Navigation data cannot be read|Airports and route points are missing until\n"
        "a new navigation database is downloaded.";
    SavedPlanController& controller = start();
    hub.notify("Connection", "ESTABLISHED");
    controller.update(0.01);

    // The first sign-in is the counterpart: with a readable database the notice must stay away, so
    // the later one is owed to the flag.
    controller.initAiracAndSavedPlan();
    controller.update(0.01);
    EXPECT_FALSE(noticeShown(notice)) << "a readable database";

    airac.unreadable = true;
    airac.newData = true;
    controller.initAiracAndSavedPlan();
    controller.update(0.01);
    EXPECT_TRUE(noticeShown(notice));
    // The notice does not take the place of the offer; both are on screen after the same frame.
    EXPECT_TRUE(isShown(windows().getNewAiracDialog()));

    // Told by the navigation data itself while signed in.
    made.reset();
    // Cleared again so that the sign-in of the new controller has nothing to tell. The notice can
    // then only come from the hub message.
    airac.unreadable = false;
    SavedPlanController& again = start();
    again.initAiracAndSavedPlan();
    hub.notify("AiracDB", "DATA_UNREADABLE");
    again.update(0.01);
    EXPECT_TRUE(noticeShown(notice));
}

/// What the navigation data found of a place, as it tells it.
nav::DatabasePlaceRefusal refusalOf(int kind, nav::DatabasePlaceRefusal::Reason reason, const std::string& path,
                                    const std::string& detail = {}) {
    nav::DatabasePlaceRefusal refusal;
    refusal.kind = kind;
    refusal.reason = reason;
    refusal.path = path;
    // The folder is taken from the path: "/home/crew/gone/data.sqlite3" gives "/home/crew/gone",
    // the part that the notices about an absent folder print. An empty path gives an empty folder.
    refusal.folder = std::filesystem::path(path).parent_path().string();
    refusal.detail = detail;
    return refusal;
}

TEST_F(GuiManagerBaseSavedPlanTest, AtSignInADamagedNavigationDatabaseThatStaysInPlaceIsToldWithWhereItIs) {
    const std::string notice =
        "Navigation data cannot be replaced|The damaged navigation database cannot be set aside:\n"
        "/home/crew/Kiv/data.sqlite3\nHave it removed, or ask for access to it.";
    SavedPlanController& controller = start();
    airac.databasePath = "/home/crew/Kiv/data.sqlite3";
    // The detail "Permission denied" is not part of the expected notice; for this reason the text
    // names the file and what to do about it.
    airac.refusal =
        refusalOf(1, nav::DatabasePlaceRefusal::Reason::DamagedFileStays, airac.databasePath, "Permission denied");
    airac.unreplaceable = true;
    // Found at the start, before anyone listened: the sign-in tells it.
    controller.initAiracAndSavedPlan();
    controller.update(0.01);
    EXPECT_TRUE(noticeShown(notice));
    EXPECT_FALSE(noticeShown("Navigation data cannot be read|Airports and route points are missing until\n"
                             "a new navigation database is downloaded."))
        << "no download is promised to mend it";

    // A file that can neither be read nor replaced (a folder in its place) is told as one that cannot be replaced.
    made.reset();
    // The flag for a database that cannot be replaced is still set from above, so both flags now
    // hold. Only the notice about replacing is expected, as the other would promise a download
    // that could not be put in place.
    airac.unreadable = true;
    airac.refusal = refusalOf(1, nav::DatabasePlaceRefusal::Reason::FolderInTheWay, airac.databasePath);
    SavedPlanController& again = start();
    again.initAiracAndSavedPlan();
    again.update(0.01);
    EXPECT_TRUE(
        noticeShown("Navigation data cannot be replaced|A folder stands where the navigation database is saved:\n"
                    "/home/crew/Kiv/data.sqlite3\nHave that folder removed."));
    EXPECT_FALSE(
        noticeShown("Navigation data cannot be read|Airports and route points are missing until\n"
                    "a new navigation database is downloaded."));
}

// The places a real file system makes refuse are told as the navigation data finds them elsewhere; these are the
// ones it finds otherwise, and a stand-in that tells none.
TEST_F(GuiManagerBaseSavedPlanTest, ADownloadThatCannotBePutInPlaceIsToldWithTheFileThatRefusedAndWhy) {
    using Reason = nav::DatabasePlaceRefusal::Reason;
    const std::string current = "/home/crew/Kiv/data.sqlite3";
    struct Case {
        std::optional<nav::DatabasePlaceRefusal> refusal;
        std::string notice;
    };
    // The reason picks the sentence and the kind picks what it speaks of: NoFolder with 1 names
    // the navigation data's folder, with 3 the folder for downloads. MoveFailed adds the detail on
    // a line of its own, and the NoFolder texts show the folder and not the file.
    const std::vector<Case> cases = {
        {refusalOf(1, Reason::MoveFailed, current, "No space left on device"),
         "The new navigation database could not be moved to\n" + current + "\nNo space left on device"},
        {refusalOf(1, Reason::NoPath, ""), "No navigation database file is configured."},
        {refusalOf(1, Reason::NoFolder, "/home/crew/gone/data.sqlite3"),
         "The navigation data's folder is not there:\n/home/crew/gone\nHave that folder made, writable for this "
         "program."},
        {refusalOf(3, Reason::NoFolder, "/home/crew/.config/Kiv/downloaded.sqlite3"),
         "The folder for downloads is not there:\n/home/crew/.config/Kiv\nHave that folder made, writable for this "
         "program."},
        {refusalOf(3, Reason::NoPath, ""), "No folder for downloads is configured."},
        // Nothing said of the cause: the path alone, and no advice that could have the database in use removed.
        {std::nullopt, "A new navigation database cannot take the place of\n" + current},
    };
    for (const Case& item : cases) {
        made.reset();
        SavedPlanController& controller = start();
        // Signing in sets up the listener while the database still counts as replaceable. The
        // notice then has to come from the hub message sent after the refusal is in place.
        controller.initAiracAndSavedPlan();
        airac.databasePath = current;
        airac.refusal = item.refusal;
        hub.notify("AiracDB", "DATA_UNREPLACEABLE");
        const std::string notice = "Navigation data cannot be replaced|" + item.notice;
        // The hub message alone changes nothing on screen; the frame below has to pick it up.
        EXPECT_FALSE(noticeShown(notice)) << "only the frame update shows it";
        controller.update(0.01);
        EXPECT_TRUE(noticeShown(notice)) << item.notice;
    }
}

TEST_F(GuiManagerBaseSavedPlanTest, SigningInAgainKeepsOneNavigationDataListener) {
    SavedPlanController& controller = start();

    controller.initAiracAndSavedPlan();
    controller.initAiracAndSavedPlan();

    EXPECT_TRUE(windows().getSettingsDialog().isUplinkEnabled());
    // Two registrations against one removal leave a single listener: the second sign-in takes the
    // first one's listener away before or after adding its own.
    EXPECT_EQ(std::count(hub.registered.begin(), hub.registered.end(), "AiracDB"), 2);
    EXPECT_EQ(std::count(hub.unregistered.begin(), hub.unregistered.end(), "AiracDB"), 1);
    hub.notify("AiracDB", "DATA_SWITCH");
    controller.update(0.01);
    EXPECT_TRUE(isShown(windows().getAiracSwitchedDialog()));
    made.reset();
    // Destroying the controller removes the remaining listener, which brings removals level with
    // the two registrations. Otherwise the hub would keep a callback into a controller that is
    // gone.
    EXPECT_EQ(std::count(hub.unregistered.begin(), hub.unregistered.end(), "AiracDB"), 2);
}

TEST_F(GuiManagerBaseSavedPlanTest, ConfirmingTheNavigationDataDownloadAsksForIt) {
    SavedPlanController& controller = start();
    // Needed for the request to go out: with the same button and no new data waiting, the next
    // test expects no download.
    airac.newData = true;

    // Reports the button straight to the controller, with no offer on screen, so this covers the
    // answer and not the dialog.
    controller.ButtonPressed(11);

    EXPECT_EQ(airac.downloads, 1);
    EXPECT_TRUE(log.contains("AIRAC Download confirmed."));
}

TEST_F(GuiManagerBaseSavedPlanTest, AnOfferAnsweredAfterTheDataCameByItselfDownloadsNothing) {
    SavedPlanController& controller = start();
    // The offer appears only with the ground service connected, and this test needs it really open
    // before the data changes.
    hub.notify("Connection", "ESTABLISHED");
    controller.update(0.01);
    airac.newData = true;
    controller.postPendingAiracEvent();
    controller.update(0.01);
    ASSERT_TRUE(isShown(windows().getNewAiracDialog()));

    // The current cycle the program asked for by itself came while the offer was open.
    airac.newData = false;
    // The same button as in the test above, and only the flag differs. Whether new data waits
    // therefore has to be asked when the answer comes; what was true when the offer opened no
    // longer counts.
    controller.ButtonPressed(11);

    EXPECT_EQ(airac.downloads, 0) << "the next cycle was fetched in place of the one offered";
}

}  // namespace
