// End-to-end cases of Kiv's start and first start: a clean close, the first screen, a configuration that does not
// parse, the crew's first start with its download, the menu's issue report, the window's size, the agreement and
// the sign-in of a fresh home, and a navigation database that is damaged or cannot be opened.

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
#include "tests/support/x11/XWindowArea.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

TEST_F(KivEndToEndTest, ACloseRequestOfTheWindowEndsKivCleanly) {
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    closeKiv(*kiv);
}

/// One pixel of a picture read back from a file.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgb& rgb) {
    return out << "(" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

/// A picture read back from a PNG file, RGB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    static Picture load(const fs::path& path) {
        Picture picture;
        int channels = 0;
        stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
        if (data != nullptr) {
            for (int i = 0; i < picture.width * picture.height; ++i) {
                picture.pixels.push_back(Rgb{data[3 * i], data[3 * i + 1], data[3 * i + 2]});
            }
            stbi_image_free(data);
        }
        return picture;
    }

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    /// Pixels of the box (x0, y0) to (x1, y1), ends excluded, that pass the test.
    template <typename Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int found = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                found += test(pixels[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
            }
        }
        return found;
    }
};

/// Terrain in colour (monochrome is the default), no weather shown over it, nothing downloaded by itself.
constexpr const char* kColourTerrainHome =
    "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
    "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
    "<MonoTerrain>No</MonoTerrain></Display>"
    "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";

TEST_F(KivEndToEndTest, TheFirstScreenShowsTheMapUnderTheMenuBarAndClosesCleanly) {
    // No weather product shown: a shown product without data covers its requested tiles with the black of
    // missing data, and this case looks at the terrain, in colour (the menu's terrain mark; monochrome
    // terrain is the default).
    std::ofstream(home / "userdata" / "AppState.xml") << kColourTerrainHome;
    const fs::path picture = home / "first-screen.png";
    auto kiv = startKiv({{"KIV_SCREENSHOT", picture.string()},
                         {"KIV_SCREENSHOT_WHEN", "map"},
                         {"ZAVA_SCREEN_RES", "1280x800"},
                         {"ZAVA_SCREEN_SIZE_MM", "339x212"}});
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, START_LIMIT, POLL))
        << readText(home / "kiv.out") << readText(log());

    const Picture shot = Picture::load(picture);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    const auto at = [&](int x, int y) { return shot.at(x, y); };
    // The map starts over the Gulf of Guinea: open sea in the lower middle, the coast's land
    // at the top right; the menu bar is a dark band above the map.
    const Rgb sea = at(640, 620);
    EXPECT_GT(sea.b, sea.r + 15) << sea;
    EXPECT_GT(sea.b, sea.g + 5) << sea;
    const Rgb land = at(1050, 80);
    EXPECT_GT(land.g, land.b + 10) << land;
    EXPECT_GE(land.g, land.r) << land;
    const Rgb menu = at(300, 20);
    EXPECT_LT(std::max({menu.r, menu.g, menu.b}), 40) << menu;

    closeKiv(*kiv);
}

TEST_F(KivEndToEndTest, ThePictureWaitingForWeatherIsTakenAtItsLimitWhenNoneComes) {
    // Weather is downloaded once the crew confirms the settings; nobody does here.
    const fs::path picture = home / "no-weather.png";
    auto kiv = startKiv({{"KIV_SCREENSHOT", picture.string()},
                         {"KIV_SCREENSHOT_WHEN", "weather"},
                         {"KIV_SCREENSHOT_LIMIT", "3"},
                         {"KIV_EXIT_AFTER_SCREENSHOT", "1"},
                         {"ZAVA_SCREEN_RES", "1280x800"},
                         {"ZAVA_SCREEN_SIZE_MM", "339x212"}});
    ASSERT_TRUE(kiv->started());

    EXPECT_EQ(kiv->waitForExit(START_LIMIT), 0) << readText(home / "kiv.out") << readText(log());
    int width = 0;
    int height = 0;
    int channels = 0;
    EXPECT_EQ(stbi_info(picture.c_str(), &width, &height, &channels), 1);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    const fs::path logs = home / "userdata";
    EXPECT_TRUE(logsContain(logs, "No weather reached the map within 3 s; the picture shows the map without it"));
    EXPECT_FALSE(logsContain(logs, "Weather reached the map")) << readText(newestLog());
    expectCleanEnd();
}

TEST_F(KivEndToEndTest, ATerminationEndsKivCleanly) {
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    kiv->signal(SIGTERM);
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(home / "kiv.out") << readText(log());
    expectCleanEnd();
}

TEST_F(KivEndToEndTest, AConfigurationFileThatDoesNotParseIsToldInABoxThatFitsTheScreen) {
    // The user's own copy of the ground-service settings, edited by hand and left without a comma.
    std::ofstream(home / "userdata" / "zuz__com__AmqpComAdapter.json", std::ios::trunc)
        << "{\n  \"Host\": \"localhost\"\n  \"Port\": 5672\n}\n";
    auto kiv = startKiv({{"KIV_NO_MESSAGE_BOX", "0"}});
    ASSERT_TRUE(kiv->started());
    const char* const title = "Kiv configuration error";
    const std::optional<kivtest::WindowArea> box = kivtest::windowArea(title, START_LIMIT);
    ASSERT_TRUE(box) << readText(home / "kiv.out");
    // The box is as wide as its longest line: one that fits the screen (1280 pixels here) is read whole.
    EXPECT_TRUE(box->onScreen()) << box->width << "x" << box->height << " at " << box->left << "," << box->top << " on "
                                 << box->screenWidth << "x" << box->screenHeight;
    EXPECT_NE(readText(home / "kiv.out")
                  .find("Json parse error at line 3, column 3: Missing a comma or '}' after an object member."),
              std::string::npos)
        << readText(home / "kiv.out");
    ASSERT_TRUE(kivtest::sendCloseRequest(title, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 2) << readText(home / "kiv.out");
}

/// Whether a log shows the flight level set to one other than the given one.
bool otherFlightLevelSet(const fs::path& folder, int level) {
    const std::regex setLevel(R"(SetFlightLevel (-?\d+))");
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        const std::string text = readText(folder / name);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), setLevel); it != std::sregex_iterator(); ++it) {
            if (std::stoi((*it)[1].str()) != level) {
                return true;
            }
        }
    }
    return false;
}

/// The "Issue Time" panel at its place at the lower right of the map in the picture (x 1112-1275,
/// y 580-672 from the top): its translucent background in the band under its last line, and its light
/// grey ("dlsText") lines above that.
void expectIssueTimePanel(const fs::path& picture) {
    const Picture shot = Picture::load(picture);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    const auto at = [&](int x, int y) { return shot.at(x, y); };
    // 80 % of the panel's dark grey over whatever the map shows there.
    int background = 0;
    int band = 0;
    for (int y = 664; y <= 670; ++y) {
        for (int x = 1150; x <= 1270; ++x, ++band) {
            const Rgb p = at(x, y);
            const int brightest = std::max({p.r, p.g, p.b});
            const int darkest = std::min({p.r, p.g, p.b});
            background += (brightest <= 90 && darkest >= 20) ? 1 : 0;
        }
    }
    EXPECT_EQ(background, band) << "the panel's background above its bottom edge";
    int text = 0;
    for (int y = 590; y < 662; ++y) {
        for (int x = 1150; x <= 1270; ++x) {
            const Rgb p = at(x, y);
            text += (std::abs(p.r - 0xD0) <= 12 && std::abs(p.g - 0xD0) <= 12 && std::abs(p.b - 0xD0) <= 12) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 30) << "the panel's lines";
}

TEST_F(KivEndToEndTest, AtTheFirstStartTheCrewsConfirmationOfTheSettingsStartsTheDownload) {
    ASSERT_TRUE(clickToolsInstalled());
    // Automatic update off: nothing is downloaded until the crew confirms the settings.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
           "<RADAR_Visible>Yes</RADAR_Visible><SATELLITE_Visible>Yes</SATELLITE_Visible>"
           "<LIGHTNING_Visible>Yes</LIGHTNING_Visible><WIND_Visible>Yes</WIND_Visible></Display>"
           "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType>"
           "<Coverage>23-5,23-6,24-5,24-6,</Coverage>"
        << kWindsToTheNextForecastInterval << "</Internet></ZavaPlus>\n";
    const std::string user = "pilot1";
    const std::string password = randomPassword();

    const fs::path picture = home / "first-start.png";
    auto kiv = startWithAccount(user, password, weatherPicture(picture, 240));
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";

    // The crew's first start as the demo clicks it (warning, sign-in, settings), taking the offer of the
    // ground's navigation data.
    ASSERT_EQ(clickFirstStart(logs, user, password, {"--airac", "yes"}), 0) << readText(newestLog());
    // Nothing was downloaded before the crew confirmed the settings.
    const std::string started = readText(log()) + readText(logs / "Kiv-1.log") + readText(logs / "Kiv-2.log");
    const std::size_t confirmed = started.find("SETTINGS CONFIRM button pressed");
    ASSERT_NE(confirmed, std::string::npos);
    EXPECT_GT(started.find("DOWNLOAD initiated"), confirmed);
    // The offered navigation data was taken, or came by itself first: before the sign-in, when nothing is
    // offered, or after it, when the offer gives way to a notice or is dropped before its turn. Either way it is
    // put in use.
    const std::size_t inUse = started.find("Switched downloaded database for current");
    EXPECT_TRUE(logsContain(logs, "AIRAC Download confirmed.") ||
                logsContain(logs, "Navigation data offer replaced by a notice") ||
                logsContain(logs, "Navigation data offer dropped") || inUse < started.find("Sign-in accepted"))
        << started;
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Switched downloaded database for current"); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(logsContain(logs, "Failed to switch downloaded Airac database"));
    // Neither the password nor its hash reaches a log.
    EXPECT_FALSE(logsContain(logs, password));

    // The picture waits for the weather as long as a slow build may take to bring it.
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(logsContain(logs, "Weather reached the map"));
    expectIssueTimePanel(picture);
    // The downloaded lightning comes to be drawn on the map (below the menu bar, above the product menu) in its
    // colour of the colour file, "lightning" 594FFF. The picture may precede it: it waits for the first product.
    EXPECT_TRUE(kivtest::eventually(
        [] {
            return kivtest::screenPixelsOfColour(kivtest::ScreenRgb{0x59, 0x4F, 0xFF}, 3, 45, 720) > 500;
        },
        START_LIMIT, POLL))
        << readText(newestLog());

    // A click on the observation slider, well left of now on the bar along the bottom edge, chooses an
    // older observation time.
    const std::string before = lastObservationTime();
    ASSERT_TRUE(clickAt(kObservationSliderX, kObservationSliderY, input)) << readText(input);
    EXPECT_TRUE(observationTimeChangesFrom(before)) << readText(newestLog());

    // A drag on the flight-level selector (left of the map) picks another level, which reaches the program.
    // A busy machine may lose the drag: it is given again until its level shows, which a second drag leaves
    // as it is (any level but the first one will do).
    const int levelX = 59;
    const int levelY = 660;
    const auto dragLevel = [&] {
        return xdotool({"mousemove",
                        std::to_string(levelX),
                        std::to_string(levelY),
                        "mousedown",
                        "1",
                        "sleep",
                        "0.5",
                        "mousemove",
                        std::to_string(levelX),
                        std::to_string(levelY - 20),
                        "sleep",
                        "0.2",
                        "mousemove",
                        std::to_string(levelX),
                        std::to_string(levelY - 40),
                        "sleep",
                        "0.2",
                        "mouseup",
                        "1"},
                        input);
    };
    bool levelSet = false;
    for (int attempt = 0; attempt < 3 && !levelSet; ++attempt) {
        ASSERT_TRUE(dragLevel()) << readText(input);
        levelSet = kivtest::eventually([&] { return otherFlightLevelSet(logs, 360); }, START_LIMIT / 3, POLL);
    }
    EXPECT_TRUE(levelSet) << readText(newestLog());
    closeKiv(*kiv);

    // The ground answered the download: many replies (the tiles) to few requests.
    ground->signal(SIGTERM);
    ASSERT_EQ(ground->waitForExit(CLOSE_LIMIT), 0);
    ground.reset();
    std::smatch counts;
    const std::string summary = readText(home / "groundsim.log");
    ASSERT_TRUE(std::regex_search(summary, counts, std::regex(R"(groundsim: (\d+) requests, (\d+) replies)")))
        << summary;
    EXPECT_GT(std::stoi(counts[2].str()), std::stoi(counts[1].str()) + 10) << summary;
}

TEST_F(KivEndToEndTest, ASlowDownloadShowsItsProgressUnderTheMenuBar) {
    // With every reply late, the customization often arrives before the sign-in and the one asked for at the
    // sign-in comes back unchanged: the first start reaches the uplink settings all the same.
    // Every reply two seconds late: the download of the first start lasts for minutes.
    ASSERT_TRUE(replaceGround({"--delay", "2000"}, home / "groundsim.log"));
    auto kiv = startFirstStarted("pilot1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";

    // The status window under the menu bar (x 566-714, y 47-113): its dark grey, and its progress bar
    // (x 571-708 at y 80) filling in white from the left while the download goes on. A dialog of the
    // customization the ground sends may dim the screen meanwhile: the window stays visible, darker.
    EXPECT_TRUE(kivtest::eventually(
        [] { return greyAt(600, 50, 10, 40) && greyAt(568, 80, 10, 40) && greyAt(574, 80, 100, 255); }, START_LIMIT,
        POLL))
        << readText(newestLog());

    closeKiv(*kiv);
}

TEST_F(KivEndToEndTest, TheMenuReportsAnIssueWithTheAboutTextAndSwitchesTheTerrainOff) {
    // Terrain in colour, no weather shown over it.
    std::ofstream(home / "userdata" / "AppState.xml") << kColourTerrainHome;
    // The desktop's mail composer, replaced by one that records what it was given.
    const fs::path mail = home / "mail.args";
    const auto standIn = recordingStandIn(home / "bin", "xdg-email", mail);
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    auto kiv = startFirstStarted(user, password, {standIn});
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    using namespace firststart;

    // Open sea in the lower middle: blue in the terrain's colours, grey without terrain.
    const auto sea = [] { return kivtest::screenPixel(640, 620); };
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            const auto pixel = sea();
            return pixel && pixel->b > pixel->r + 15;
        },
        START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kOverlaysMenuX, kOverlaysMenuY, input));
    // The open group shows the terrain's check mark in blue.
    ASSERT_TRUE(kivtest::eventually(
        [] {
            const auto mark = kivtest::screenPixel(kTerrainCheckX, kTerrainCheckY);
            return mark && mark->b > 200 && mark->r < 100;
        },
        START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kTerrainCheckX, kTerrainCheckY, input));
    ASSERT_TRUE(clickAt(kOverlaysMenuX, kOverlaysMenuY, input));
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const auto pixel = sea();
            return pixel && std::abs(pixel->b - pixel->r) <= 4 && std::abs(pixel->g - pixel->r) <= 4;
        },
        START_LIMIT, POLL))
        << "the sea stays in colour after the terrain was switched off";

    // The open group shows its light "About" over the map, dark grey without terrain.
    ASSERT_TRUE(clickAt(kHelpMenuX, kHelpMenuY, input));
    ASSERT_TRUE(kivtest::eventually(
        [] {
            for (int x = kAboutItemX - 22; x <= kAboutItemX + 22; x += 2) {
                const auto pixel = kivtest::screenPixel(x, kAboutItemY);
                if (pixel && pixel->r > 150) {
                    return true;
                }
            }
            return false;
        },
        START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kAboutItemX, kAboutItemY, input));
    ASSERT_TRUE(kivtest::eventually(
        [] {
            const auto pixel = kivtest::screenPixel(kReportIssueX, kReportIssueY);
            return pixel && firststart::isMainButtonFill(pixel->r, pixel->g, pixel->b);
        },
        START_LIMIT, POLL))
        << "no Report Issue button of the about dialog";
    ASSERT_TRUE(clickAt(kReportIssueX, kReportIssueY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(mail) && !readText(mail).empty(); }, START_LIMIT, POLL))
        << readText(newestLog());
    const std::vector<std::string> arguments = recordedArguments(mail);
    // The draft: the signed-in crew's subject, and a body holding the about dialog's text whole.
    const auto field = [&](const std::string& option) {
        const auto it = std::find(arguments.begin(), arguments.end(), option);
        return it != arguments.end() && it + 1 != arguments.end() ? *(it + 1) : std::string();
    };
    EXPECT_EQ(field("--subject"), "Kiv feedback from user: " + user);
    EXPECT_TRUE(std::regex_search(
        field("--body"), std::regex("\n\nVersion: Kiv_V2\\.0\\.0\\.3\nAIRAC valid from: \\d{8}, cycle: \\d+\n\n")))
        << field("--body");

    closeKiv(*kiv);
}

TEST_F(KivEndToEndTest, AfterTheFirstStartTheMapShowsWeatherOverLandAndSeaWithAirportNames) {
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHome;
    const fs::path picture = home / "weather-map.png";
    auto kiv = startFirstStarted("crew1", randomPassword(), weatherPicture(picture, 240));
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(logsContain(home / "userdata", "Weather reached the map"));

    const Picture shown = Picture::load(picture);
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 800);
    // The map between the menu bar and the time bar.
    const int top = 45;
    const int bottom = 720;
    const int area = shown.width * (bottom - top);
    // Weather: radar in its green, yellow and red, or cloud tops in their greys.
    const int radar = shown.count(0, top, shown.width, bottom, [](const Rgb& p) {
        return (p.g > 200 && p.r < 60 && p.b < 60) || (p.r > 200 && p.g > 200 && p.b < 60) ||
               (p.r > 200 && p.g < 60 && p.b < 60);
    });
    const int cloud = shown.count(0, top, shown.width, bottom,
                                  [](const Rgb& p) { return p.r == p.g && p.g == p.b && p.r >= 60 && p.r <= 240; });
    // The simulator's weather drifts with the clock; some of it is always in this view.
    EXPECT_GT(radar, area / 200) << "radar pixels";
    EXPECT_GT(radar + cloud, area / 50) << "weather pixels";
    // Terrain: the Atlantic's blue and the continent's greens and browns where no weather covers them.
    const int sea = shown.count(0, top, shown.width, bottom, [](const Rgb& p) { return p.b > p.r + 40 && p.b > p.g; });
    const int land = shown.count(0, top, shown.width, bottom,
                                 [](const Rgb& p) { return p.g > p.b + 10 && p.g >= p.r && p.g < 200; });
    EXPECT_GT(sea, area / 50) << "sea pixels";
    EXPECT_GT(land, area / 20) << "land pixels";
    // The names of the Paris airports, light grey letters in a black outline above the weather and terrain.
    const auto grey = [](const Rgb& p) {
        return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12 && p.r > 140 && p.r < 235;
    };
    const int letters = shown.count(495, 335, 610, 380, grey);
    const int outline = shown.count(495, 335, 610, 380, [](const Rgb& p) { return p.r < 40 && p.g < 40 && p.b < 40; });
    EXPECT_GT(letters, 40) << "no airport name drawn around Paris";
    EXPECT_GT(outline, 150) << "no airport name drawn around Paris";
    if (HasFailure()) {
        // The screen kept at the failure is a later one; the counts were taken from this picture.
        const fs::path kept = fs::path(kivtest::binaryDir()) / "e2e-failures" /
                              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                               "-counted.png");
        std::error_code error;
        fs::copy_file(picture, kept, fs::copy_options::overwrite_existing, error);
        std::cout << "The picture counted: " << kept.string() << std::endl;
        fs::path keptLog = kept;
        keptLog.replace_extension(".log");
        fs::copy_file(newestLog(), keptLog, fs::copy_options::overwrite_existing, error);
    }

    closeKiv(*kiv);
}

/// The size xwininfo tells of a window (its arguments choose which), or none.
std::optional<std::pair<int, int>> windowSize(const std::vector<std::string>& which, const fs::path& output) {
    Program tool("/usr/bin/xwininfo", which, {}, output);
    if (!tool.started() || tool.waitForExit(CLOSE_LIMIT) != 0) {
        return std::nullopt;
    }
    std::smatch width;
    std::smatch height;
    const std::string text = readText(output);
    if (!std::regex_search(text, width, std::regex(R"(Width: (\d+))")) ||
        !std::regex_search(text, height, std::regex(R"(Height: (\d+))"))) {
        return std::nullopt;
    }
    return std::pair{std::stoi(width[1].str()), std::stoi(height[1].str())};
}

TEST_F(KivEndToEndTest, WithoutAStartSizeTheWindowCoversTheDisplayThatHasNoWindowManager) {
    if (access("/usr/bin/xwininfo", X_OK) != 0) {
        FAIL() << "/usr/bin/xwininfo is missing (scripts/install-deps installs it)";
    }
    // Framed, with no start size: the window is maximised, and nobody on the virtual display acts on that.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen></Display>"
           "<Internet><AutoUpdate>No</AutoUpdate></Internet></ZavaPlus>\n";
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    const auto screen = windowSize({"-root"}, home / "xwininfo-root.out");
    ASSERT_TRUE(screen.has_value()) << readText(home / "xwininfo-root.out");
    std::optional<std::pair<int, int>> window;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            window = windowSize({"-name", WINDOW_TITLE}, home / "xwininfo.out");
            return window == screen;
        },
        START_LIMIT, POLL))
        << "window " << (window ? window->first : 0) << " x " << (window ? window->second : 0) << ", screen "
        << screen->first << " x " << screen->second;

    closeKiv(*kiv);
}

}  // namespace

// ---- The agreement and the sign-in of a home that has never accepted the agreement ----

namespace {

constexpr kivtest::ScreenRgb kAgreementGrey{0x60, 0x60, 0x60};
constexpr kivtest::ScreenRgb kTextViewBackground{0x10, 0x10, 0x10};
constexpr kivtest::ScreenRgb kTextViewText{0xF7, 0xF7, 0xF7};

TEST_F(KivEndToEndTest, AFreshHomeAcceptsTheAgreementAndSignsInWithoutACustomizationNotice) {
    ASSERT_TRUE(clickToolsInstalled());
    fs::remove(home / "appdata" / "registry.json");
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    ASSERT_TRUE(addAccount(home / "userdata", user, password));
    const std::map<std::string, std::string> screen{{"ZAVA_SCREEN_RES", "1280x800"},
                                                    {"ZAVA_SCREEN_SIZE_MM", "339x212"}};
    auto kiv = startKiv(screen);
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    using namespace firststart;

    // The agreement covers the screen.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kAgreeX, kAgreeY); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_GT(kivtest::screenPixelsOfColour(kAgreementGrey, 3, 0, 800), 1280U * 800U / 2);

    // "License Agreement" shows the agreement's text in the platform's text view between the insets.
    const auto textViewShown = [] {
        return kivtest::screenPixelsOfColour(kTextViewBackground, 4, 200, 700) > 100000 &&
               kivtest::screenPixelsOfColour(kTextViewText, 3, 200, 700) > 100;
    };
    ASSERT_TRUE(clickAt(kLicenseLinkX, kLicenseLinkY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually(textViewShown, START_LIMIT, POLL)) << readText(newestLog());
    EXPECT_TRUE(mainButtonAt(kTextAgreeX, kTextAgreeY));

    ASSERT_TRUE(clickAt(kBackX, kBackY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kAgreeX, kAgreeY); }, START_LIMIT, POLL));
    EXPECT_FALSE(textViewShown());
    ASSERT_TRUE(clickAt(kAgreeX, kAgreeY, input));

    // Then the warning and the sign-in.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL));
    const auto signIn = [&](const std::string& secret) {
        return typeSignIn(user, secret, input);
    };

    // A wrong password is refused with the controller's notice, and nobody is signed in. The notice's second
    // line widens the pop-up stack centred under the menu bar: its dark background reaches left of where the
    // stack of "Request sent" ends (x 509), and it carries the red alert sign.
    const auto refusalShown = [] {
        return kivtest::screenPixelsOfColourIn(kivtest::ScreenRgb{16, 16, 16}, 3, 488, 45, 506, 250) > 200 &&
               kivtest::screenPixelsOfColourIn(kivtest::ScreenRgb{230, 40, 40}, 12, 440, 45, 840, 250) > 60;
    };
    EXPECT_FALSE(refusalShown());
    ASSERT_TRUE(signIn(randomPassword()));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Sign-in refused"); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually(refusalShown, START_LIMIT, POLL));
    EXPECT_FALSE(logsContain(logs, "Sign-in accepted"));
    EXPECT_FALSE(mainButtonAt(kSignInX, kSignInY));

    // The menu's "Sign In" opens the dialog again for the right password.
    // On a slow build both clicks can fall in one frame, before the group's list exists: the item is
    // clicked once its list (dark under the caption) is drawn.
    const auto helpListShown = [] {
        return kivtest::screenPixelsOfColourIn(kivtest::ScreenRgb{16, 16, 16}, 3, kSignInItemX - 30, kSignInItemY - 8,
                                               kSignInItemX + 30, kSignInItemY + 8) > 300;
    };
    EXPECT_FALSE(helpListShown());
    ASSERT_TRUE(clickAt(kHelpMenuX, kHelpMenuY, input));
    ASSERT_TRUE(kivtest::eventually(helpListShown, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kSignInItemX, kSignInItemY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(signIn(password));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Sign-in accepted"); }, START_LIMIT, POLL))
        << readText(newestLog());

    // The settings dialog follows; the offer of navigation data may come first and is declined.
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            if (mainButtonAt(kConfirmX, kConfirmY)) {
                return true;
            }
            answerAiracDialog(input);
            return false;
        },
        START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(logsContain(logs, "CustomizationUpdatedDialog shown."));
    EXPECT_FALSE(logsContain(logs, password));

    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(home / "kiv.out") << readText(log());
    EXPECT_FALSE(logsContain(logs, password));

    // The acceptance was kept: the second start opens on the warning.
    kiv = startKiv(screen);
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(log());
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(mainButtonAt(kAgreeX, kAgreeY));
    EXPECT_LT(kivtest::screenPixelsOfColour(kAgreementGrey, 3, 0, 800), 1280U * 800U / 10);
    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(home / "kiv.out") << readText(log());
}

TEST_F(KivEndToEndTest, AtAFreshHomeNoOfferNorNoticeIsMadeOfTheNavigationDataTheProgramFetchesItself) {
    ASSERT_TRUE(clickToolsInstalled());
    // The ground service holds its answers until the offer made at the sign-in is held: the customization, and
    // with it the cycle the program fetches by itself, then come after the offer was made.
    ground->signal(SIGSTOP);
    struct Thaw {
        const Program& ground;
        ~Thaw() { ground.signal(SIGCONT); }
    } thaw{*ground};

    const std::string user = "pilot1";
    const std::string password = randomPassword();
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    using namespace firststart;

    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL));
    ASSERT_TRUE(typeSignIn(user, password, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Sign-in accepted"); }, START_LIMIT, POLL))
        << readText(newestLog());

    // The offer of the database a fresh home lacks waits for the customization the sign-in awaits.
    ASSERT_TRUE(kivtest::eventually(
        [&] { return logsContain(logs, "Navigation data offer held until the customization is in"); }, START_LIMIT,
        POLL))
        << readText(newestLog());
    ground->signal(SIGCONT);

    // The customization is applied and the program fetches the cycle itself: the offer is dropped unseen, the
    // data is put in use, and the first start's settings follow with no offer and no notice of it.
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Switched downloaded database for current"); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kConfirmX, kConfirmY); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(mainButtonAt(kAiracYesX, kAiracYesY));
    EXPECT_FALSE(airacNoticeShown());
    EXPECT_TRUE(logsContain(logs, "Navigation data offer dropped"));
    EXPECT_FALSE(logsContain(logs, "Navigation data offer replaced by a notice"));
    EXPECT_FALSE(logsContain(logs, "AIRAC Download confirmed."));

    closeKiv(*kiv);
}

}  // namespace

// ---- A damaged navigation database ----
namespace {

/// A navigation database whose schema page a failing disk overwrote after the file header: SQLite opens
/// it and then finds it malformed.
bool writeDamagedDatabase(const fs::path& path, const fs::path& output) {
    Program shell("/usr/bin/sqlite3", {path.string(), "CREATE TABLE validity (airac_cycle INTEGER);"}, {}, output);
    if (!shell.started() || shell.waitForExit(CLOSE_LIMIT) != 0) {
        return false;
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    const std::string garbage(4096 - 100, '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    return static_cast<bool>(file);
}

TEST_F(KivEndToEndTest, ADamagedNavigationDatabaseIsToldSetAsideReplacedByADownloadAndKivQuitsCleanly) {
    ASSERT_TRUE(clickToolsInstalled());
    const fs::path database = home / "userdata" / "data.sqlite3";
    ASSERT_TRUE(writeDamagedDatabase(database, home / "sqlite3.out")) << readText(home / "sqlite3.out");
    const std::string damaged = readText(database);
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";

    // The damaged file is kept beside the new one, as it was found.
    std::vector<fs::path> setAside;
    for (const auto& entry : fs::directory_iterator(home / "userdata")) {
        if (entry.path().filename().string().rfind("data.sqlite3.damaged-", 0) == 0) {
            setAside.push_back(entry.path());
        }
    }
    ASSERT_EQ(setAside.size(), 1U) << readText(log());
    EXPECT_EQ(readText(setAside.front()), damaged);
    EXPECT_TRUE(logsContain(logs, "(SQLITE_CORRUPT)"));

    // At sign-in the crew is told, and the offer of the current cycle that mends it is taken.
    ASSERT_EQ(clickFirstStart(logs, user, password, {"--airac", "yes"}), 0) << readText(newestLog());
    EXPECT_TRUE(logsContain(logs, "Navigation data cannot be read: the crew is told")) << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Switched downloaded database for current"); },
                                    START_LIMIT, POLL))
        << readText(newestLog());

    closeKiv(*kiv);
    EXPECT_FALSE(logsContain(logs, "Failed to join AiracDataDownloader thread"));
    EXPECT_FALSE(logsContain(logs, "Application terminated by exception"));
    EXPECT_EQ(readText(setAside.front()), damaged);
}

}  // namespace

// ---- A navigation database that cannot be opened ----
namespace {

/// Bright pixels (a result row or "No results") on the first row under the search box.
int firstSearchRowTextPixels() {
    return pixelsIn(700, firststart::kFirstResultY - 6, 1000, firststart::kFirstResultY + 6,
                    [](const kivtest::ScreenRgb& p) { return std::max({p.r, p.g, p.b}) > 150; });
}

TEST_F(KivEndToEndTest, ANavigationDatabaseThatCannotBeOpenedNeverEndsKivAndTheCrewIsToldWhereItIs) {
    ASSERT_TRUE(clickToolsInstalled());
    // A folder where the file should be: SQLite cannot open it, and no download can take its place.
    const fs::path database = home / "userdata" / "data.sqlite3";
    fs::remove(database);
    ASSERT_TRUE(fs::create_directory(database));
    // Favourite airports saved at an earlier run, each looked up at sign-in and drawn on every frame.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
           "<FavAirports>EDDF;EGLL;</FavAirports></Display>"
           "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";

    // No download can take the folder's place: at sign-in the crew is told so, with where it is, and nothing is
    // offered that could not land.
    ASSERT_EQ(clickFirstStart(logs, user, password, {"--airac", "yes"}), 0) << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            return logsContain(logs, "A new navigation database cannot be put in place (the navigation database " +
                                         database.string() + " is a folder): the crew is told");
        },
        START_LIMIT, POLL))
        << readText(newestLog());

    // The airport search finds nothing, and Kiv goes on.
    const fs::path input = home / "xdotool.out";
    ASSERT_TRUE(clickAt(firststart::kSearchButtonX, firststart::kSearchButtonY, input)) << readText(input);
    ASSERT_TRUE(typeText("EDDF", input)) << readText(input);
    EXPECT_TRUE(kivtest::eventually([] { return firstSearchRowTextPixels() > 20; }, START_LIMIT, POLL))
        << "no row under the search box\n"
        << readText(newestLog());

    closeKiv(*kiv);
    EXPECT_FALSE(logsContain(logs, "Application terminated by exception"));
    EXPECT_FALSE(logsContain(logs, "WndProcMain caught exception"));
    EXPECT_TRUE(fs::is_directory(database)) << "the user's folder stays where it was";
}

}  // namespace
