/*
 * Runs Kiv as a separate process against a groundsim process and the test broker, with its data in
 * folders under home. SetUp writes the settings and starts the ground; the start methods build on
 * one another, from the bare process to a signed-in crew; closeKiv ends Kiv and checks its logs,
 * and TearDown ends the ground. Both programs are handled from outside: by signals, a close
 * request and clicks, and by polling their output, their logs and the screen until a limit passes.
 */
#include "tests/support/e2e/KivEndToEndTest.h"

#include "tests/support/Eventually.h"
#include "tests/support/TestPaths.h"
#include "tests/support/e2e/CrewHome.h"
#include "tests/support/e2e/DialogWaits.h"
#include "tests/support/e2e/E2eText.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/ScreenInput.h"
#include "tests/support/e2e/ScreenLooks.h"
#include "tests/support/x11/XCloseRequest.h"
#include "tools/firststart/FirstStartLayout.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <system_error>

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace kivtest::e2e {

void KivEndToEndTest::SetUp() {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    // Skipping leaves SetUp here, so ground stays null, which TearDown allows for. The host and
    // port are needed later too: groundsimWith makes strings of them without checking again.
    if (std::getenv("DISPLAY") == nullptr || host == nullptr || port == nullptr) {
        GTEST_SKIP() << "needs an X display and the test broker";
    }
    // An output stream does not create missing folders, so these have to exist before the files
    // below are written.
    for (const char* folder : {"userdata", "appdata", "cache"}) {
        fs::create_directories(home / folder);
    }
    // A reply queue of this case's own. Left to Kiv, the name is the machine's and its first free instance slot:
    // the next case's Kiv would take the queue of one that just ended, and with it the frames the ended one's
    // ground still sends (cases beside each other share the broker).
    const auto config =
        groundsimWith({"--print-client-config", "--client-queue", "kiv.e2e." + std::to_string(::getpid()) + ".client"},
                      home / "userdata" / "zuz__com__AmqpComAdapter.json");
    // The settings file is this groundsim's own output, so it is complete only once the process
    // has ended.
    ASSERT_EQ(config->waitForExit(START_LIMIT), 0);
    std::ofstream(home / "appdata" / "registry.json") << R"({"SOFTWARE/Zava/Version": "Kiv_V2.0.0.3"})";
    // A crew's settings: weather shown on the map, tiles around the start over the Gulf of Guinea.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
           "<RADAR_Visible>Yes</RADAR_Visible><SATELLITE_Visible>Yes</SATELLITE_Visible>"
           "<LIGHTNING_Visible>Yes</LIGHTNING_Visible><WIND_Visible>Yes</WIND_Visible></Display>"
           "<Internet><AutoUpdate>Yes</AutoUpdate><ConnectionType>Broadband</ConnectionType>"
           "<Coverage>23-5,23-6,24-5,24-6,</Coverage>"
        << kWindsToTheNextForecastInterval << "</Internet></ZavaPlus>\n";

    // Kept in a member because TearDown and replaceGround print this output when the ground does
    // not end cleanly.
    groundOutput = home / "groundsim.log";
    // Storms over the start's tiles, with lightning, whatever the time of day the test runs at.
    ground = groundsimWith({"--airac", "--weather-epoch", "1797081290"}, groundOutput);
    ASSERT_TRUE(ground->started());
    // Waiting here means that a case starts its Kiv only when the ground is ready to answer it.
    ASSERT_TRUE(groundAnswers(groundOutput)) << readText(groundOutput);
}

void KivEndToEndTest::TearDown() {
    if (ground) {
        // A process held by SIGSTOP keeps SIGTERM pending until it is continued, so it takes both
        // signals to end one; a running process is not disturbed by the second.
        ground->signal(SIGTERM);
        // A case that held it still and failed before letting it go.
        ground->signal(SIGCONT);
        // A sanitizer build's groundsim takes longer than a client's close to end after a busy run.
        EXPECT_EQ(ground->waitForExit(START_LIMIT), 0) << readText(groundOutput);
    }
}

std::unique_ptr<Program> KivEndToEndTest::startKiv(std::map<std::string, std::string> extra) {
    // mainLoopStarted looks for its line in this file: one left by an earlier Kiv of the same case
    // would pass for the new one's start.
    fs::remove(log());
    std::map<std::string, std::string> environment {
        {"KIV_RESOURCES_DIR", kivtest::binaryDir()}, {"KIV_USER_DATA_DIR", (home / "userdata").string()},
            {"KIV_APP_DATA_DIR", (home / "appdata").string()}, {"KIV_CACHE_DIR", (home / "cache").string()},
            {"KIV_NO_MESSAGE_BOX", "1"}, {"LP_NUM_THREADS", "0"},
#if defined(__SANITIZE_ADDRESS__)
            // Kiv makes its few shaders afresh, about a second a start: loaded from Mesa's
            // disk cache they once crashed the leak check's tracer at its exit.
            {"MESA_SHADER_CACHE_DISABLE", "true"},
#endif
    };
    // Assigned by index, so the caller's values replace the defaults above; a case can, for
    // example, give another KIV_CACHE_DIR.
    for (auto& [name, value] : extra) {
        environment[name] = std::move(value);
    }
    return std::make_unique<Program>(kivtest::binaryDir() + "/Kiv", std::vector<std::string>{}, environment,
                                     home / "kiv.out");
}

std::unique_ptr<Program> KivEndToEndTest::startWithAccount(const std::string& user, const std::string& password,
                                                           std::map<std::string, std::string> extra) {
    // Failures are added with ADD_FAILURE because the ASSERT macros return void and cannot be used
    // in a function that returns a pointer. The case goes on after a null result, so it has to
    // check for it.
    if (!addAccount(home / "userdata", user, password)) {
        ADD_FAILURE() << "the account of " << user << " was not written";
        return nullptr;
    }
    // emplace leaves a value that the caller already gave. The resolution equals the window size
    // written in SetUp, and with the size in millimetres it comes to about 96 pixels per inch:
    // 1280 / 339 * 25.4 = 95.9.
    extra.emplace("ZAVA_SCREEN_RES", "1280x800");
    extra.emplace("ZAVA_SCREEN_SIZE_MM", "339x212");
    auto kiv = startKiv(std::move(extra));
    if (!kiv->started()) {
        ADD_FAILURE() << "Kiv did not start";
        return nullptr;
    }
    // A started process is not enough: the logged main loop is the sign that Kiv got through its
    // initialisation.
    if (!mainLoopStarted()) {
        ADD_FAILURE() << "Kiv's main loop did not start\n" << readText(home / "kiv.out") << readText(log());
        return nullptr;
    }
    return kiv;
}

std::unique_ptr<Program> KivEndToEndTest::startFirstStarted(const std::string& user, const std::string& password,
                                                            std::map<std::string, std::string> extra,
                                                            const std::vector<std::string>& options) {
    auto kiv = startWithAccount(user, password, std::move(extra));
    // A null from startWithAccount has already been reported and is passed on without a second
    // failure. The folder is given because firststart follows the dialogs by Kiv's logs.
    if (kiv && clickFirstStart(home / "userdata", user, password, options) != 0) {
        ADD_FAILURE() << "the first start was not clicked through\n" << readText(newestLog());
        return nullptr;
    }
    return kiv;
}

std::unique_ptr<Program> KivEndToEndTest::startSignedInDispatcher(const std::string& user, const std::string& password,
                                                                  std::map<std::string, std::string> extra) {
    auto kiv = startWithAccount(user, password, std::move(extra));
    if (!kiv) {
        return nullptr;
    }
    using namespace firststart;
    const fs::path input = home / "xdotool.out";
    // The warning comes before the sign-in dialog, and each button has to be drawn before it is
    // clicked. Success means that the input was given; whether the sign-in was accepted is left
    // for the case to find out.
    if (!(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL) &&
          clickAt(kWarningOkX, kWarningOkY, input) &&
          kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL) &&
          typeSignIn(user, password, input))) {
        ADD_FAILURE() << "the dispatcher's sign-in was not given\n" << readText(newestLog());
        return nullptr;
    }
    return kiv;
}

void KivEndToEndTest::closeKiv(Program& kiv) {
    // A failed ASSERT leaves only this method: the case that called it runs on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
    EXPECT_EQ(kiv.waitForExit(CLOSE_LIMIT), 0) << readText(home / "kiv.out") << readText(newestLog());
    // Only after the exit is the log complete, with the line that ends it.
    expectCleanEnd();
}

::testing::AssertionResult KivEndToEndTest::replaceGround(const std::vector<std::string>& options,
                                                          const fs::path& output) {
    // The old ground has to end before the new one starts, as both are given the same routing key,
    // made from this process's id.
    if (ground) {
        ground->signal(SIGTERM);
        ground->signal(SIGCONT);
        // A sanitizer build's groundsim may still be sending a download's tiles.
        if (ground->waitForExit(START_LIMIT) != 0) {
            return ::testing::AssertionFailure() << "groundsim did not end cleanly\n" << readText(groundOutput);
        }
        ground.reset();
    }
    // An earlier ground may have written to the same file, and its "answering" line would make
    // groundAnswers return at once.
    fs::remove(output);
    groundOutput = output;
    ground = groundsimWith(options, output);
    if (!groundAnswers(output)) {
        return ::testing::AssertionFailure() << "groundsim does not answer\n" << readText(output);
    }
    return ::testing::AssertionSuccess();
}

fs::path KivEndToEndTest::log() const {
    return home / "userdata" / "Kiv-0.log";
}

bool KivEndToEndTest::mainLoopStarted() const {
    return kivtest::eventually([&] { return readText(log()).find("Main app loop started") != std::string::npos; },
                               START_LIMIT, POLL);
}

fs::path KivEndToEndTest::newestLog() const {
    fs::path newest = log();
    for (const char* name : {"Kiv-1.log", "Kiv-2.log"}) {
        const fs::path candidate = home / "userdata" / name;
        std::error_code error;
        // A log that does not exist is passed over. With equal write times the higher number wins,
        // since the comparison includes equality.
        if (fs::exists(candidate, error) && fs::last_write_time(candidate) >= fs::last_write_time(newest)) {
            newest = candidate;
        }
    }
    return newest;
}

std::string KivEndToEndTest::lastObservationTime() const {
    // Compiled once and kept, as observationTimeChangesFrom calls this method on every look.
    static const std::regex line(R"(Set observation time to: (\d\d:\d\d))");
    const std::string text = readText(newestLog());
    std::string last;
    // Each match replaces the one before, so the last in the file stays: after lines with 12:00
    // and 12:30 the result is 12:30. It is empty when the newest log holds no such line.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        last = (*it)[1].str();
    }
    return last;
}

bool KivEndToEndTest::observationTimeChangesFrom(const std::string& before) const {
    return kivtest::eventually(
        [&] {
            const std::string chosen = lastObservationTime();
            // An empty time is not a change: the newest log may have just been begun and not hold
            // the line yet. If before is empty, the first time logged counts.
            return !chosen.empty() && chosen != before;
        },
        START_LIMIT, POLL);
}

void KivEndToEndTest::expectCleanEnd() const {
    const std::vector<std::string> lines = linesOf(readText(newestLog()));
    // Has to be an ASSERT, as back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Main thread ended."), std::string::npos) << lines.back();
    // The closing line belongs in the newest log alone, but a thread may have been reported in any
    // of them. Logs that do not exist read as empty and add no lines.
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        for (const std::string& line : linesOf(readText(home / "userdata" / name))) {
            EXPECT_EQ(line.find("Thread still running at exit"), std::string::npos) << line;
        }
    }
}

std::unique_ptr<Program> groundsimWith(const std::vector<std::string>& options, const fs::path& output) {
    // The process id in the routing key keeps apart cases that run in separate processes on one
    // broker. Both variables must be set, which SetUp has checked by the time a case runs.
    std::vector<std::string> arguments{"--host",        std::getenv("KIV_TEST_AMQP_HOST"),
                                       "--port",        std::getenv("KIV_TEST_AMQP_PORT"),
                                       "--routing-key", "kiv.e2e." + std::to_string(::getpid())};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return std::make_unique<Program>(kivtest::binaryDir() + "/tools/groundsim/groundsim", arguments,
                                     std::map<std::string, std::string>{{"KIV_GROUNDSIM_PASSWORD", "guest"}}, output);
}

// The result has the type of the start methods' extra, so it can be passed to them as it is.
std::map<std::string, std::string> weatherPicture(const fs::path& picture, int limitSeconds) {
    return {{"KIV_SCREENSHOT", picture.string()},
            {"KIV_SCREENSHOT_WHEN", "weather"},
            {"KIV_SCREENSHOT_LIMIT", std::to_string(limitSeconds)}};
}

// False once START_LIMIT has passed, also when the ground ended without printing the line; the
// callers then show its output.
bool groundAnswers(const fs::path& output) {
    return kivtest::eventually([&] { return readText(output).find("groundsim: answering") != std::string::npos; },
                               START_LIMIT, POLL);
}

}  // namespace kivtest::e2e
