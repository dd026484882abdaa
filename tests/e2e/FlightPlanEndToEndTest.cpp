// End-to-end cases of the crew's flight plans: a plan created, edited, kept over a restart and cleared in the "FPLN"
// menu, a briefing asked for in the "Tools" menu, and a plan loaded from the ground by flight and date.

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
#include "tests/support/x11/XScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

// ---- Flight plans entered through the "FPLN" menu ----

// On the 1280x800 screen of 339 mm: the "FPLN" group and its items "Load...", "Create..."/"Edit..."
// and "Clear"; the flight-plan entry dialog's fields and buttons; "Yes" of the clear-route question.
// The weather settings that an activated plan opens are the crew's, with their points in the shared layout.
constexpr int kFplnMenuX = 49, kFplnMenuY = 22;
constexpr int kFplnEditItemX = 49, kFplnEditItemY = 108;
constexpr int kFplnClearItemX = 37, kFplnClearItemY = 144;
constexpr int kDepartureFieldX = 720, kDepartureFieldY = 286;
constexpr int kDestinationFieldX = 720, kDestinationFieldY = 329;
constexpr int kRouteFieldX = 640, kRouteFieldY = 445;
constexpr int kEntryOkX = 745, kEntryOkY = 535;
constexpr int kEntryCancelX = 540, kEntryCancelY = 535;
constexpr int kClearYesX = 745, kClearYesY = 408;

/// The route's colour on the map, pure magenta, where nothing else on the map is.
constexpr kivtest::ScreenRgb kRouteColour{0xFF, 0x00, 0xFF};

/// The red of the error window's mark.
constexpr kivtest::ScreenRgb kErrorMarkRed{0xE8, 0x37, 0x37};

std::size_t routePixels() {
    return kivtest::screenPixelsOfColour(kRouteColour, 8, 45, 720);
}

/// The weather settings that an activated plan opens (after a sign-in too) are cancelled, as they take the input;
/// true when they were shown. The settings may open again at once, in the frame that closed them, and a frame
/// drawn before they closed may still be on the screen after: they are taken as shown where the screen shows
/// them and the log's last word on them is that they were shown, and the click is waited for until Kiv has taken
/// it (its line in the log).
bool dismissWeatherSettings(const fs::path& logs, const fs::path& input) {
    if (!mainButtonAt(firststart::kConfirmX, firststart::kConfirmY) ||
        !loggedLast(logs, "SettingsDialog shown.", "SettingsDialog hidden.")) {
        return false;
    }
    const std::size_t cancelled = logCount(logs, "CANCEL TILES button pressed");
    clickAt(firststart::kSettingsCancelX, firststart::kSettingsCancelY, input);
    kivtest::eventually([&] { return logCount(logs, "CANCEL TILES button pressed") > cancelled; }, START_LIMIT, POLL);
    return true;
}

/// Cancels the weather settings that a newly active plan opens, as they cover the map, and is false then;
/// otherwise whether the route is drawn on the map.
bool dismissWeatherSettingsOrSeeRoute(const fs::path& logs, const fs::path& input) {
    return !dismissWeatherSettings(logs, input) && routePixels() > 300;
}

/// Keys typed on a keyboard put the on-screen keyboard away, so the dialog's "OK" stays in view to be clicked.
bool typedKeysLeaveTheButtonsInView() {
    return kivtest::eventually([] { return mainButtonAt(kEntryOkX, kEntryOkY); }, START_LIMIT, POLL);
}

/// Types into the route field; the on-screen keyboard the click opened goes with the first key.
bool typeRoute(const std::string& route, const fs::path& input) {
    if (!clickAt(kRouteFieldX, kRouteFieldY, input)) {
        return false;
    }
    if (!pressKey("End", 1, input) || !pressKey("BackSpace", 30, input) || !typeText(route, input)) {
        return false;
    }
    return typedKeysLeaveTheButtonsInView();
}

/// The "FPLN" group's list is open: its dark background right of the items' captions.
bool flightPlanMenuOpen() {
    for (const int y : {64, 72, 100, 108, 116, 136, 144}) {
        const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(90, y);
        if (!pixel || pixel->r != 0x10 || pixel->g != 0x10 || pixel->b != 0x10) {
            return false;
        }
    }
    return true;
}

/// Chooses an item of the "FPLN" group; weather settings that open meanwhile take a click given just before them,
/// and are cancelled. The offer of navigation data is not looked for: its "Yes" lies where the clear question has
/// its own.
bool chooseFlightPlanItem(int x, int y, const std::function<bool()>& shown, const fs::path& logs,
                          const fs::path& input) {
    return chooseMenuItem([&](const fs::path& given) { return dismissWeatherSettings(logs, given); }, kFplnMenuX,
                          kFplnMenuY, flightPlanMenuOpen, x, y, shown, input);
}

bool openEntryDialog(const fs::path& logs, const fs::path& input) {
    return chooseFlightPlanItem(
        kFplnEditItemX, kFplnEditItemY, [] { return mainButtonAt(kEntryOkX, kEntryOkY); }, logs, input);
}

TEST_F(KivEndToEndTest, AFlightPlanCreatedInTheMenuIsDrawnKeptThroughABadEditAndARestartAndCleared) {
    ASSERT_TRUE(clickToolsInstalled());
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHomeWithoutWeather;
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    ASSERT_TRUE(addAccount(home / "userdata", user, password));
    const std::map<std::string, std::string> screen{{"ZAVA_SCREEN_RES", "1280x800"},
                                                    {"ZAVA_SCREEN_SIZE_MM", "339x212"}};
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    const fs::path latest = home / "cache" / "LatestFlightPlan.json";
    const auto startSignedIn = [&] {
        auto kiv = startKiv(screen);
        EXPECT_TRUE(kiv->started());
        EXPECT_EQ(clickFirstStart(logs, user, password), 0) << readText(newestLog());
        return kiv;
    };

    auto kiv = startSignedIn();
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(routePixels(), 20U) << "no route before one is entered";

    // Create: departure, destination and a route through a fix of the navigation data.
    ASSERT_TRUE(openEntryDialog(logs, input)) << readText(newestLog());
    ASSERT_TRUE(clickAt(kDepartureFieldX, kDepartureFieldY, input));
    ASSERT_TRUE(typeText("EDDF", input));
    ASSERT_TRUE(clickAt(kDestinationFieldX, kDestinationFieldY, input));
    ASSERT_TRUE(typeText("LFPG", input));
    ASSERT_TRUE(typeRoute("DIKAT", input));
    ASSERT_TRUE(clickAt(kEntryOkX, kEntryOkY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return dismissWeatherSettingsOrSeeRoute(logs, input); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(
        kivtest::eventually([&] { return readText(latest).find("DIKAT") != std::string::npos; }, START_LIMIT, POLL));

    // Edit with an unknown fix: the error is shown, and the plan stays as it was.
    ASSERT_TRUE(openEntryDialog(logs, input)) << readText(newestLog());
    ASSERT_TRUE(typeRoute("QQQQQ", input));
    ASSERT_TRUE(clickAt(kEntryOkX, kEntryOkY, input));
    EXPECT_TRUE(kivtest::eventually([] { return kivtest::screenPixelsOfColour(kErrorMarkRed, 20, 240, 275) > 20; },
                                    START_LIMIT, POLL))
        << "no error mark over the dialog";
    ASSERT_TRUE(clickAt(kEntryCancelX, kEntryCancelY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "ManualFplDialog hidden by Cancel button."); },
                                    START_LIMIT, POLL));
    EXPECT_TRUE(kivtest::eventually([&] { return dismissWeatherSettingsOrSeeRoute(logs, input); }, START_LIMIT, POLL));
    EXPECT_NE(readText(latest).find("DIKAT"), std::string::npos);
    EXPECT_EQ(readText(latest).find("QQQQQ"), std::string::npos);

    // The plan is active again after a restart.
    closeKiv(*kiv);
    kiv = startSignedIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(kivtest::eventually([&] { return dismissWeatherSettingsOrSeeRoute(logs, input); }, START_LIMIT, POLL))
        << readText(newestLog());

    // Clear, answered "Yes": the route leaves the map, and the next start has none.
    ASSERT_TRUE(chooseFlightPlanItem(
        kFplnClearItemX, kFplnClearItemY, [] { return mainButtonAt(kClearYesX, kClearYesY); }, logs, input))
        << readText(newestLog());
    ASSERT_TRUE(clickAt(kClearYesX, kClearYesY, input));
    EXPECT_TRUE(kivtest::eventually([] { return routePixels() < 20; }, START_LIMIT, POLL));
    // The map may drop the route a frame before the stored plan is removed.
    EXPECT_TRUE(kivtest::eventually([&] { return !fs::exists(latest); }, START_LIMIT, POLL));
    closeKiv(*kiv);
    kiv = startSignedIn();
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(routePixels(), 20U) << "the cleared plan came back";
    closeKiv(*kiv);
}

// The flight-plan manager restores its copy of the plan as the services start, before anything listens: a copy that
// cannot be read is told to the crew once the screen is there, and once only.
TEST_F(KivEndToEndTest, ASavedFlightPlanThatCannotBeReadIsToldAtStart) {
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHomeWithoutWeather;
    const fs::path copy = home / "userdata" / "tmp";
    fs::create_directories(copy);
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace);
    // Cut short, as a write that the power took away leaves it.
    std::ofstream(copy / "tmp.json") << R"({"fpln":{"rawData":"<FlightPlan flightPlanId=\"P1\"><Waypoi)";
    const fs::path logs = home / "userdata";
    const std::string told = "Flight plan error: Error in loaded flight plan.";

    auto kiv = startKiv({{"ZAVA_SCREEN_RES", "1280x800"}, {"ZAVA_SCREEN_SIZE_MM", "339x212"}});
    ASSERT_TRUE(kiv->started());
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, told); }, START_LIMIT, POLL))
        << readText(newestLog());
    closeKiv(*kiv);
    EXPECT_EQ(logCount(logs, told), 1U);
}

// The "Tools" group, its "Briefing" item, and in the briefing dialog the "Recent" tab, its first row,
// "Delete All" and the flight's fields of the "Remote" tab.
constexpr int kToolsMenuX = 343, kToolsMenuY = 22;
constexpr int kBriefingItemX = 340, kBriefingItemY = 72;
constexpr int kRecentTabX = 640, kRecentTabY = 291;
constexpr int kFirstRowX = 600, kFirstRowY = 329;
constexpr int kDeleteAllX = 456, kDeleteAllY = 525;
constexpr int kFlightNumberX = 743, kFlightNumberY = 334;
constexpr int kBriefingAirportX = 743, kBriefingAirportY = 371;

/// The "Tools" group's list is open: its dark background right of the items' captions.
bool toolsMenuOpen() {
    for (const int y : {64, 72, 100, 108, 116, 136, 144}) {
        const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(405, y);
        if (!pixel || pixel->r != 0x10 || pixel->g != 0x10 || pixel->b != 0x10) {
            return false;
        }
    }
    return true;
}

/// Bright pixels (the white of captions and icons) in the box around a point.
int whitePixelsAround(int x, int y, int left, int up, int right, int down) {
    return pixelsIn(x - left, y - up, x + right, y + down, [](const kivtest::ScreenRgb& pixel) {
        return pixel.r >= 0xE0 && pixel.g >= 0xE0 && pixel.b >= 0xE0;
    });
}

/// The "Recent" page lists a briefing in its first row. The page lists its folder again each time it is shown and
/// when briefing files are announced: until the listing has come, a click there chooses nothing.
bool firstRowListed() {
    return whitePixelsAround(kFirstRowX, kFirstRowY, 180, 11, 260, 11) >= 20;
}

/// The "Recent" page's "Delete All" is drawn enabled: its icon and caption white, not the disabled grey. It is
/// disabled until the page's listing has come.
bool deleteAllEnabled() {
    return whitePixelsAround(kDeleteAllX, kDeleteAllY, 28, 15, 30, 29) >= 20;
}

/// Opens the briefing dialog through "Tools"; weather settings that open meanwhile are cancelled.
bool openBriefingDialog(const fs::path& logs, const fs::path& input) {
    // The dialog's grey "Cancel": its "OK" is disabled on a page with nothing chosen.
    return chooseMenuItem([&](const fs::path& given) { return dismissWeatherSettings(logs, given); }, kToolsMenuX,
                          kToolsMenuY, toolsMenuOpen, kBriefingItemX, kBriefingItemY,
                          [] { return greyAt(kEntryCancelX, kEntryCancelY, 0x6C, 0x74); }, input);
}

/// The briefing documents in the folder the briefings are kept in.
std::vector<fs::path> briefingDocuments(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".pdf") {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST_F(KivEndToEndTest, ABriefingAskedForInTheToolsMenuIsListedOpenedAndDeleted) {
    ASSERT_TRUE(clickToolsInstalled());
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHomeWithoutWeather;
    // The desktop's document opener, replaced by one that records what it was given.
    const fs::path opened = home / "open.args";
    const auto standIn = recordingStandIn(home / "bin", "xdg-open", opened);
    auto kiv = startFirstStarted("pilot1", randomPassword(), {standIn});
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    const fs::path briefings = logs / "ZavaClient" / "PreflightBriefing";

    // Remote: the flight, then OK; the ground's briefing arrives and "Recent" lists it.
    ASSERT_TRUE(openBriefingDialog(logs, input)) << readText(newestLog());
    ASSERT_TRUE(clickAt(kFlightNumberX, kFlightNumberY, input));
    ASSERT_TRUE(typeText("KIV123", input));
    ASSERT_TRUE(clickAt(kBriefingAirportX, kBriefingAirportY, input));
    ASSERT_TRUE(typeText("EDDF", input));
    ASSERT_TRUE(typedKeysLeaveTheButtonsInView()) << "the on-screen keyboard stayed over the buttons";
    ASSERT_TRUE(clickAt(kEntryOkX, kEntryOkY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return briefingDocuments(briefings).size() == 1; }, START_LIMIT, POLL))
        << readText(newestLog());
    const fs::path document = briefingDocuments(briefings).front();
    EXPECT_EQ(document.filename().string().rfind("KIV123_EDDF_", 0), 0U) << document;

    // The new briefing selects the "Recent" page (its tab underlined in the main blue); the listed
    // briefing, chosen and opened, reaches the desktop's opener.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kRecentTabX, kRecentTabY + 20); }, START_LIMIT, POLL))
        << "the Recent page was not selected";
    // The row is clicked once listed while the "OK" is disabled, the "OK" once enabled, each once. The list is read
    // again when the briefing's files are announced, which can drop a choice made just before: the row, seen gone,
    // or the "OK", seen enabled, drawn disabled again in the open dialog, and only then is it clicked again.
    bool rowClicked = false;
    bool okClicked = false;
    bool chosenSeen = false;
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            if (fs::exists(opened) && !readText(opened).empty()) {
                return true;
            }
            if (!greyAt(kEntryCancelX, kEntryCancelY, 0x6C, 0x74)) {
                return false;
            }
            if (mainButtonAt(kEntryOkX, kEntryOkY)) {
                chosenSeen = true;
                okClicked = okClicked || clickAt(kEntryOkX, kEntryOkY, input);
            } else if (!firstRowListed()) {
                // Read again: a click given before the listing came chose nothing.
                rowClicked = false;
            } else if (greyAt(kEntryOkX, kEntryOkY, 0x38, 0x48)) {
                if (chosenSeen) {
                    chosenSeen = false;
                    rowClicked = false;
                    okClicked = false;
                }
                rowClicked = rowClicked || clickAt(kFirstRowX, kFirstRowY, input);
            }
            return false;
        },
        START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_EQ(recordedArguments(opened), std::vector<std::string>{document.string()});

    // "Delete All" on the "Recent" page empties the list and the folder.
    ASSERT_TRUE(openBriefingDialog(logs, input)) << readText(newestLog());
    ASSERT_TRUE(clickAt(kRecentTabX, kRecentTabY, input));
    // "Delete All" is clicked once the page is drawn, its tab underlined, and the page's listing has come: a click
    // before lands on the "Remote" page, where nothing takes it, or on the button still disabled.
    ASSERT_TRUE(kivtest::eventually(
        [] {
            return mainButtonAt(kRecentTabX, kRecentTabY + 20) && !mainButtonAt(kEntryOkX, kEntryOkY) &&
                   deleteAllEnabled();
        },
        START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kDeleteAllX, kDeleteAllY, input));
    EXPECT_TRUE(kivtest::eventually([&] { return briefingDocuments(briefings).empty(); }, START_LIMIT, POLL))
        << readText(newestLog());

    closeKiv(*kiv);
}

// The "FPLN" group's "Load..." item, and the date field of the flight identification on its "Remote" page
// (the flight number and airport fields are where the briefing dialog has them).
constexpr int kFplnLoadItemX = 49, kFplnLoadItemY = 72;
constexpr int kFlightDateX = 743, kFlightDateY = 408;

/// Today's local date as the flight identification takes it typed: digits only, the field adds the dashes.
std::string todayDigits() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

/// Types into a field of the flight identification after emptying it.
bool replaceText(int x, int y, const std::string& text, const fs::path& input) {
    if (!clickAt(x, y, input)) {
        return false;
    }
    return pressKey("End", 1, input) && pressKey("BackSpace", 12, input) && typeText(text, input);
}

TEST_F(KivEndToEndTest, AFlightPlanLoadedFromTheGroundByFlightAndDateIsDrawn) {
    ASSERT_TRUE(clickToolsInstalled());
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHomeWithoutWeather;
    auto kiv = startFirstStarted("pilot1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    const fs::path latest = home / "cache" / "LatestFlightPlan.json";
    EXPECT_LT(routePixels(), 20U) << "no route before one is loaded";

    // "Load..." opens on the "Remote" page, its "Load" in the main blue.
    ASSERT_TRUE(chooseFlightPlanItem(
        kFplnLoadItemX, kFplnLoadItemY, [] { return mainButtonAt(kEntryOkX, kEntryOkY); }, logs, input))
        << readText(newestLog());
    ASSERT_TRUE(replaceText(kFlightNumberX, kFlightNumberY, "KIV123", input));
    ASSERT_TRUE(replaceText(kFlightDateX, kFlightDateY, todayDigits(), input));
    ASSERT_TRUE(replaceText(kBriefingAirportX, kBriefingAirportY, "EDDF", input));
    ASSERT_TRUE(typedKeysLeaveTheButtonsInView()) << "the on-screen keyboard stayed over the buttons";
    ASSERT_TRUE(clickAt(kEntryOkX, kEntryOkY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "LoadRouteDialog hidden by OK button."); },
                                    START_LIMIT, POLL))
        << readText(newestLog());

    // groundsim's plan for the flight, EDDF via DIKAT to LFPG, becomes the active plan and is drawn.
    ASSERT_TRUE(kivtest::eventually([&] { return dismissWeatherSettingsOrSeeRoute(logs, input); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            const std::string plan = readText(latest);
            return plan.find("DIKAT") != std::string::npos && plan.find("LFPG") != std::string::npos;
        },
        START_LIMIT, POLL))
        << readText(latest);

    closeKiv(*kiv);
}

}  // namespace
