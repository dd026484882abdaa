#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/x11/XCloseRequest.h"
#include "tests/support/x11/XScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::seconds START_LIMIT{90};
constexpr std::chrono::seconds CLOSE_LIMIT{20};
/// The title Kiv gives its window.
constexpr const char* WINDOW_TITLE = "Aurivel";

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

/// A program of the build with extra environment, its output into a file; killed if a test leaves it running.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment, const fs::path& output) {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (environment.count(text.substr(0, text.find('='))) == 0) {
                env.push_back(text);
            }
        }
        for (const auto& [name, value] : environment) {
            env.push_back(name + "=" + value);
        }
        std::vector<std::string> args{path};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            mPid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (mPid != 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return mPid != 0; }
    void signal(int number) const { kill(mPid, number); }
    /// The exit status, or -1 when it has not ended within the limit.
    int waitForExit(std::chrono::milliseconds limit) {
        int status = 0;
        if (!kivtest::eventually([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, limit)) {
            return -1;
        }
        mPid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t mPid = 0;
};

/// Kiv as a person starts it, against the test broker and groundsim, on a home
/// seeded as the demo seeds it, on the X display the test runs on (ctest runs it
/// under xvfb-run).
class KivEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* host = std::getenv("KIV_TEST_AMQP_HOST");
        const char* port = std::getenv("KIV_TEST_AMQP_PORT");
        if (std::getenv("DISPLAY") == nullptr || host == nullptr || port == nullptr) {
            GTEST_SKIP() << "needs an X display and the test broker";
        }
        const std::string groundsim = kivtest::binaryDir() + "/tools/groundsim/groundsim";
        const std::vector<std::string> broker{"--host", host, "--port", port, "--routing-key",
                                              "kiv.e2e." + std::to_string(::getpid())};
        for (const char* folder : {"userdata", "appdata", "cache"}) {
            fs::create_directories(home / folder);
        }
        std::vector<std::string> print = broker;
        print.push_back("--print-client-config");
        Program config(groundsim, print, {}, home / "userdata" / "zuz__com__AmqpComAdapter.json");
        ASSERT_EQ(config.waitForExit(START_LIMIT), 0);
        std::ofstream(home / "appdata" / "registry.json") << R"({"SOFTWARE/Zava/Version": "Kiv_V2.0.0.3"})";
        // A crew's settings: weather shown on the map, tiles around the start over the Gulf of Guinea.
        std::ofstream(home / "userdata" / "AppState.xml")
            << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
               "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
               "<RADAR_Visible>Yes</RADAR_Visible><SATELLITE_Visible>Yes</SATELLITE_Visible>"
               "<LIGHTNING_Visible>Yes</LIGHTNING_Visible><WIND_Visible>Yes</WIND_Visible></Display>"
               "<Internet><AutoUpdate>Yes</AutoUpdate><ConnectionType>Broadband</ConnectionType>"
               "<Coverage>23-5,23-6,24-5,24-6,</Coverage></Internet></ZavaPlus>\n";

        std::vector<std::string> serve = broker;
        serve.push_back("--airac");
        ground = std::make_unique<Program>(groundsim, serve, std::map<std::string, std::string>{{"KIV_GROUNDSIM_PASSWORD", "guest"}},
                                           home / "groundsim.log");
        ASSERT_TRUE(ground->started());
        ASSERT_TRUE(kivtest::eventually(
            [&] { return readText(home / "groundsim.log").find("groundsim: answering") != std::string::npos; },
            START_LIMIT))
            << readText(home / "groundsim.log");
    }

    void TearDown() override {
        if (ground) {
            ground->signal(SIGTERM);
            EXPECT_EQ(ground->waitForExit(CLOSE_LIMIT), 0) << readText(home / "groundsim.log");
        }
    }

    std::unique_ptr<Program> startKiv(std::map<std::string, std::string> extra = {}) {
        fs::remove(log());
        std::map<std::string, std::string> environment{
                                             {"KIV_RESOURCES_DIR", kivtest::binaryDir()},
                                             {"KIV_USER_DATA_DIR", (home / "userdata").string()},
                                             {"KIV_APP_DATA_DIR", (home / "appdata").string()},
                                             {"KIV_CACHE_DIR", (home / "cache").string()},
                                             {"KIV_NO_MESSAGE_BOX", "1"},
                                             {"LP_NUM_THREADS", "0"},
#if defined(__SANITIZE_ADDRESS__)
                                             // As in the GL tests: cached shaders crash the leak check's tracer.
                                             {"MESA_SHADER_CACHE_DISABLE", "true"},
#endif
                                         };
        environment.merge(extra);
        return std::make_unique<Program>(kivtest::binaryDir() + "/Kiv", std::vector<std::string>{}, environment,
                                         home / "kiv.out");
    }

    fs::path log() const { return home / "userdata" / "Kiv-0.log"; }

    bool mainLoopStarted() const {
        return kivtest::eventually(
            [&] { return readText(log()).find("Main app loop started") != std::string::npos; }, START_LIMIT);
    }

    /// The log written last: the start log, or after the first drawn frame one of the
    /// rotating files it names.
    fs::path newestLog() const {
        fs::path newest = log();
        for (const char* name : {"Kiv-1.log", "Kiv-2.log"}) {
            const fs::path candidate = home / "userdata" / name;
            std::error_code error;
            if (fs::exists(candidate, error) && fs::last_write_time(candidate) >= fs::last_write_time(newest)) {
                newest = candidate;
            }
        }
        return newest;
    }

    /// The closing sequence ran to its end with every thread joined.
    void expectCleanEnd() const {
        const std::vector<std::string> lines = linesOf(readText(newestLog()));
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Main thread ended."), std::string::npos) << lines.back();
        for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
            for (const std::string& line : linesOf(readText(home / "userdata" / name))) {
                EXPECT_EQ(line.find("Thread still running at exit"), std::string::npos) << line;
            }
        }
    }

    kivtest::TempDir home;
    std::unique_ptr<Program> ground;
};

TEST_F(KivEndToEndTest, ACloseRequestOfTheWindowEndsKivCleanly) {
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
    expectCleanEnd();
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

TEST_F(KivEndToEndTest, TheFirstScreenShowsTheMapUnderTheMenuBarAndClosesCleanly) {
    // No weather product shown: a shown product without data covers its requested tiles with the black of
    // missing data, and this case looks at the terrain, in colour (the menu's terrain mark; monochrome
    // terrain is the default).
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
           "<MonoTerrain>No</MonoTerrain></Display>"
           "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";
    const fs::path picture = home / "first-screen.png";
    auto kiv = startKiv({{"KIV_SCREENSHOT", picture.string()},
                         {"KIV_SCREENSHOT_WHEN", "map"},
                         {"ZAVA_SCREEN_RES", "1280x800"},
                         {"ZAVA_SCREEN_SIZE_MM", "339x212"}});
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, START_LIMIT))
        << readText(home / "kiv.out") << readText(log());

    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(picture.c_str(), &width, &height, &channels, 3),
                                                          stbi_image_free);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 800);
    const auto at = [&](int x, int y) {
        const stbi_uc* pixel = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
        return Rgb{pixel[0], pixel[1], pixel[2]};
    };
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

    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
    expectCleanEnd();
}

/// Whether any of Kiv's logs holds the text.
bool logsContain(const fs::path& folder, const std::string& text) {
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        if (readText(folder / name).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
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
    EXPECT_FALSE(logsContain(logs, "Weather reached the map"));
    expectCleanEnd();
}

TEST_F(KivEndToEndTest, ATerminationEndsKivCleanly) {
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    kiv->signal(SIGTERM);
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
    expectCleanEnd();
}

/// The program's exit status after it read the text on its standard input; -1 when it could not run or
/// did not end within the limit.
int runWithInput(const std::string& path, const std::vector<std::string>& arguments, const std::string& input) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -1;
    }
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[0]);
    if (spawned != 0) {
        close(channel[1]);
        return -1;
    }
    const bool written = write(channel[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(channel[1]);
    int status = 0;
    if (!kivtest::eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, START_LIMIT)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return written && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A password made for this run only.
std::string randomPassword() {
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string password;
    for (int i = 0; i < 20; ++i) {
        password += kLetters[pick(source)];
    }
    return password;
}

/// The fill of a main button (the blue of "OK", "Sign In", "Confirm") is on the screen there.
bool mainButtonAt(int x, int y) {
    const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(x, y);
    return pixel && pixel->b > 200 && pixel->g > 130 && pixel->r < 120;
}

constexpr const char* XDOTOOL = "/usr/bin/xdotool";

/// Synthetic pointer and key input on the test's X display, as a person gives it.
bool xdotool(const std::vector<std::string>& arguments, const fs::path& output) {
    Program tool(XDOTOOL, arguments, {}, output);
    return tool.started() && tool.waitForExit(CLOSE_LIMIT) == 0;
}

bool clickAt(int x, int y, const fs::path& output) {
    return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}, output);
}

/// A point on the observation slider's bar, about 80 minutes before now, on the 1280x800 screen.
constexpr int kObservationSliderX = 300;
constexpr int kObservationSliderY = 788;

bool typeText(const std::string& text, const fs::path& output) {
    return xdotool({"type", "--delay", "20", text}, output);
}

TEST_F(KivEndToEndTest, AtTheFirstStartTheCrewsConfirmationOfTheSettingsStartsTheDownload) {
    if (access(XDOTOOL, X_OK) != 0) {
        FAIL() << XDOTOOL << " is missing (scripts/install-deps installs it)";
    }
    // Automatic update off: nothing is downloaded until the crew confirms the settings.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
           "<RADAR_Visible>Yes</RADAR_Visible><SATELLITE_Visible>Yes</SATELLITE_Visible>"
           "<LIGHTNING_Visible>Yes</LIGHTNING_Visible><WIND_Visible>Yes</WIND_Visible></Display>"
           "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType>"
           "<Coverage>23-5,23-6,24-5,24-6,</Coverage></Internet></ZavaPlus>\n";
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    ASSERT_EQ(runWithInput(kivtest::binaryDir() + "/tools/account/accountgen",
                           {"--user", user, "--out", (home / "userdata" / "account.json").string()}, password + "\n"),
              0);

    const fs::path picture = home / "first-start.png";
    auto kiv = startKiv({{"KIV_SCREENSHOT", picture.string()},
                         {"KIV_SCREENSHOT_WHEN", "weather"},
                         {"KIV_SCREENSHOT_LIMIT", "60"},
                         {"ZAVA_SCREEN_RES", "1280x800"},
                         {"ZAVA_SCREEN_SIZE_MM", "339x212"}});
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    using namespace firststart;

    // The start-up warning comes first; its OK lets the sign-in dialog follow.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT))
        << "no start-up warning at " << kWarningOkX << "," << kWarningOkY;
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT));
    ASSERT_TRUE(clickAt(kUserIdX, kUserIdY, input));
    ASSERT_TRUE(typeText(user, input));
    ASSERT_TRUE(clickAt(kPasswordX, kPasswordY, input));
    ASSERT_TRUE(typeText(password, input));
    ASSERT_TRUE(clickAt(kSignInX, kSignInY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Sign-in accepted"); }, START_LIMIT))
        << readText(newestLog());

    // The signed-in crew's customization brings the settings dialog. A notice of the customization received
    // before the sign-in, or the offer of new navigation data, may stand in front of it: the crew closes the
    // one and declines the other.
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            if (mainButtonAt(kConfirmX, kConfirmY)) {
                return true;
            }
            if (mainButtonAt(kNoticeOkX, kNoticeOkY)) {
                clickAt(kNoticeOkX, kNoticeOkY, input);
            } else if (mainButtonAt(kAiracYesX, kAiracYesY)) {
                clickAt(kAiracNoX, kAiracNoY, input);
            }
            return false;
        },
        START_LIMIT))
        << readText(newestLog());
    EXPECT_FALSE(logsContain(logs, "DOWNLOAD initiated"));
    ASSERT_TRUE(clickAt(kConfirmX, kConfirmY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "DOWNLOAD initiated"); }, START_LIMIT))
        << readText(newestLog());
    EXPECT_TRUE(logsContain(logs, "SETTINGS CONFIRM button pressed"));
    // Neither the password nor its hash reaches a log.
    EXPECT_FALSE(logsContain(logs, password));

    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, START_LIMIT)) << readText(newestLog());
    EXPECT_TRUE(logsContain(logs, "Weather reached the map"));
    // The downloaded lightning comes to be drawn on the map (below the menu bar, above the product menu) in its
    // colour of the colour file, "lightning" 594FFF. The picture may precede it: it waits for the first product.
    EXPECT_TRUE(kivtest::eventually(
        [] { return kivtest::screenPixelsOfColour(kivtest::ScreenRgb{0x59, 0x4F, 0xFF}, 3, 45, 720) > 500; },
        START_LIMIT))
        << readText(newestLog());

    // A click on the observation slider, well left of now on the bar along the bottom edge, chooses an
    // older observation time.
    const auto lastObservationTime = [&] {
        static const std::regex line(R"(Set observation time to: (\d\d:\d\d))");
        const std::string text = readText(newestLog());
        std::string last;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
            last = (*it)[1].str();
        }
        return last;
    };
    const std::string before = lastObservationTime();
    ASSERT_TRUE(clickAt(kObservationSliderX, kObservationSliderY, input)) << readText(input);
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::string chosen = lastObservationTime();
            return !chosen.empty() && chosen != before;
        },
        START_LIMIT))
        << readText(newestLog());

    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
    expectCleanEnd();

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

// ---- The agreement and the sign-in of a home that has never accepted the agreement ----

constexpr kivtest::ScreenRgb kAgreementGrey{0x60, 0x60, 0x60};
constexpr kivtest::ScreenRgb kTextViewBackground{0x10, 0x10, 0x10};
constexpr kivtest::ScreenRgb kTextViewText{0xF7, 0xF7, 0xF7};

TEST_F(KivEndToEndTest, AFreshHomeAcceptsTheAgreementAndSignsInWithoutACustomizationNotice) {
    if (access(XDOTOOL, X_OK) != 0) {
        FAIL() << XDOTOOL << " is missing (scripts/install-deps installs it)";
    }
    fs::remove(home / "appdata" / "registry.json");
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    ASSERT_EQ(runWithInput(kivtest::binaryDir() + "/tools/account/accountgen",
                           {"--user", user, "--out", (home / "userdata" / "account.json").string()}, password + "\n"),
              0);
    const std::map<std::string, std::string> screen{{"ZAVA_SCREEN_RES", "1280x800"},
                                                    {"ZAVA_SCREEN_SIZE_MM", "339x212"}};
    auto kiv = startKiv(screen);
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    using namespace firststart;

    // The agreement covers the screen.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kAgreeX, kAgreeY); }, START_LIMIT))
        << readText(newestLog());
    EXPECT_GT(kivtest::screenPixelsOfColour(kAgreementGrey, 3, 0, 800), 1280U * 800U / 2);

    // "License Agreement" shows the agreement's text in the platform's text view between the insets.
    const auto textViewShown = [] {
        return kivtest::screenPixelsOfColour(kTextViewBackground, 4, 200, 700) > 100000 &&
               kivtest::screenPixelsOfColour(kTextViewText, 3, 200, 700) > 100;
    };
    ASSERT_TRUE(clickAt(kLicenseLinkX, kLicenseLinkY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually(textViewShown, START_LIMIT)) << readText(newestLog());
    EXPECT_TRUE(mainButtonAt(kTextAgreeX, kTextAgreeY));

    ASSERT_TRUE(clickAt(kBackX, kBackY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kAgreeX, kAgreeY); }, START_LIMIT));
    EXPECT_FALSE(textViewShown());
    ASSERT_TRUE(clickAt(kAgreeX, kAgreeY, input));

    // Then the warning and the sign-in.
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT))
        << readText(newestLog());
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT));
    ASSERT_TRUE(clickAt(kUserIdX, kUserIdY, input));
    ASSERT_TRUE(typeText(user, input));
    ASSERT_TRUE(clickAt(kPasswordX, kPasswordY, input));
    ASSERT_TRUE(typeText(password, input));
    ASSERT_TRUE(clickAt(kSignInX, kSignInY, input));
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Sign-in accepted"); }, START_LIMIT))
        << readText(newestLog());

    // The settings dialog follows; the offer of navigation data may come first and is declined.
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            if (mainButtonAt(kConfirmX, kConfirmY)) {
                return true;
            }
            if (mainButtonAt(kAiracYesX, kAiracYesY)) {
                clickAt(kAiracNoX, kAiracNoY, input);
            }
            return false;
        },
        START_LIMIT))
        << readText(newestLog());
    EXPECT_FALSE(logsContain(logs, "CustomizationUpdatedDialog shown."));
    EXPECT_FALSE(logsContain(logs, password));

    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
    EXPECT_FALSE(logsContain(logs, password));

    // The acceptance was kept: the second start opens on the warning.
    kiv = startKiv(screen);
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(log());
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT))
        << readText(newestLog());
    EXPECT_FALSE(mainButtonAt(kAgreeX, kAgreeY));
    EXPECT_LT(kivtest::screenPixelsOfColour(kAgreementGrey, 3, 0, 800), 1280U * 800U / 10);
    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0) << readText(log());
}

}  // namespace
