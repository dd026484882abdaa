// End-to-end cases of the dispatcher and of what the crew gets from one: weather settings a dispatcher sent, taken or
// declined by the crew; the dispatcher's flight list, a flight's card and its uplink; and the dispatcher's profiles.

#include "tests/support/Eventually.h"
#include "tests/support/TestPaths.h"
#include "tests/support/e2e/CrewHome.h"
#include "tests/support/e2e/DialogWaits.h"
#include "tests/support/e2e/E2eText.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/KivEndToEndTest.h"
#include "tests/support/e2e/Program.h"
#include "tests/support/e2e/ScreenInput.h"
#include "tests/support/e2e/ScreenLooks.h"
#include "tests/support/x11/XCloseRequest.h"
#include "tests/support/x11/XScreenImage.h"
#include "tests/support/x11/XScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

// ---- Weather settings a dispatcher sent, taken by the crew ----

// On the 1280x800 screen of 339 mm: the "Uplink Wx" group and its "Check Dispatcher..." and "Settings..."
// items; "Uplink" and "Cancel" of the dialog with the dispatcher's settings and of the crew's settings, and
// the crew's "Radar", "Satellite" and "Lightning" check boxes (the crew's from the shared layout); the message
// box of the dispatcher's settings.
constexpr int kUplinkWxMenuX = 147, kUplinkWxMenuY = 22;
constexpr int kCheckDispatcherItemX = 187, kCheckDispatcherItemY = 72;
constexpr int kUplinkSettingsItemX = 153, kUplinkSettingsItemY = 144;
constexpr int kReceivedUplinkX = 705, kReceivedUplinkY = 648;
constexpr int kReceivedCancelX = 573, kReceivedCancelY = 648;
constexpr int kCrewUplinkX = firststart::kConfirmX, kCrewUplinkY = firststart::kConfirmY;
constexpr int kCrewCancelX = firststart::kSettingsCancelX, kCrewCancelY = firststart::kSettingsCancelY;
constexpr int kCrewRadarX = firststart::kRadarBoxX, kCrewRadarY = firststart::kRadarBoxY;
constexpr int kCrewSatelliteX = firststart::kSatelliteBoxX, kCrewSatelliteY = firststart::kSatelliteBoxY;
constexpr int kCrewLightningX = firststart::kLightningBoxX, kCrewLightningY = firststart::kLightningBoxY;
constexpr int kMessageLeft = 296, kMessageTop = 497, kMessageRight = 655, kMessageBottom = 577;

/// The dispatcher's profile for the crew's flight KIV7: two products over two tiles that the first start does
/// not download (it takes the route's tile, 26-6), so that a request for them can only come from this profile.
constexpr const char* kDispatchedProfile = "kivroute";
const std::vector<std::string> kDispatchedTiles{"25-5", "26-5"};
const std::vector<std::string> kDispatchedProductTypes{"Lightning", "Satellite07"};

/// groundsim's starting point: the profile sent and assigned to the flight with the subtype and a message.
std::string assignmentDocument(const std::string& subType) {
    return std::string(R"({"AocProfiles": {"List": [{"pid": "kivroute", "name": "Route", "type": "wx", "data": )")
           + R"("{\"profileId\":\"kivroute\",\"name\":\"Route\",\"tiles\":\"25-5,26-5\",\"observationsMinutes\":-60,)"
           + R"(\"forecastsMinutes\":360,\"products\":\"LIGHTNING,SATELLITE\",\"periodicEnabled\":false,)"
           + R"(\"periodicMinutes\":0}"}]}, "AocProfileAssignment": {"flightNumbers": ["KIV7"], "profileId": )"
           + R"("kivroute", "profileSubType": ")" + subType + R"(", "infoMsg": "CB TOPS FL420 OVER DIKAT"}})";
}

/// The flight's plan as the program saves the latest one, EDDF via DIKAT to LFPG, leaving in an hour: inside
/// the dispatch window, so the restored plan's flight takes the dispatcher's settings.
void writeSavedFlightPlan(const fs::path& cache) {
    const auto now = std::chrono::system_clock::now();
    const std::string date = utcText(now, "%Y-%m-%d");
    const std::string out = utcText(now + std::chrono::hours(1), "%Y-%m-%dT%H:%M:%SZ");
    const std::string in = utcText(now + std::chrono::hours(2), "%Y-%m-%dT%H:%M:%SZ");
    const std::string plan =
        R"(<?xml version=\"1.0\" encoding=\"UTF-8\"?><FlightPlan xmlns=\"http://aeec.aviation-ia.net/633\" )"
        R"(flightPlanId=\"KIV7\"><M633Header versionNumber=\"7\"/><M633SupplementaryHeader><Flight )"
        R"(flightOriginDate=\")" + date + R"(\"><FlightIdentification><FlightIdentifier>KIV7</FlightIdentifier>)"
        R"(</FlightIdentification><DepartureAirport><AirportICAOCode>EDDF</AirportICAOCode></DepartureAirport>)"
        R"(<ArrivalAirport><AirportICAOCode>LFPG</AirportICAOCode></ArrivalAirport></Flight><Aircraft )"
        R"(aircraftRegistration=\"D-AKIV\"><AircraftModel><AircraftICAOType>A320</AircraftICAOType>)"
        R"(</AircraftModel></Aircraft></M633SupplementaryHeader><Waypoints><Waypoint waypointId=\"EDDF\" )"
        R"(waypointName=\"EDDF\"><Coordinates latitude=\"180120\" longitude=\"30854\"/></Waypoint><Waypoint )"
        R"(waypointId=\"DIKAT\" waypointName=\"DIKAT\"><Coordinates latitude=\"178200\" longitude=\"28800\"/>)"
        R"(</Waypoint><Waypoint waypointId=\"LFPG\" waypointName=\"LFPG\"><Coordinates latitude=\"176435\" )"
        R"(longitude=\"9172\"/></Waypoint></Waypoints><FlightPlanSummary><OutTime><EstimatedTime><Value>)" + out +
        R"(</Value></EstimatedTime></OutTime><InTime><EstimatedTime><Value>)" + in +
        R"(</Value></EstimatedTime></InTime></FlightPlanSummary></FlightPlan>)";
    std::ofstream(cache / "LatestFlightPlan.json") << R"({"fpln": {"rawData": ")" << plan << R"("}})";
}

/// The payloads of the requests of one type that reached groundsim, in order.
std::vector<std::string> groundRequests(const fs::path& log, int type) {
    const std::string prefix = "groundsim: request " + std::to_string(type) + " ";
    std::vector<std::string> payloads;
    for (const std::string& line : linesOf(readText(log))) {
        if (line.rfind(prefix, 0) == 0) {
            payloads.push_back(line.substr(prefix.size()));
        }
    }
    return payloads;
}

/// The distinct values of a text member anywhere in the payload, sorted.
std::vector<std::string> textMembers(const std::string& payload, const std::string& name) {
    const std::regex member("\"" + name + R"re(":"([^"]*)")re");
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(payload.begin(), payload.end(), member); it != std::sregex_iterator(); ++it) {
        values.push_back((*it)[1].str());
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

/// The weather-settings states the crew's client reported to the ground, in order ("<profile>_<code>").
std::vector<std::string> profileStates(const fs::path& log) {
    static const std::regex state(R"re("type":"profile","value":"([^"]*)")re");
    std::vector<std::string> states;
    for (const std::string& payload : groundRequests(log, 36)) {
        for (auto it = std::sregex_iterator(payload.begin(), payload.end(), state); it != std::sregex_iterator();
             ++it) {
            states.push_back((*it)[1].str());
        }
    }
    return states;
}

/// Pixels in the region for which the test holds.
template <typename Test>
int regionPixels(int left, int top, int right, int bottom, Test test) {
    const std::optional<kivtest::ScreenImage> region = kivtest::screenRegion(left, top, right, bottom);
    return region ? static_cast<int>(std::count_if(region->pixels.begin(), region->pixels.end(), test)) : 0;
}

/// The dialog with the dispatcher's settings is shown: its "Uplink" lies below where the crew's has it.
bool receivedSettingsShown() {
    return mainButtonAt(kReceivedUplinkX, kReceivedUplinkY) && !mainButtonAt(kCrewUplinkX, kCrewUplinkY);
}

bool crewSettingsShown() {
    return mainButtonAt(kCrewUplinkX, kCrewUplinkY) && !mainButtonAt(kReceivedUplinkX, kReceivedUplinkY);
}

/// The dispatcher's message is written in the dialog's message box (light text on its dark ground).
bool dispatcherMessageShown() {
    return regionPixels(kMessageLeft, kMessageTop, kMessageRight, kMessageBottom, [](const kivtest::ScreenRgb& p) {
               return p.r > 0xB0 && p.g > 0xB0 && p.b > 0xB0;
           }) > 60;
}

/// The check box at x, y carries its tick, drawn in the main blue inside the box (the pointer over the box
/// draws its frame in that blue too).
bool ticked(int x, int y) {
    return regionPixels(x - 7, y - 7, x + 8, y + 8, [](const kivtest::ScreenRgb& p) {
               return firststart::isMainButtonFill(p.r, p.g, p.b);
           }) > 10;
}

/// The "Uplink Wx" group's list is open: its dark background right of the items' captions.
bool uplinkMenuOpen() {
    for (const int y : {64, 72, 100, 108, 116, 136, 144}) {
        const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(250, y);
        if (!pixel || pixel->r != 0x10 || pixel->g != 0x10 || pixel->b != 0x10) {
            return false;
        }
    }
    return true;
}

/// Chooses an item of the "Uplink Wx" group; an offer of navigation data that comes meanwhile is declined.
bool chooseUplinkItem(int x, int y, const std::function<bool()>& shown, const fs::path& input) {
    return chooseMenuItem(answerAiracDialog, kUplinkWxMenuX, kUplinkWxMenuY, uplinkMenuOpen, x, y, shown, input);
}

/// The first start's download has reached groundsim, so that the requests counted after it are the case's own.
bool firstDownloadAsked(const fs::path& groundLog) {
    return kivtest::eventually([&] { return !groundRequests(groundLog, 6).empty(); }, START_LIMIT, POLL);
}

/// The crew's settings dialog is open as Kiv's log tells it: a frame drawn before the first start's confirm was
/// taken may still be on the screen.
bool crewSettingsOpenIn(const std::string& kivLog) {
    const std::size_t shown = kivLog.rfind(" SettingsDialog shown.");
    const std::size_t hidden = kivLog.rfind(" SettingsDialog hidden.");
    return shown != std::string::npos && (hidden == std::string::npos || hidden < shown);
}

/// The dispatcher's settings offered for the restored plan's flight are shown. The sign-in asks for the
/// customization again; answered only after the first start's confirm, as a busy ground answers it, it shows the
/// crew's own settings again, and the dispatcher's follow once those are closed.
bool receivedSettingsShownPastTheCrews(const std::function<std::string()>& kivLog, const fs::path& input) {
    const auto crewSettingsOpen = [&] { return crewSettingsOpenIn(kivLog()) && crewSettingsShown(); };
    return eventuallyPastAiracOffer([&] { return receivedSettingsShown() || crewSettingsOpen(); }, input) &&
           (!crewSettingsOpen() || clickOncePastAiracOffer(kCrewCancelX, kCrewCancelY, crewSettingsOpen,
                                                           [] { return !crewSettingsShown(); }, input)) &&
           eventuallyPastAiracOffer(receivedSettingsShown, input);
}

/// Whether the weather request asks for exactly the dispatcher's tiles and products.
void expectDispatchedWeather(const std::string& request) {
    EXPECT_EQ(textMembers(request, "ID"), kDispatchedTiles) << request;
    EXPECT_EQ(textMembers(request, "Type"), kDispatchedProductTypes) << request;
}

/// The crew's home with a saved flight plan, restored at the start, and no weather shown; the options of a
/// groundsim that holds the dispatcher's assignment of the subtype for that flight, written into home, and serves
/// a pilot's customization.
std::vector<std::string> restoredFlightWithAssignment(const fs::path& home, const std::string& subType) {
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHomeWithoutWeather;
    writeSavedFlightPlan(home / "cache");
    std::ofstream(home / "assignment.json") << assignmentDocument(subType);
    return {"--dispatch-mode", "pilot", "--assignment", (home / "assignment.json").string()};
}

TEST_F(KivEndToEndTest, TheCrewTakesOrDeclinesTheSettingsOfTheDispatcherForTheRestoredFlight) {
    ASSERT_TRUE(clickToolsInstalled());
    const fs::path groundLog = home / "groundsim.log";
    ASSERT_TRUE(replaceGround(restoredFlightWithAssignment(home.path(), "periodic"), groundLog));
    auto kiv = startFirstStarted("pilot1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    // The offer of navigation data may come at any time after the connection, which on a busy machine comes
    // well after the first start's settings were confirmed, and covers the dialogs: every step looks past it,
    // and a click that such an offer took is given again (clickOncePastAiracOffer).

    // The restored plan's flight asks for its settings at the start: the dispatcher's are offered at once,
    // with the message. Declined here, they are asked for again through the menu.
    ASSERT_TRUE(receivedSettingsShownPastTheCrews([&] { return readText(newestLog()); }, input))
        << readText(newestLog());
    EXPECT_TRUE(eventuallyPastAiracOffer(dispatcherMessageShown, input));
    ASSERT_TRUE(clickOncePastAiracOffer(kReceivedCancelX, kReceivedCancelY, receivedSettingsShown,
                                        [] { return !receivedSettingsShown(); }, input));
    ASSERT_TRUE(firstDownloadAsked(groundLog)) << readText(newestLog());

    // "Check Dispatcher...", then Decline: the ground hears of the refusal (shown "3", then declined "6"), and
    // nothing is downloaded.
    const std::size_t statesBefore = profileStates(groundLog).size();
    const std::size_t weatherBefore = groundRequests(groundLog, 6).size();
    ASSERT_TRUE(chooseUplinkItem(kCheckDispatcherItemX, kCheckDispatcherItemY, receivedSettingsShown, input))
        << readText(newestLog());
    EXPECT_TRUE(eventuallyPastAiracOffer(dispatcherMessageShown, input));
    ASSERT_TRUE(clickOncePastAiracOffer(kReceivedCancelX, kReceivedCancelY, receivedSettingsShown,
                                        [] { return !receivedSettingsShown(); }, input));
    const std::string shown = std::string(kDispatchedProfile) + "_3";
    const std::string declined = std::string(kDispatchedProfile) + "_6";
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::vector<std::string> states = profileStates(groundLog);
            const auto offered = std::find(states.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(statesBefore, states.size())),
                                           states.end(), shown);
            return offered != states.end() && std::find(offered, states.end(), declined) != states.end();
        },
        START_LIMIT, POLL))
        << readText(groundLog);
    EXPECT_EQ(groundRequests(groundLog, 6).size(), weatherBefore) << "a declined offer downloads nothing";
    // The crew's settings are still the first start's: "Radar", which the dispatcher's lack, stays on.
    ASSERT_TRUE(chooseUplinkItem(kUplinkSettingsItemX, kUplinkSettingsItemY, crewSettingsShown, input))
        << readText(newestLog());
    EXPECT_TRUE(eventuallyPastAiracOffer([] { return ticked(kCrewRadarX, kCrewRadarY); }, input));
    ASSERT_TRUE(clickOncePastAiracOffer(kCrewCancelX, kCrewCancelY, crewSettingsShown,
                                        [] { return !crewSettingsShown(); }, input));

    // "Check Dispatcher..." again, taken unchanged: the next weather request asks for exactly the
    // dispatcher's tiles and products.
    ASSERT_TRUE(chooseUplinkItem(kCheckDispatcherItemX, kCheckDispatcherItemY, receivedSettingsShown, input))
        << readText(newestLog());
    ASSERT_TRUE(clickOncePastAiracOffer(kReceivedUplinkX, kReceivedUplinkY, receivedSettingsShown,
                                        [] { return !receivedSettingsShown(); }, input));
    ASSERT_TRUE(
        kivtest::eventually([&] { return groundRequests(groundLog, 6).size() > weatherBefore; }, START_LIMIT, POLL))
        << readText(newestLog());
    expectDispatchedWeather(groundRequests(groundLog, 6)[weatherBefore]);

    // Taken periodic settings become the crew's own: kept for the next start.
    closeKiv(*kiv);
    const std::string state = readText(logs / "AppState.xml");
    std::smatch coverage;
    ASSERT_TRUE(std::regex_search(state, coverage, std::regex("<Coverage>([^<]*)</Coverage>"))) << state;
    std::vector<std::string> saved;
    std::stringstream tiles(coverage[1].str());
    for (std::string tile; std::getline(tiles, tile, ',');) {
        saved.push_back(tile);
    }
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, kDispatchedTiles) << state;
}

TEST_F(KivEndToEndTest, AfterASingleUplinkOfTheDispatcherTheCrewsOwnSettingsChangeIsInForce) {
    ASSERT_TRUE(clickToolsInstalled());
    const fs::path groundLog = home / "groundsim.log";
    ASSERT_TRUE(replaceGround(restoredFlightWithAssignment(home.path(), "once"), groundLog));
    auto kiv = startFirstStarted("pilot1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";

    // The dispatcher's single uplink, offered at the start for the restored plan's flight, is taken: the
    // dispatcher's tiles and products are downloaded.
    ASSERT_TRUE(receivedSettingsShownPastTheCrews([&] { return readText(newestLog()); }, input))
        << readText(newestLog());
    ASSERT_TRUE(firstDownloadAsked(groundLog)) << readText(newestLog());
    std::size_t weatherBefore = groundRequests(groundLog, 6).size();
    ASSERT_TRUE(clickOncePastAiracOffer(kReceivedUplinkX, kReceivedUplinkY, receivedSettingsShown,
                                        [] { return !receivedSettingsShown(); }, input));
    ASSERT_TRUE(
        kivtest::eventually([&] { return groundRequests(groundLog, 6).size() > weatherBefore; }, START_LIMIT, POLL))
        << readText(newestLog());
    expectDispatchedWeather(groundRequests(groundLog, 6)[weatherBefore]);

    // The crew's own settings, not the single uplink's, are shown ("Lightning" among the first start's
    // products); the crew takes "Lightning" out and uplinks.
    ASSERT_TRUE(chooseUplinkItem(kUplinkSettingsItemX, kUplinkSettingsItemY, crewSettingsShown, input))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually([] { return ticked(kCrewLightningX, kCrewLightningY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kCrewLightningX, kCrewLightningY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !ticked(kCrewLightningX, kCrewLightningY); }, START_LIMIT, POLL));
    weatherBefore = groundRequests(groundLog, 6).size();
    ASSERT_TRUE(clickAt(kCrewUplinkX, kCrewUplinkY, input));

    // The download asks for the crew's settings: neither the single uplink's tiles nor lightning.
    ASSERT_TRUE(
        kivtest::eventually([&] { return groundRequests(groundLog, 6).size() > weatherBefore; }, START_LIMIT, POLL))
        << readText(newestLog());
    const std::string request = groundRequests(groundLog, 6)[weatherBefore];
    const std::vector<std::string> tiles = textMembers(request, "ID");
    const std::vector<std::string> types = textMembers(request, "Type");
    EXPECT_FALSE(tiles.empty()) << request;
    for (const std::string& tile : kDispatchedTiles) {
        EXPECT_EQ(std::count(tiles.begin(), tiles.end(), tile), 0) << request;
    }
    EXPECT_EQ(std::count(types.begin(), types.end(), "Lightning"), 0) << request;

    // Shown again, the crew's settings keep the change; after the end it is what was saved.
    ASSERT_TRUE(chooseUplinkItem(kUplinkSettingsItemX, kUplinkSettingsItemY, crewSettingsShown, input))
        << readText(newestLog());
    EXPECT_TRUE(ticked(kCrewSatelliteX, kCrewSatelliteY)) << "Satellite stays on";
    EXPECT_FALSE(ticked(kCrewLightningX, kCrewLightningY)) << "the crew's change was lost";
    ASSERT_TRUE(clickAt(kCrewCancelX, kCrewCancelY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !crewSettingsShown(); }, START_LIMIT, POLL));
    closeKiv(*kiv);
    const std::string state = readText(logs / "AppState.xml");
    EXPECT_TRUE(std::regex_search(state, std::regex(R"(<WxName>LIGHTNING</WxName>\s*<IsActive>No</IsActive>)")))
        << state;
    EXPECT_TRUE(std::regex_search(state, std::regex(R"(<WxName>SAT</WxName>\s*<IsActive>Yes</IsActive>)")))
        << state;
    EXPECT_EQ(state.find("25-5"), std::string::npos) << "the single uplink's area became the crew's: " << state;
}

}  // namespace

// ---- A dispatcher's flight list and the card of a flight with two EFBs ----

namespace {

// On the 1280x800 screen of 339 mm, with the flight list at the left. The list's rows begin at kListTop,
// below the panel's controls: title, search, order, "Display hidden A/C in the list", then "Hide All A/C" and
// "Select All A/C", which at the panel's 80 mm take a row each (a row is 8.18 mm and one margin, 37 px).
constexpr int kBoxRowPitch = 37;
constexpr int kHideAllX = 21, kHideAllY = 214;
constexpr int kListTop = kHideAllY + kBoxRowPitch + 22;
// The first card's flight number (the briefed flight KIV100, first of the Active group), its upload button,
// "Open" of its expanded body and the status panel's next-EFB button and state value; the send-to-one
// dialog's title and "Cancel".
constexpr int kFirstCardX = 72, kFirstCardY = kListTop + 60;
constexpr int kUploadX = 236, kUploadY = kFirstCardY;
constexpr int kOpenBriefingX = 233, kOpenBriefingY = kListTop + 158;
constexpr int kNextEfbX = 268, kNextEfbY = kListTop + 327;
constexpr int kEfbStateLeft = 189, kEfbStateTop = kListTop + 367, kEfbStateRight = 250,
              kEfbStateBottom = kListTop + 379;
constexpr int kSendTitleLeft = 560, kSendTitleTop = 116, kSendTitleRight = 720, kSendTitleBottom = 136;
constexpr int kSendCancelX = 507, kSendCancelY = 674;
// The selected flight's aircraft and label where the map centres it.
constexpr int kAircraftLeft = 610, kAircraftTop = 465, kAircraftRight = 700, kAircraftBottom = 520;

/// How often the dispatcher's flight list goes over its flights again.
constexpr std::chrono::seconds kFlightListPass{60};

/// A dispatcher's map over the Baltic, where the flights of the list fly.
const char* const kBalticHome =
    "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
    "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
    "<MonoTerrain>No</MonoTerrain></Display>"
    "<InitialPosition><UseInitialPosition>Yes</UseInitialPosition><Lat>55.0</Lat><Long>15.0</Long>"
    "<ZoomLevel>6</ZoomLevel></InitialPosition>"
    "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";

bool light(const kivtest::ScreenRgb& p) {
    return p.r > 0xC0 && p.g > 0xC0 && p.b > 0xC0;
}

/// The EFB shown in the status panel has completed its download: its state in green.
bool completedShown() {
    return pixelsIn(kEfbStateLeft, kEfbStateTop, kEfbStateRight, kEfbStateBottom,
                    [](const kivtest::ScreenRgb& p) { return p.g > 0x90 && p.r < 0x80 && p.b < 0x80; }) > 15;
}

/// The EFB shown is still waiting for its data: its state in amber.
bool pendingShown() {
    return pixelsIn(kEfbStateLeft, kEfbStateTop, kEfbStateRight, kEfbStateBottom,
                    [](const kivtest::ScreenRgb& p) { return p.r > 0xB0 && p.g > 0x70 && p.b < 0x60; }) > 15;
}

/// The send-to-one dialog by its title and "Cancel". Not by "Send Wx": that stays disabled while the active
/// profile is the unchanged default one, which it is until the dispatcher changes a setting or a flight
/// leaves the list, whichever a run meets first.
bool sendToOneShown() {
    return greyAt(kSendCancelX, kSendCancelY, 0x60, 0x80) &&
           pixelsIn(kSendTitleLeft, kSendTitleTop, kSendTitleRight, kSendTitleBottom, light) > 40;
}

bool aircraftShown() {
    return pixelsIn(kAircraftLeft, kAircraftTop, kAircraftRight, kAircraftBottom, light) > 20;
}

/// Rows of the list from its top: the first group's header of 34 px, then cards of 52 px or further
/// headers of 34 px. A point left of the flight numbers tells a header (grey) from a card.
constexpr int kRowProbeX = 30;
constexpr int kFirstHeaderY = kListTop + 17;
/// The flight number of a card row, 22 px high around the row's middle.
constexpr int kNumberLeft = 38, kNumberRight = 102;

bool headerAt(int y) {
    return greyAt(kRowProbeX, y, 100, 124);
}

bool cardAt(int y) {
    return greyAt(kRowProbeX, y, 20, 44);
}

/// The screen's pixels in the box, channel by channel.
std::vector<int> pixelsOf(int left, int top, int right, int bottom) {
    std::vector<int> bytes;
    if (const std::optional<kivtest::ScreenImage> region = kivtest::screenRegion(left, top, right, bottom)) {
        for (const kivtest::ScreenRgb& p : region->pixels) {
            bytes.insert(bytes.end(), {p.r, p.g, p.b});
        }
    }
    return bytes;
}

/// The first card of the list is drawn: the first group's header above it, the card's fill and the letters of
/// its flight number.
bool firstCardDrawn() {
    return headerAt(kFirstHeaderY) && cardAt(kFirstCardY + 20) &&
           pixelsIn(kNumberLeft, kFirstCardY - 11, kNumberRight, kFirstCardY + 11,
                    [](const kivtest::ScreenRgb& p) { return std::max({p.r, p.g, p.b}) > 150; }) > 20;
}

/// The list's top rows across the panel's width, the first card among them.
std::vector<int> listTopShown() {
    return pixelsOf(0, kListTop, 300, kListTop + 200);
}

/// How long a part of the screen has shown the same pixels, as seen from one look to the next.
class Stillness {
public:
    explicit Stillness(std::function<std::vector<int>()> shown) : mShown(std::move(shown)), mShownNow(mShown()) {}

    std::chrono::steady_clock::duration look() {
        std::vector<int> now = mShown();
        if (now != mShownNow) {
            mShownNow = std::move(now);
            mChanged = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - mChanged;
    }

private:
    std::function<std::vector<int>()> mShown;
    std::vector<int> mShownNow;
    std::chrono::steady_clock::time_point mChanged = std::chrono::steady_clock::now();
};

TEST_F(KivEndToEndTest, TheDispatcherOpensTheCardOfAFlightWithTwoEfbsItsBriefingAndItsUplink) {
    ASSERT_TRUE(clickToolsInstalled());
    // The flights stay around the moment of the start: served around each request instead, their keys would
    // change at the turn of a minute, and a slow run would see its cards come back collapsed under new keys.
    const auto moment = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const fs::path groundLog = home / "groundsim.log";
    ASSERT_TRUE(replaceGround({"--dispatch-mode", "dispatcher", "--dispatcher-flights-at",
                               std::to_string(moment.time_since_epoch().count())},
                              groundLog));
    std::ofstream(home / "userdata" / "AppState.xml") << kBalticHome;
    // The document opener: a script first on PATH that records what it was given.
    const fs::path opened = home / "opened";
    auto kiv = startSignedInDispatcher("dispatcher1", randomPassword(),
                                       {recordingStandIn(home / "bin", "xdg-open", opened)});
    ASSERT_TRUE(kiv);
    const fs::path input = home / "xdotool.out";

    // The flights arrive with the sign-in; a click on the first card expands it ("Open" in its body) and
    // centres the map on its aircraft. It is clicked once the card is drawn with its flight number and the
    // list has stood still for a second, so that it lands on the card and not on a list still being laid out;
    // the offer of navigation data may cover the list first.
    Stillness list(listTopShown);
    ASSERT_TRUE(clickOncePastAiracOffer(
        kFirstCardX, kFirstCardY, [&] { return list.look() >= std::chrono::seconds(1) && firstCardDrawn(); },
        [] { return mainButtonAt(kOpenBriefingX, kOpenBriefingY); }, input))
        << readText(newestLog()) << readText(groundLog);
    // The offer may also come later, over the card and the map. On a busy machine the map may first show the
    // flight's whole route and come to the aircraft only at the list's next pass, a minute on.
    EXPECT_TRUE(eventuallyPastAiracOffer(aircraftShown, input, kFlightListPass + START_LIMIT));

    // Both EFBs of the flight: the first has completed, the next one is pending.
    ASSERT_TRUE(eventuallyPastAiracOffer(completedShown, input));
    // A second click taken would step on past the next one.
    const bool stepped = clickOncePastAiracOffer(kNextEfbX, kNextEfbY, completedShown, pendingShown, input);
    EXPECT_TRUE(stepped);
    EXPECT_FALSE(completedShown());

    // "Open": the flight's briefing document is handed to the opener.
    const auto briefingAsked = [&] {
        return logsContain(home / "userdata", "Requesting preflight briefing - (KIV100") ||
               logsContain(home / "userdata", "OpenDPF path=") || (fs::exists(opened) && !readText(opened).empty());
    };
    ASSERT_TRUE(clickOncePastAiracOffer(
        kOpenBriefingX, kOpenBriefingY, [] { return mainButtonAt(kOpenBriefingX, kOpenBriefingY); }, briefingAsked,
        input))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(opened) && !readText(opened).empty(); }, START_LIMIT, POLL))
        << readText(newestLog()) << readText(groundLog);
    const std::string path = readText(opened).substr(0, readText(opened).find('\0'));
    // Named by the flight's UTC day of departure: KIV100 left half an hour before the moment.
    const std::string day = utcText(moment - std::chrono::minutes(30), "%Y-%m-%d");
    EXPECT_EQ(fs::path(path).filename(), "KIV100_EDDF_" + day + ".pdf") << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;

    // The upload button opens the send-to-one dialog with its title; "Cancel" closes it.
    ASSERT_TRUE(clickOncePastAiracOffer(kUploadX, kUploadY, firstCardDrawn, sendToOneShown, input))
        << readText(newestLog());
    ASSERT_TRUE(clickOncePastAiracOffer(kSendCancelX, kSendCancelY, sendToOneShown, [] { return !sendToOneShown(); },
                                        input));

    // "Hide All A/C": the aircraft leaves the map.
    ASSERT_TRUE(eventuallyPastAiracOffer(aircraftShown, input));
    EXPECT_TRUE(clickOncePastAiracOffer(kHideAllX, kHideAllY, aircraftShown, [] { return !aircraftShown(); }, input));

    closeKiv(*kiv);
}

}  // namespace

// ---- The dispatcher's profiles: saved in the Profiles Manager, active again at the next start ----
namespace {

/// Points of the dispatcher's screen on the 1280x800 screen of 339 x 212 mm, at the dispatcher's scale
/// (taken from screenshots): the start-up warning's "OK" and the sign-in dialog's fields and "Sign In".
constexpr int kDispatchWarningOkX = 595, kDispatchWarningOkY = 478;
constexpr int kDispatchUserIdX = 640, kDispatchUserIdY = 354;
constexpr int kDispatchPasswordX = 640, kDispatchPasswordY = 394;
constexpr int kDispatchSignInX = 660, kDispatchSignInY = 466;
/// "Tools" and its "Profiles Manager"; the manager's "Satellite" and "Cb Tops FCST" boxes, "Save As"
/// and "Close".
constexpr int kDispatchToolsX = 141, kDispatchToolsY = 21;
constexpr int kProfilesItemX = 167, kProfilesItemY = 104;
constexpr int kManagerSatelliteX = 677, kManagerSatelliteY = 450;
constexpr int kManagerCbTopsX = 677, kManagerCbTopsY = 583;
constexpr int kManagerSaveAsX = 440, kManagerSaveAsY = 166;
constexpr int kManagerCloseX = 590, kManagerCloseY = 723;
/// The name dialog over it: the name field's clearing cross, its "Cancel" and its "Save As".
constexpr int kNameClearX = 711, kNameClearY = 252;
constexpr int kNameCancelX = 520, kNameCancelY = 300;
constexpr int kNameSaveAsX = 645, kNameSaveAsY = 300;
/// The weather panel's "Satellite" and "Cb Tops FCST" boxes and its "Send Settings"; the send dialog's
/// "Satellite" box and "Cancel".
constexpr int kPanelSatelliteX = 1249, kPanelSatelliteY = 261;
constexpr int kPanelCbTopsX = 1249, kPanelCbTopsY = 383;
constexpr int kSendSettingsX = 1180, kSendSettingsY = 609;
constexpr int kSendSatelliteX = 677, kSendSatelliteY = 393;
constexpr int kSendSettingsCancelX = 520, kSendSettingsCancelY = 730;
constexpr kivtest::ScreenRgb kButtonGrey{101, 101, 101};
constexpr kivtest::ScreenRgb kDisabledGrey{64, 64, 64};
constexpr kivtest::ScreenRgb kTickBlue{0x30, 0xB5, 0xF4};

/// A check box around the point shows its blue tick.
bool tickedAt(int x, int y) {
    return kivtest::screenPixelsOfColourIn(kTickBlue, 60, x - 9, y - 9, x + 9, y + 9) >= 6;
}

/// The text of the "Tools" menu's "Profiles Manager".
constexpr int kProfilesItemLeft = 111, kProfilesItemTop = 97, kProfilesItemRight = 225, kProfilesItemBottom = 111;
/// The manager's area: the tile over Europe (tiles "26-6") and the blue of a chosen tile.
constexpr int kManagerTileX = 487, kManagerTileY = 426;
constexpr kivtest::ScreenRgb kChosenTileBlue{0x43, 0x9E, 0xC1};
/// The panel's profile box, its name without the arrow.
constexpr int kPanelProfileLeft = 1125, kPanelProfileTop = 86, kPanelProfileRight = 1235, kPanelProfileBottom = 104;
/// While a dialog is open the flight list lists flight numbers: "KIV101" and "KIV102" with their boxes.
constexpr int kNumberListLeft = 10, kNumberListRight = 60;
constexpr int kFlight101Y = 229, kFlight102Y = 256;
constexpr int kNumberBoxX = 241;
/// The send dialog's message field and its "Send Settings"; the "OK" of the notices that follow.
constexpr int kSendMessageX = 473, kSendMessageY = 628;
constexpr int kSendSettingsSendX = 678, kSendSettingsSendY = 730;
constexpr int kNoticeOkX = 640, kNoticeOkY = 428;
/// The rename warning's frame, wider than any other notice: its left and right edges.
constexpr int kWarningLeftEdgeX = 143, kWarningRightEdgeX = 1136, kWarningEdgeTop = 350, kWarningEdgeBottom = 450;
constexpr kivtest::ScreenRgb kNoticeFrameGrey{160, 160, 160};

/// The "Tools" menu is open: its "Profiles Manager" item is drawn.
bool profilesItemShown() {
    return pixelsIn(kProfilesItemLeft, kProfilesItemTop, kProfilesItemRight, kProfilesItemBottom, light) > 40;
}

/// An item of the dispatcher's "Tools" menu, once the menu of a choice before has closed, clicked once the menu
/// is drawn: a busy program takes both clicks in one frame otherwise, the second before the menu is there.
bool chooseToolsItem(int itemX, int itemY, const fs::path& input) {
    return kivtest::eventually([] { return !profilesItemShown(); }, START_LIMIT, POLL) &&
           clickAt(kDispatchToolsX, kDispatchToolsY, input) &&
           kivtest::eventually(profilesItemShown, START_LIMIT, POLL) && clickAt(itemX, itemY, input);
}

/// The tile around the point is chosen.
bool tileChosenAt(int x, int y) {
    return kivtest::screenPixelsOfColourIn(kChosenTileBlue, 30, x - 5, y - 5, x + 5, y + 5) >= 60;
}

/// The flight number's text in the list at that row is drawn.
bool flightNumberListedAt(int y) {
    return pixelsIn(kNumberListLeft, y - 7, kNumberListRight, y + 7, light) > 20;
}

/// The rename warning is up: both edges of its wide frame.
bool renameWarningShown() {
    const auto edge = [](int x) {
        return kivtest::screenPixelsOfColourIn(kNoticeFrameGrey, 15, x - 1, kWarningEdgeTop, x + 2, kWarningEdgeBottom);
    };
    return mainButtonAt(kNoticeOkX, kNoticeOkY) && edge(kWarningLeftEdgeX) > 80 && edge(kWarningRightEdgeX) > 80;
}

/// Pixels of two pictures of one region that differ clearly.
int pixelsApart(const kivtest::ScreenImage& one, const kivtest::ScreenImage& other) {
    if (one.pixels.size() != other.pixels.size()) {
        return static_cast<int>(std::max(one.pixels.size(), other.pixels.size()));
    }
    int apart = 0;
    for (std::size_t i = 0; i < one.pixels.size(); ++i) {
        const kivtest::ScreenRgb& a = one.pixels[i];
        const kivtest::ScreenRgb& b = other.pixels[i];
        apart += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 40 ? 1 : 0;
    }
    return apart;
}

std::optional<kivtest::ScreenImage> panelProfileBox() {
    return kivtest::screenRegion(kPanelProfileLeft, kPanelProfileTop, kPanelProfileRight, kPanelProfileBottom);
}

class KivDispatcherProfilesTest : public KivEndToEndTest {
protected:
    void TearDown() override {
        // The dispatcher's groundsim may still be answering the flight lists, slowly under the sanitizers.
        if (ground) {
            ground->signal(SIGTERM);
            EXPECT_EQ(ground->waitForExit(START_LIMIT), 0) << readText(home / "groundsim.log");
            ground.reset();
        }
    }

    /// groundsim again, serving a dispatcher's customization and flights, with the extra switches.
    void serveDispatcher(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> options{"--airac", "--dispatch-mode", "dispatcher", "--dispatcher-flights"};
        options.insert(options.end(), extra.begin(), extra.end());
        ASSERT_TRUE(replaceGround(options, home / "groundsim.log"));
    }

    /// The crew's first start, then groundsim serving the dispatcher's mode with the extra switches and one
    /// start that receives the mode, so that the next start is a dispatcher's from its first frame.
    void becomeDispatcher(const std::vector<std::string>& groundSwitches = {}) {
        ASSERT_TRUE(addAccount(home / "userdata", user, password));
        {
            auto first = startKiv(kScreen);
            ASSERT_TRUE(first->started());
            ASSERT_EQ(clickFirstStart(home / "userdata", user, password), 0) << readText(newestLog());
            closeKiv(*first);
        }
        // The mode comes with the customization; the start that receives it keeps the scale of the one before.
        serveDispatcher(groundSwitches);
        if (HasFatalFailure()) {
            return;
        }
        auto second = startKiv(kScreen);
        ASSERT_TRUE(second->started());
        ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
        ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(firststart::kWarningOkX, firststart::kWarningOkY); },
                                        START_LIMIT, POLL));
        closeKiv(*second);
    }

    /// "Tools" -> "Profiles Manager".
    void openProfilesManager() {
        ASSERT_TRUE(chooseToolsItem(kProfilesItemX, kProfilesItemY, input)) << "no Tools menu";
        ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kManagerCloseX, kManagerCloseY); }, START_LIMIT, POLL))
            << "no Profiles Manager";
    }

    /// "Save As" under the name in the open Profiles Manager; the name dialog has gone.
    void saveAs(const std::string& name) {
        // The name dialog offers the default profile's name, which it refuses: typed only once it is shown.
        ASSERT_TRUE(clickAt(kManagerSaveAsX, kManagerSaveAsY, input));
        ASSERT_TRUE(kivtest::eventually(
            [] {
                return near(kivtest::screenPixel(kNameCancelX, kNameCancelY), kButtonGrey, 12) &&
                       near(kivtest::screenPixel(kNameSaveAsX, kNameSaveAsY), kDisabledGrey, 12);
            },
            START_LIMIT, POLL))
            << "no name dialog with its Save As disabled";
        ASSERT_TRUE(clickAt(kNameClearX, kNameClearY, input));
        ASSERT_TRUE(typeText(name, input));
        ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kNameSaveAsX, kNameSaveAsY); }, START_LIMIT, POLL))
            << "the typed name did not enable Save As";
        ASSERT_TRUE(clickAt(kNameSaveAsX, kNameSaveAsY, input));
        ASSERT_TRUE(kivtest::eventually(
            [] { return !near(kivtest::screenPixel(kNameCancelX, kNameCancelY), kButtonGrey, 12); }, START_LIMIT, POLL))
            << "the name dialog stays";
    }

    void closeProfilesManager() {
        ASSERT_TRUE(clickAt(kManagerCloseX, kManagerCloseY, input));
        ASSERT_TRUE(
            kivtest::eventually([] { return !mainButtonAt(kManagerCloseX, kManagerCloseY); }, START_LIMIT, POLL))
            << "the Profiles Manager stays";
    }

    /// The payloads of the requests of that type groundsim has printed, oldest first.
    std::vector<std::string> groundRequests(int type) const {
        const std::string prefix = "groundsim: request " + std::to_string(type) + " ";
        std::vector<std::string> payloads;
        for (const std::string& line : linesOf(readText(home / "groundsim.log"))) {
            if (line.starts_with(prefix)) {
                payloads.push_back(line.substr(prefix.size()));
            }
        }
        return payloads;
    }

    /// The stored profiles as the sqlite3 shell reads them from "profiles.sqlite3": key -> {name, content}.
    std::map<std::string, std::pair<std::string, std::string>> storedProfiles() const {
        const fs::path out = home / "profiles.out";
        Program shell("/usr/bin/sqlite3",
                      {"-readonly", "-separator", "\x1f", (home / "appdata" / "profiles.sqlite3").string(),
                       "SELECT profileId, name, raw_data FROM Profile"},
                      {}, out);
        std::map<std::string, std::pair<std::string, std::string>> profiles;
        if (!shell.started() || shell.waitForExit(CLOSE_LIMIT) != 0) {
            ADD_FAILURE() << "sqlite3 could not read the store: " << readText(out);
            return profiles;
        }
        for (const std::string& line : linesOf(readText(out))) {
            const std::size_t first = line.find('\x1f');
            const std::size_t second = line.find('\x1f', first + 1);
            if (second != std::string::npos) {
                profiles[line.substr(0, first)] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
            }
        }
        return profiles;
    }

    /// The key of the profile the dispatcher left active, as the settings keep it for the next start.
    std::string selectedProfileKey() const {
        static const std::regex selected("<SelectedProfile>([^<]*)</SelectedProfile>");
        std::smatch match;
        const std::string settings = readText(home / "userdata" / "AppState.xml");
        return std::regex_search(settings, match, selected) ? match[1].str() : std::string();
    }

    bool logsSay(const std::string& text) const {
        for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
            if (readText(home / "userdata" / name).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    /// Kiv started on the dispatcher's screen, past the warning and signed in.
    std::unique_ptr<Program> startSignedIn() {
        auto kiv = startKiv(kScreen);
        EXPECT_TRUE(kiv->started());
        EXPECT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
        // The mode was cached at the start before: the dispatcher's scale from the first frame on.
        EXPECT_TRUE(kivtest::eventually([&] { return logsSay("Scale ratio:1.4"); }, START_LIMIT, POLL))
            << readText(newestLog());
        EXPECT_TRUE(kivtest::eventually([] { return mainButtonAt(kDispatchWarningOkX, kDispatchWarningOkY); },
                                        START_LIMIT, POLL));
        EXPECT_TRUE(clickAt(kDispatchWarningOkX, kDispatchWarningOkY, input));
        // The warning's "OK" reaches the point of "Sign In": typed only once the warning has gone.
        EXPECT_TRUE(kivtest::eventually(
            [] {
                return !mainButtonAt(kDispatchWarningOkX, kDispatchWarningOkY) &&
                       mainButtonAt(kDispatchSignInX, kDispatchSignInY);
            },
            START_LIMIT, POLL));
        EXPECT_TRUE(clickAt(kDispatchUserIdX, kDispatchUserIdY, input) && typeText(user, input));
        EXPECT_TRUE(clickAt(kDispatchPasswordX, kDispatchPasswordY, input) && typeText(password, input));
        EXPECT_TRUE(clickAt(kDispatchSignInX, kDispatchSignInY, input));
        EXPECT_TRUE(kivtest::eventually([&] { return logsSay("Sign-in accepted"); }, START_LIMIT, POLL))
            << readText(newestLog());
        return kiv;
    }

    const std::map<std::string, std::string> kScreen{{"ZAVA_SCREEN_RES", "1280x800"},
                                                     {"ZAVA_SCREEN_SIZE_MM", "339x212"}};
    const std::string user = "disp1";
    const std::string password = randomPassword();
    const fs::path input = home / "xdotool.out";
};

TEST_F(KivDispatcherProfilesTest, AProfileSavedInTheProfilesManagerIsActiveAtTheNextStart) {
    ASSERT_TRUE(clickToolsInstalled());
    becomeDispatcher();
    if (HasFatalFailure()) {
        return;
    }

    std::optional<kivtest::ScreenImage> defaultShown;
    std::optional<kivtest::ScreenImage> savedShown;
    {
        auto kiv = startSignedIn();
        if (HasFailure()) {
            return;
        }
        openProfilesManager();
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_TRUE(logsSay("DispatcherProfiles shown."));
        // The panel beside the manager names the default profile, not yet changed.
        defaultShown = panelProfileBox();
        ASSERT_FALSE(tickedAt(kManagerSatelliteX, kManagerSatelliteY));
        ASSERT_TRUE(clickAt(kManagerSatelliteX, kManagerSatelliteY, input));
        ASSERT_TRUE(
            kivtest::eventually([] { return tickedAt(kManagerSatelliteX, kManagerSatelliteY); }, START_LIMIT, POLL));
        ASSERT_TRUE(clickAt(kManagerCbTopsX, kManagerCbTopsY, input));
        ASSERT_TRUE(kivtest::eventually([] { return tickedAt(kManagerCbTopsX, kManagerCbTopsY); }, START_LIMIT, POLL));
        ASSERT_FALSE(tileChosenAt(kManagerTileX, kManagerTileY));
        ASSERT_TRUE(clickAt(kManagerTileX, kManagerTileY, input));
        ASSERT_TRUE(kivtest::eventually([] { return tileChosenAt(kManagerTileX, kManagerTileY); }, START_LIMIT, POLL));

        saveAs("Night ops");
        if (HasFatalFailure()) {
            return;
        }
        // The panel names the saved profile from now on.
        ASSERT_TRUE(kivtest::eventually(
            [&] {
                savedShown = panelProfileBox();
                return defaultShown && savedShown && pixelsApart(*defaultShown, *savedShown) > 20;
            },
            START_LIMIT, POLL))
            << "the panel does not name the saved profile";
        closeProfilesManager();
        if (HasFatalFailure()) {
            return;
        }
        closeKiv(*kiv);
    }
    // Stored: the profile kept as the active one is "Night ops" with its products and its tile.
    const std::string key = selectedProfileKey();
    const auto stored = storedProfiles();
    ASSERT_EQ(stored.count(key), 1u) << "active: \"" << key << "\"";
    EXPECT_EQ(stored.at(key).first, "Night ops");
    EXPECT_NE(stored.at(key).second.find("\"tiles\":\"26-6\""), std::string::npos) << stored.at(key).second;
    EXPECT_NE(stored.at(key).second.find("\"products\":\"CB_TOPS,SATELLITE\""), std::string::npos)
        << stored.at(key).second;

    // Read back at the next start: the saved profile is the active one, its products on in the panel, named
    // there, and its products and tile in the manager.
    auto kiv = startSignedIn();
    if (HasFailure()) {
        return;
    }
    EXPECT_TRUE(kivtest::eventually(
        [] { return tickedAt(kPanelSatelliteX, kPanelSatelliteY) && tickedAt(kPanelCbTopsX, kPanelCbTopsY); },
        START_LIMIT, POLL))
        << "the saved profile's products are not on";
    openProfilesManager();
    if (HasFatalFailure()) {
        return;
    }
    // Seen as when it was saved: beside the open manager, under its backdrop.
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::optional<kivtest::ScreenImage> shown = panelProfileBox();
            return shown && pixelsApart(*shown, *savedShown) < 5;
        },
        START_LIMIT, POLL))
        << "the panel does not name the saved profile";
    EXPECT_TRUE(kivtest::eventually([] { return tileChosenAt(kManagerTileX, kManagerTileY); }, START_LIMIT, POLL))
        << "the saved tile is not chosen";
    EXPECT_TRUE(tickedAt(kManagerSatelliteX, kManagerSatelliteY));
    closeProfilesManager();
    if (HasFatalFailure()) {
        return;
    }

    // "Send Settings" to two flights picked in the list, with a message: one assignment of the two flights,
    // to a profile with the saved one's tile and products.
    ASSERT_TRUE(clickAt(kSendSettingsX, kSendSettingsY, input));
    ASSERT_TRUE(kivtest::eventually(
        [] { return near(kivtest::screenPixel(kSendSettingsCancelX, kSendSettingsCancelY), kButtonGrey, 12); },
        START_LIMIT, POLL))
        << "no send dialog";
    EXPECT_TRUE(tickedAt(kSendSatelliteX, kSendSatelliteY));
    EXPECT_FALSE(mainButtonAt(kSendSettingsSendX, kSendSettingsSendY)) << "Send Settings without flights";
    for (const int y : {kFlight101Y, kFlight102Y}) {
        ASSERT_TRUE(kivtest::eventually([y] { return flightNumberListedAt(y); }, START_LIMIT, POLL))
            << "no flight at " << y;
        ASSERT_TRUE(clickAt(kNumberBoxX, y, input));
        ASSERT_TRUE(kivtest::eventually([y] { return tickedAt(kNumberBoxX, y); }, START_LIMIT, POLL));
    }
    ASSERT_TRUE(clickAt(kSendMessageX, kSendMessageY, input));
    ASSERT_TRUE(typeText("CB TOPS FL420", input));
    ASSERT_TRUE(
        kivtest::eventually([] { return mainButtonAt(kSendSettingsSendX, kSendSettingsSendY); }, START_LIMIT, POLL))
        << "Send Settings stays disabled";
    ASSERT_TRUE(clickAt(kSendSettingsSendX, kSendSettingsSendY, input));
    // A sanitizer build's client may still be busy with the day's flight plans for a long while.
    ASSERT_TRUE(kivtest::eventually([&] { return !groundRequests(28).empty(); }, FIRST_START_LIMIT, POLL))
        << readText(home / "groundsim.log");
    const std::vector<std::string> assignments = groundRequests(28);
    ASSERT_EQ(assignments.size(), 1u);
    const std::string& assignment = assignments.front();
    EXPECT_NE(assignment.find("\"flightNumbers\":[\"KIV101\",\"KIV102\"]"), std::string::npos) << assignment;
    EXPECT_NE(assignment.find("\"profileSubType\":\"periodic\""), std::string::npos) << assignment;
    EXPECT_NE(assignment.find("\"infoMsg\":\"CB TOPS FL420\""), std::string::npos) << assignment;
    std::smatch assigned;
    ASSERT_TRUE(std::regex_search(assignment, assigned, std::regex("\"profileId\":\"([^\"]+)\""))) << assignment;
    const std::string pid = "\"pid\":\"" + assigned[1].str() + "\"";
    const std::vector<std::string> sent = groundRequests(25);
    const auto profile = std::find_if(sent.rbegin(), sent.rend(),
                                      [&](const std::string& payload) { return payload.find(pid) != std::string::npos; });
    ASSERT_NE(profile, sent.rend()) << "the assigned profile never reached the ground: " << assignment;
    EXPECT_NE(profile->find("\\\"tiles\\\":\\\"26-6\\\""), std::string::npos) << *profile;
    EXPECT_NE(profile->find("\\\"products\\\":\\\"CB_TOPS,SATELLITE\\\""), std::string::npos) << *profile;

    // The dispatcher is told to let the crews know; the notice goes with its "OK".
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kNoticeOkX, kNoticeOkY); }, START_LIMIT, POLL))
        << "no notice after the send";
    ASSERT_TRUE(clickAt(kNoticeOkX, kNoticeOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !mainButtonAt(kNoticeOkX, kNoticeOkY); }, START_LIMIT, POLL));
    closeKiv(*kiv);
}

TEST_F(KivDispatcherProfilesTest, AProfileTheGroundStoredUnderAnotherNameIsRenamedWithAWarning) {
    ASSERT_TRUE(clickToolsInstalled());
    // The ground stores every saved profile as if another of its name had been saved at the same time.
    becomeDispatcher({"--rename-saved", " (2)"});
    if (HasFatalFailure()) {
        return;
    }
    auto kiv = startSignedIn();
    if (HasFailure()) {
        return;
    }
    openProfilesManager();
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(clickAt(kManagerSatelliteX, kManagerSatelliteY, input));
    ASSERT_TRUE(
        kivtest::eventually([] { return tickedAt(kManagerSatelliteX, kManagerSatelliteY); }, START_LIMIT, POLL));
    saveAs("Night ops");
    if (HasFatalFailure()) {
        return;
    }
    // The client takes the ground's name and saves the profile again under it.
    const auto sentAs = [&](const std::string& name) {
        const std::vector<std::string> sent = groundRequests(25);
        return std::any_of(sent.begin(), sent.end(), [&](const std::string& payload) {
            return payload.find("\"name\":\"" + name + "\"") != std::string::npos;
        });
    };
    // The ground answers in turn: in a sanitizer build it may first spend a minute on the start's weather.
    ASSERT_TRUE(kivtest::eventually([&] { return sentAs("Night ops (2)"); }, FIRST_START_LIMIT, POLL))
        << readText(home / "groundsim.log") << readText(newestLog());
    EXPECT_TRUE(sentAs("Night ops"));

    // The warning waits for the manager to close, then names both.
    closeProfilesManager();
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(kivtest::eventually(renameWarningShown, START_LIMIT, POLL)) << "no rename warning";
    ASSERT_TRUE(clickAt(kNoticeOkX, kNoticeOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !renameWarningShown(); }, START_LIMIT, POLL)) << "the warning stays";
    closeKiv(*kiv);

    // Stored under the ground's name only, and active under it.
    const auto stored = storedProfiles();
    const std::string key = selectedProfileKey();
    ASSERT_EQ(stored.count(key), 1u) << "active: \"" << key << "\"";
    EXPECT_EQ(stored.at(key).first, "Night ops (2)");
    EXPECT_TRUE(std::none_of(stored.begin(), stored.end(),
                             [](const auto& entry) { return entry.second.first == "Night ops"; }));
}

}  // namespace

// ---- The dispatcher's flight list: the menu, search, order, the map's selection, the clock, the send dialog ----

namespace {

/// How long after groundsim's start "KIV101" leaves: long enough for the client to list it as Future
/// first, in a sanitizer build too, which took up to about a minute to the search for it with three cases on
/// the machine at once. The steps that do not look at it run while it waits for its departure. groundsim's
/// flight i = 1 leaves 23 minutes after its moment.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::seconds kDepartureDelay{150};
#else
constexpr std::chrono::seconds kDepartureDelay{75};
#endif
constexpr std::chrono::seconds kSecondFlightLeaves{23 * 60};
/// "Tools" -> "Flight List" at the dispatcher's scale.
constexpr int kFlightListItemX = 151, kFlightListItemY = 72;
/// The list's search field, its clearing cross and the order selector with two of its entries.
constexpr int kListSearchX = 150, kListSearchY = 103;
constexpr int kListSearchClearX = 281, kListSearchClearY = 103;
constexpr int kOrderX = 185, kOrderY = 140;
constexpr int kOrderByTimeY = 169, kOrderByArrivalY = 198;
/// Rows of the list from its top: the first group's header, then cards of 52 px or further headers of 34 px.
constexpr int kFirstCardRowY = kFirstCardY, kCardRowPitch = 52;
/// With KIV101 alone: its card under "Future" below the empty "Active", and "Past" below it; once it has
/// left, its card under "Active" and "Future" below it.
constexpr int kSecondRowY = kListTop + 40, kAloneCardY = kListTop + 94, kPastBelowAloneY = kListTop + 144;
/// The header below four Active cards.
constexpr int kHeaderBelowFourY = kListTop + 254;
/// The list scrolled to a selected Past card: "Past" above it and its "Open".
/// The list is scrolled to its end there, so these lie from the list's bottom, not from its top.
constexpr int kScrolledPastHeaderY = 313;
constexpr int kScrolledOpenX = 233, kScrolledOpenY = 454;
/// Where the wheel scrolls the list.
constexpr int kListWheelY = kListTop + 264;
/// The map fitted to the route of KIV133 (Prague to Frankfurt): KIV138, which has arrived in
/// Frankfurt, at the route's end, and a stretch of the route.
constexpr int kArrivedAircraftX = 464, kArrivedAircraftY = 400;
constexpr int kRouteLeft = 480, kRouteTop = 383, kRouteRight = 810, kRouteBottom = 413;
constexpr int kArrivedLabelLeft = 417, kArrivedLabelTop = 418, kArrivedLabelRight = 474, kArrivedLabelBottom = 435;
/// The map between the panels, for the aircraft layer.
constexpr int kMapLeft = 350, kMapTop = 50, kMapRight = 1040, kMapBottom = 740;
/// The dispatcher's "Send Wx", and in the send-to-many dialog: the number list's boxes of KIV101
/// and KIV103, the "Selected Flight Numbers" items (116 px apart: the dialog's width shared by its columns),
/// Cancel and Send.
constexpr int kPanelSendWxX = 1208, kPanelSendWxY = 528;
constexpr int kSelectionNumberBoxX = 254, kNumber101Y = 241, kNumber103Y = 297;
constexpr int kChipLeft = 313, kChipTop = 195, kChipWidth = 110, kChipBottom = 222, kChipPitch = 116;
constexpr int kManyCancelX = 580, kManyCancelY = 726;
constexpr int kManySendX = 711, kManySendY = 726;
/// The send-to-one dialog's title "Send to KIV10x", its last digit from 680 on.
constexpr int kTitleLeft = 570, kTitleTop = 114, kTitleLastDigit = 680, kTitleRight = 710, kTitleBottom = 138;

/// The flight number shown on card row k (0 the first).
std::vector<int> numberOfRow(int k) {
    const int y = kFirstCardRowY + k * kCardRowPitch;
    return pixelsOf(kNumberLeft, y - 11, kNumberRight, y + 11);
}

bool magenta(const kivtest::ScreenRgb& p) {
    return p.r > 0xC0 && p.g < 0x50 && p.b > 0xC0;
}

/// The text of an aircraft's label.
bool purple(const kivtest::ScreenRgb& p) {
    return p.r > 0x90 && p.g < 0x40 && p.b > 0x90;
}

/// The send dialog's item k of "Selected Flight Numbers".
std::vector<int> chip(int k) {
    const int left = kChipLeft + k * kChipPitch;
    return pixelsOf(left, kChipTop, left + kChipWidth, kChipBottom);
}

bool chipShown(int k) {
    return greyAt(kChipLeft + 7 + k * kChipPitch, kChipTop + 5, 100, 124);
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

/// A click on what opens a drop-down list, then on its item once the item is drawn: a busy program takes both
/// clicks in one frame otherwise, the second before the list is there.
bool clickOpenedItem(int openX, int openY, int itemX, int itemY, const fs::path& input) {
    const auto around = [itemX, itemY] { return pixelsOf(itemX - 20, itemY - 6, itemX + 20, itemY + 6); };
    const std::vector<int> closed = around();
    return clickAt(openX, openY, input) && kivtest::eventually([&] { return around() != closed; }, START_LIMIT, POLL) &&
           clickAt(itemX, itemY, input);
}

bool typeSearch(const std::string& text, const fs::path& input) {
    return clickAt(kListSearchClearX, kListSearchClearY, input) && clickAt(kListSearchX, kListSearchY, input) &&
           typeText(text, input);
}

TEST_F(KivEndToEndTest, TheDispatchersFlightListSearchesSortsFollowsTheMapAndTheClockAndFeedsTheSendDialog) {
    ASSERT_TRUE(clickToolsInstalled());
    const fs::path groundLog = home / "groundsim.log";
    // The flights stay where they are while the clock runs on: KIV101 leaves a little after the start.
    const auto departure = std::chrono::system_clock::now() + kDepartureDelay;
    const std::int64_t moment =
        std::chrono::duration_cast<std::chrono::seconds>((departure - kSecondFlightLeaves).time_since_epoch()).count();
    ASSERT_TRUE(replaceGround({"--dispatch-mode", "dispatcher", "--dispatcher-flights-at", std::to_string(moment)},
                              groundLog));
    std::ofstream(home / "userdata" / "AppState.xml") << kBalticHome;
    const fs::path opened = home / "opened";
    auto kiv = startSignedInDispatcher("dispatcher1", randomPassword(),
                                       {recordingStandIn(home / "bin", "xdg-open", opened)});
    ASSERT_TRUE(kiv);
    const fs::path input = home / "xdotool.out";

    // The dispatcher's layout shows the list with the flights of the sign-in; the offer of navigation data
    // may cover it first.
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            answerAiracDialog(input);
            return headerAt(kFirstHeaderY) && cardAt(kFirstCardRowY + 20) &&
                   !mainButtonAt(firststart::kAiracYesX, firststart::kAiracYesY) && !airacNoticeShown();
        },
        START_LIMIT, POLL))
        << readText(newestLog()) << readText(groundLog);

    // 1. A search leaves the one matching card: empty Active group, KIV101 alone under Future, then Past. Looked
    //    for first, as KIV101 leaves soon after.
    //    A late offer of navigation data takes the typing: once it is answered the search is typed again (typing
    //    clears the field first, so twice is harmless).
    ASSERT_TRUE(typeSearch("KIV101", input));
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            if (answerAiracDialog(input)) {
                typeSearch("KIV101", input);
                return false;
            }
            return headerAt(kSecondRowY) && cardAt(kAloneCardY) && headerAt(kPastBelowAloneY);
        },
        START_LIMIT, POLL))
        << "KIV101 is not alone under Future";
    ASSERT_LT(std::chrono::system_clock::now(), departure) << "too slow a start: KIV101 has left";
    // Cleared, the search gives the whole list back: the Active group's first card under its header.
    ASSERT_TRUE(clickAt(kListSearchClearX, kListSearchClearY, input));
    ASSERT_TRUE(kivtest::eventually([] { return headerAt(kFirstHeaderY) && cardAt(kFirstCardRowY); }, START_LIMIT, POLL))
        << "no whole list";

    // 2. "Tools" -> "Flight List" closes the shown panel, and again opens it.
    ASSERT_TRUE(chooseToolsItem(kFlightListItemX, kFlightListItemY, input)) << "no Tools menu";
    ASSERT_TRUE(kivtest::eventually([] { return !headerAt(kFirstHeaderY); }, START_LIMIT, POLL)) << "the list stays";
    ASSERT_TRUE(chooseToolsItem(kFlightListItemX, kFlightListItemY, input)) << "no Tools menu";
    ASSERT_TRUE(kivtest::eventually([] { return headerAt(kFirstHeaderY) && cardAt(kFirstCardRowY + 20); }, START_LIMIT, POLL))
        << "no list";

    // 3. Four Active flights of "KIV13", by block-in (130, 133, 136, 139) and then by arrival airport
    //    (133 to Frankfurt, 139 to Helsinki, 130 to Stockholm, 136 to Prague).
    ASSERT_TRUE(typeSearch("KIV13", input));
    ASSERT_TRUE(kivtest::eventually([] { return cardAt(kFirstCardRowY + 3 * kCardRowPitch) && headerAt(kHeaderBelowFourY); },
                                    START_LIMIT, POLL))
        << "not four Active flights";
    std::vector<std::vector<int>> byTime;
    for (int k = 0; k < 4; ++k) {
        byTime.push_back(numberOfRow(k));
    }
    ASSERT_NE(byTime[0], byTime[1]);
    ASSERT_TRUE(clickOpenedItem(kOrderX, kOrderY, kOrderX, kOrderByArrivalY, input)) << "no order list";
    ASSERT_TRUE(kivtest::eventually([&] { return numberOfRow(0) == byTime[1]; }, START_LIMIT, POLL))
        << "the first card did not change to KIV133";
    EXPECT_EQ(numberOfRow(1), byTime[3]);
    EXPECT_EQ(numberOfRow(2), byTime[0]);
    EXPECT_EQ(numberOfRow(3), byTime[2]);

    // 4. With the aircraft shown, KIV133's card expands and the map fits its route; a click on KIV138's
    //    aircraft at the route's end expands KIV138's card, scrolled into view, and collapses KIV133's.
    ASSERT_TRUE(clickAt(kHideAllX, kHideAllY, input));
    ASSERT_TRUE(kivtest::eventually([] { return pixelsIn(kMapLeft, kMapTop, kMapRight, kMapBottom, magenta) > 100; },
                                    START_LIMIT, POLL))
        << "no aircraft on the map";
    ASSERT_TRUE(clickAt(kFirstCardX, kFirstCardY, input));
    // The map moves to the route over several frames: it has arrived once KIV138's label is at the route's
    // end and the map has stood still for a second, a click on the aircraft before that misses it. A slow
    // build draws the last frames of the move a good part of a second apart.
    Stillness route([] { return pixelsOf(kArrivedLabelLeft, kRouteTop, kRouteRight, kArrivedLabelBottom); });
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            const auto still = route.look();
            return mainButtonAt(kOpenBriefingX, kOpenBriefingY) &&
                   pixelsIn(kRouteLeft, kRouteTop, kRouteRight, kRouteBottom, magenta) > 300 &&
                   pixelsIn(kArrivedLabelLeft, kArrivedLabelTop, kArrivedLabelRight, kArrivedLabelBottom,
                            purple) > 15 &&
                   still >= std::chrono::seconds(1);
        },
        START_LIMIT, POLL))
        << "KIV133 not expanded on its route";
    // A second click on the aircraft would unselect it: the list shows whether the click reached the map.
    const auto expandedInView = [] {
        return headerAt(kScrolledPastHeaderY) && mainButtonAt(kScrolledOpenX, kScrolledOpenY);
    };
    const auto listShown = [] { return pixelsOf(0, kListWheelY - 300, kMapLeft - 10, kListWheelY + 200); };
    ASSERT_TRUE(clickOncePastAiracOffer(kArrivedAircraftX, kArrivedAircraftY, [] { return true; }, expandedInView,
                                        input));
    ASSERT_TRUE(kivtest::eventually(expandedInView, START_LIMIT, POLL)) << "KIV138 not expanded in view\n"
                                                                        << readText(newestLog());
    // Scrolled back to the top: KIV133 has collapsed, KIV139 follows it at once. More wheel at the top changes
    // nothing, so the wheel is given again while the list has not got there; said on stderr.
    const auto atTop = [&] { return numberOfRow(0) == byTime[1] && numberOfRow(1) == byTime[3]; };
    const auto wheelDeadline = std::chrono::steady_clock::now() + START_LIMIT;
    bool top = false;
    while (!top && std::chrono::steady_clock::now() < wheelDeadline) {
        ASSERT_TRUE(wheelAt(kListSearchX, kListWheelY, 10, input)) << readText(input);
        top = kivtest::eventually(atTop, std::chrono::seconds(10), POLL);
        if (!top) {
            std::cerr << "Ten notches of the wheel did not bring the list to its top: turning it again\n";
        }
    }
    ASSERT_TRUE(top) << "KIV133 still expanded\n" << readText(newestLog());

    // 5. "Hide All A/C": the aircraft leave the map.
    ASSERT_TRUE(clickAt(kHideAllX, kHideAllY, input));
    EXPECT_TRUE(kivtest::eventually([] { return pixelsIn(kMapLeft, kMapTop, kMapRight, kMapBottom, magenta) == 0; },
                                    START_LIMIT, POLL))
        << "aircraft stay on the map";

    // 6. KIV101 moves to the Active group once it has left, at the list's next pass: up to then it stays under
    //    Future. The steps 7 and 8 run while it waits for its departure; the move is looked for after them.
    ASSERT_TRUE(typeSearch("KIV101", input));
    if (std::chrono::system_clock::now() + std::chrono::seconds(2) < departure) {
        EXPECT_TRUE(kivtest::eventually([] { return headerAt(kSecondRowY) && cardAt(kAloneCardY); }, START_LIMIT, POLL));
    }

    // 7. The send-to-many page: the numbers ticked are the dialog's flights, and Send follows them.
    ASSERT_TRUE(clickAt(kPanelSendWxX, kPanelSendWxY, input));
    ASSERT_TRUE(kivtest::eventually([] { return greyAt(kManyCancelX, kManyCancelY, 100, 124); }, START_LIMIT, POLL))
        << "no send dialog";
    EXPECT_FALSE(chipShown(0));
    EXPECT_FALSE(mainButtonAt(kManySendX, kManySendY));
    ASSERT_TRUE(clickAt(kSelectionNumberBoxX, kNumber101Y, input));
    ASSERT_TRUE(kivtest::eventually([] { return chipShown(0); }, START_LIMIT, POLL)) << "KIV101 not listed";
    EXPECT_FALSE(chipShown(1));
    EXPECT_TRUE(kivtest::eventually([] { return mainButtonAt(kManySendX, kManySendY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kSelectionNumberBoxX, kNumber103Y, input));
    ASSERT_TRUE(kivtest::eventually([] { return chipShown(1); }, START_LIMIT, POLL)) << "KIV103 not listed";
    const std::vector<int> chip103 = chip(1);
    ASSERT_TRUE(clickAt(kSelectionNumberBoxX, kNumber101Y, input));
    ASSERT_TRUE(kivtest::eventually([] { return !chipShown(1); }, START_LIMIT, POLL)) << "KIV101 stays listed";
    EXPECT_EQ(chip(0), chip103) << "KIV103 is not the one left";
    ASSERT_TRUE(clickAt(kSelectionNumberBoxX, kNumber103Y, input));
    ASSERT_TRUE(kivtest::eventually([] { return !chipShown(0); }, START_LIMIT, POLL)) << "KIV103 stays listed";
    EXPECT_TRUE(kivtest::eventually([] { return !mainButtonAt(kManySendX, kManySendY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kManyCancelX, kManyCancelY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !greyAt(kManyCancelX, kManyCancelY, 100, 124); }, START_LIMIT, POLL));

    // 8. KIV100's briefing: fetched at the first "Open", then opened from the store, whose issue time is
    //    the flight's "preflight" stamp, without asking the ground again.
    ASSERT_TRUE(clickAt(kListSearchClearX, kListSearchClearY, input));
    ASSERT_TRUE(clickOpenedItem(kOrderX, kOrderY, kOrderX, kOrderByTimeY, input)) << "no order list";
    // A second click on the first card folds it again. It is clicked once the list has stood still for two
    // seconds after the order's click: a busy Kiv taking both clicks in one frame would give this one to the
    // card that was first before.
    Stillness list(listShown);
    ASSERT_TRUE(kivtest::eventually([&] { return list.look() >= std::chrono::seconds(2); }, START_LIMIT, POLL))
        << "the list does not stand still";
    ASSERT_TRUE(clickOncePastAiracOffer(
        kFirstCardX, kFirstCardY, firstCardDrawn, [] { return mainButtonAt(kOpenBriefingX, kOpenBriefingY); }, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kOpenBriefingX, kOpenBriefingY); }, START_LIMIT, POLL))
        << "KIV100 not expanded";
    ASSERT_TRUE(clickAt(kOpenBriefingX, kOpenBriefingY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(opened) && !readText(opened).empty(); }, START_LIMIT, POLL))
        << readText(newestLog()) << readText(groundLog);
    const std::string path = readText(opened).substr(0, readText(opened).find('\0'));
    // KIV100 left half an hour before groundsim's moment.
    const auto briefedOut = departure - kSecondFlightLeaves - std::chrono::minutes(30);
    EXPECT_EQ(fs::path(path).filename(), "KIV100_EDDF_" + utcText(briefedOut, "%Y-%m-%d") + ".pdf");
    EXPECT_EQ(occurrences(readText(groundLog), "groundsim: request 19 "), 1);
    fs::remove(opened);
    ASSERT_TRUE(clickAt(kOpenBriefingX, kOpenBriefingY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(opened) && !readText(opened).empty(); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_EQ(readText(opened).substr(0, readText(opened).find('\0')), path);
    EXPECT_EQ(occurrences(readText(groundLog), "groundsim: request 19 "), 1) << "the briefing was asked for again";

    // The upload buttons of KIV100 and, once it has collapsed, KIV103 under it: "Send to " and the flight's
    // number, the same text up to its last digit, centred.
    ASSERT_TRUE(clickAt(kUploadX, kUploadY, input));
    ASSERT_TRUE(kivtest::eventually(sendToOneShown, START_LIMIT, POLL)) << readText(newestLog());
    const std::vector<int> titlePrefix100 = pixelsOf(kTitleLeft, kTitleTop, kTitleLastDigit, kTitleBottom);
    const std::vector<int> titleEnd100 = pixelsOf(kTitleLastDigit, kTitleTop, kTitleRight, kTitleBottom);
    EXPECT_GT(pixelsIn(kTitleLeft, kTitleTop, kTitleRight, kTitleBottom, light), 40);
    EXPECT_EQ(pixelsIn(kTitleRight, kTitleTop, kTitleRight + 60, kTitleBottom, light), 0) << "a longer title";
    EXPECT_EQ(pixelsIn(kTitleLeft - 60, kTitleTop, kTitleLeft, kTitleBottom, light), 0) << "a longer title";
    ASSERT_TRUE(clickAt(kSendCancelX, kSendCancelY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !sendToOneShown(); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kFirstCardX, kFirstCardY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !mainButtonAt(kOpenBriefingX, kOpenBriefingY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kUploadX, kUploadY + kCardRowPitch, input));
    ASSERT_TRUE(kivtest::eventually(sendToOneShown, START_LIMIT, POLL)) << readText(newestLog());
    EXPECT_EQ(pixelsOf(kTitleLeft, kTitleTop, kTitleLastDigit, kTitleBottom), titlePrefix100);
    EXPECT_NE(pixelsOf(kTitleLastDigit, kTitleTop, kTitleRight, kTitleBottom), titleEnd100);
    ASSERT_TRUE(clickAt(kSendCancelX, kSendCancelY, input));
    ASSERT_TRUE(kivtest::eventually([] { return !sendToOneShown(); }, START_LIMIT, POLL));

    // 6, continued: KIV101 alone again, under Active once it has left.
    ASSERT_TRUE(typeSearch("KIV101", input));
    if (std::chrono::system_clock::now() + std::chrono::seconds(2) < departure) {
        EXPECT_TRUE(kivtest::eventually([] { return headerAt(kSecondRowY) && cardAt(kAloneCardY); }, START_LIMIT, POLL));
    }
    ASSERT_TRUE(kivtest::eventually([] { return cardAt(kSecondRowY) && headerAt(kAloneCardY); },
                                    kDepartureDelay + std::chrono::seconds(180), POLL))
        << "KIV101 stays under Future";
    EXPECT_GE(std::chrono::system_clock::now(), departure) << "KIV101 moved before it left";

    closeKiv(*kiv);
}

}  // namespace
