// End-to-end cases of faults between Kiv and the ground service: a weather reply lost on the way, and downloads and
// uplinks cut by the broker's crash or orderly stop or by the ground service's outage, asked again once it is back.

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
#include <rapidjson/document.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

// ---- A weather reply lost on the way ----

/// The status window under the menu bar (x 560-720) shows a one-line message: its dark grey and light letters
/// in the line's rows (y 47-70), and no progress bar under them (its white edges at y 75 and 85).
bool statusMessageShown() {
    constexpr kivtest::ScreenRgb kStatusGrey{32, 32, 32};
    constexpr kivtest::ScreenRgb kWhite{255, 255, 255};
    return kivtest::screenPixelsOfColourIn(kStatusGrey, 2, 560, 47, 720, 52) > 400 &&
           kivtest::screenPixelsOfColourIn(kWhite, 55, 560, 47, 720, 71) > 20 &&
           kivtest::screenPixelsOfColourIn(kWhite, 55, 560, 73, 720, 88) < 40;
}

TEST_F(KivEndToEndTest, AWeatherReplyLostOnTheWayIsReportedAndKivGoesOnAndClosesCleanly) {
    // The ground loses its fourth reply. The ones before it answer the customization requests of the start and
    // of the sign-in (two, or three when the connection asks again while the first is on its way), so the
    // fourth is always one of the first download's: its frames stay missing until the request expires.
    // Half a minute for the ground service in place of two: the request with the lost reply expires as it
    // would, a minute and a half sooner, and no stall of a loaded machine between two replies comes near it.
    constexpr int kExpirationSeconds = 30;
    ASSERT_TRUE(replaceGround({"--drop", "4"}, home / "groundsim.log"));
    auto kiv = startFirstStarted("pilot1", randomPassword(),
                                 {{"KIV_REQUEST_EXPIRATION", std::to_string(kExpirationSeconds)}});
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    ASSERT_TRUE(logsContain(logs, "DOWNLOAD initiated"));

    // The download's progress first; the error takes its place once the request expires (half a minute
    // after its last reply) and stays.
    ASSERT_TRUE(kivtest::eventually(
        [] {
            return kivtest::screenPixelsOfColourIn(kivtest::ScreenRgb{255, 255, 255}, 55, 560, 73, 720, 88) >= 40;
        },
        START_LIMIT, POLL))
        << "no progress bar under the menu bar";
    EXPECT_TRUE(kivtest::eventually(statusMessageShown, FIRST_START_LIMIT, POLL)) << readText(newestLog());

    // Kiv goes on: a click on the observation slider still chooses another observation time.
    const std::string before = lastObservationTime();
    const fs::path input = home / "xdotool.out";
    ASSERT_TRUE(clickAt(kObservationSliderX, kObservationSliderY, input)) << readText(input);
    EXPECT_TRUE(observationTimeChangesFrom(before)) << readText(newestLog());

    closeKiv(*kiv);
}

// ---- The ground service down as Kiv starts, the broker up ----

/// Every request of that type number that a ground's output lists.
std::size_t groundRequestCount(const fs::path& groundOutput, int type) {
    const std::string prefix = "groundsim: request " + std::to_string(type) + " ";
    const std::vector<std::string> lines = linesOf(readText(groundOutput));
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&prefix](const std::string& line) {
        return line.rfind(prefix, 0) == 0;
    }));
}

/// An alert pop-up (its red circle) in the stack under the menu bar. In the case below no other alert is due: the
/// broker is up, and the crew is signed in.
bool alertPopUpShown() {
    constexpr kivtest::ScreenRgb kAlertRed{230, 40, 40};
    return kivtest::screenPixelsOfColourIn(kAlertRed, 40, 300, 47, 980, 160) > 100;
}

constexpr const char* kStartRefusedLine = "EfbClient:Features - refused, no ground service took it";
constexpr const char* kStartRefusedAgainLine = "EfbClient:Features - refused again";
constexpr const char* kStartNoticeLine =
    "Ground service not answering: the crew is told: The weather settings are asked again until it answers.";

TEST_F(KivEndToEndTest, WithTheGroundServiceDownAtTheStartTheCrewIsToldThroughTheWaitAndOneSettingsRequestReachesIt) {
    using namespace firststart;
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    const fs::path logs = home / "userdata";
    const fs::path input = home / "xdotool.out";
    // Down before Kiv starts: the settings request of the connection is refused at once, before the screen listens.
    ground->signal(SIGTERM);
    ASSERT_EQ(ground->waitForExit(START_LIMIT), 0) << readText(groundOutput);
    ground.reset();
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, kStartRefusedLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL));
    ASSERT_TRUE(typeSignIn(user, password, input));

    // Within seconds of the sign-in, and past the few seconds an alert stays by itself: three more tries.
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, kStartNoticeLine) && alertPopUpShown(); },
                                    std::chrono::seconds(30), POLL))
        << "the crew is not told that the ground service is not answering\n"
        << readText(newestLog());
    const std::size_t triesBefore = logCount(logs, kStartRefusedAgainLine);
    ASSERT_TRUE(kivtest::eventually([&] { return logCount(logs, kStartRefusedAgainLine) >= triesBefore + 3; },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(alertPopUpShown()) << "the notice went before the ground service answered";
    // The sign-in's own ask joined the one that waits: one chain of tries, one notice.
    EXPECT_EQ(logCount(logs, kStartRefusedLine), 1u)
        << logLinesWith(logs, {"Features", "Connection", "Customization", "connect", "Sign-in"});

    ASSERT_TRUE(replaceGround({"--airac", "--weather-epoch", "1797081290"}, home / "groundsim-after.log"));
    EXPECT_TRUE(eventuallyPastAiracOffer([] { return mainButtonAt(kConfirmX, kConfirmY); }, input, FIRST_START_LIMIT))
        << "no weather settings after the ground service came back\n"
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually([] { return !alertPopUpShown(); }, START_LIMIT, POLL))
        << "the notice stays after the ground service answered";
    EXPECT_EQ(groundRequestCount(home / "groundsim-after.log", 15), 1u) << readText(home / "groundsim-after.log");
    closeKiv(*kiv);
}

}  // namespace

// ---- A weather download cut by the broker's crash or orderly stop ----

namespace {

/// Kiv and the ground on a RabbitMQ node of the case's own (scripts/broker-fault), so that the case can kill,
/// stop and restart it while the shared test broker stays up for the others.
class KivBrokerFaultTest : public KivEndToEndTest {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || std::getenv("KIV_TEST_AMQP_HOST") == nullptr) {
            GTEST_SKIP() << "needs an X display and the test broker";
        }
        // The script removes the node should this process die before the case does.
        node["KIV_BROKER_OWNER"] = std::to_string(::getpid());
        ASSERT_TRUE(fault("start")) << readText(home / "broker-start.out");
        for (const char* name : {"KIV_TEST_AMQP_HOST", "KIV_TEST_AMQP_PORT"}) {
            if (const char* value = std::getenv(name)) {
                shared[name] = value;
            }
            ::setenv(name, node[name].c_str(), 1);
        }
        KivEndToEndTest::SetUp();
    }

    void TearDown() override {
        KivEndToEndTest::TearDown();
        if (node.count("KIV_BROKER_DIR") != 0) {
            EXPECT_TRUE(fault("remove")) << readText(home / "broker-remove.out");
        }
        for (const auto& [name, value] : shared) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

    /// One step of the script on the node; what it prints names the node for the next steps.
    bool fault(const std::string& step) {
        const fs::path output = home / ("broker-" + step + ".out");
        Program script("/bin/bash", {kivtest::sourceDir() + "/scripts/broker-fault", step}, node, output);
        if (!script.started() || script.waitForExit(std::chrono::seconds(240)) != 0) {
            return false;
        }
        for (const std::string& line : linesOf(readText(output))) {
            const auto equals = line.find('=');
            if (line.rfind("KIV_", 0) == 0 && equals != std::string::npos) {
                node[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        return true;
    }

    /// Ends the ground, whose connection may be gone already, also one held still.
    void stopGround() {
        ground->signal(SIGTERM);
        ground->signal(SIGCONT);
        ASSERT_NE(ground->waitForExit(START_LIMIT), -1);
        ground.reset();
    }

    /// A ground answering each reply after the delay (milliseconds; 0 for none), over the weather the fixture's
    /// ground gives.
    void startGround(int delay, const fs::path& output) {
        std::vector<std::string> options{"--weather-epoch", "1797081290"};
        if (delay > 0) {
            options.insert(options.end(), {"--delay", std::to_string(delay)});
        }
        ASSERT_TRUE(replaceGround(options, output));
    }

    /// Kiv signed in after its first start, with the picture of the first weather on the map as it is taken.
    std::unique_ptr<Program> startSignedIn(const fs::path& picture, std::map<std::string, std::string> extra = {}) {
        std::map<std::string, std::string> environment = weatherPicture(picture, 540);
        environment.merge(extra);
        return startFirstStarted("pilot1", randomPassword(), std::move(environment));
    }

    /// A first download cut by the fault ("kill" or "stop") right after its request reached the ground, which is
    /// held still until the fault is done and then answers on at one reply per half second through the outage and
    /// after it.
    void cutRightAfterTheRequest(const std::string& kind);

    /// The crew signs in while the broker is down, with or without a customization stored at the start; the
    /// broker comes back first, and the ground service only once Kiv's settings request has been refused twice.
    void signInWhileTheBrokerIsDownAndTheGroundComesBackLast(bool customizationStored);

    std::map<std::string, std::string> node;
    std::map<std::string, std::string> shared;
};

/// A program held still (SIGSTOP) from its construction until release, or until the case ends however it ends.
class HeldStill {
public:
    explicit HeldStill(const Program& program) : mProgram(program) { mProgram.signal(SIGSTOP); }
    ~HeldStill() { release(); }
    HeldStill(const HeldStill&) = delete;
    HeldStill& operator=(const HeldStill&) = delete;

    void release() const { mProgram.signal(SIGCONT); }

private:
    const Program& mProgram;
};

std::string jsonText(const rapidjson::Value& value) {
    if (value.IsString()) {
        return value.GetString();
    }
    return value.IsInt64() ? std::to_string(value.GetInt64()) : std::string();
}

/// The frames of each weather request a ground's output lists, in order, with their whole windows:
/// "product|issue|from|to".
std::vector<std::multiset<std::string>> weatherRequestWindows(const fs::path& groundOutput) {
    static const std::string kPrefix = "groundsim: request 6 ";
    std::vector<std::multiset<std::string>> requests;
    for (const std::string& line : linesOf(readText(groundOutput))) {
        if (line.rfind(kPrefix, 0) != 0) {
            continue;
        }
        rapidjson::Document request;
        request.Parse(line.c_str() + kPrefix.size());
        std::multiset<std::string> frames;
        if (request.IsObject() && request.HasMember("Weather") && request["Weather"].HasMember("Products")) {
            for (const auto& product : request["Weather"]["Products"].GetArray()) {
                for (const auto& issue : product["Issues"].GetArray()) {
                    for (const auto& frame : issue["Frames"].GetArray()) {
                        frames.insert(jsonText(product["Type"]) + "|" + jsonText(issue["Time"]) + "|" +
                                      jsonText(frame["Validity"]["From"]) + "|" + jsonText(frame["Validity"]["To"]));
                    }
                }
            }
        }
        requests.push_back(std::move(frames));
    }
    return requests;
}

/// A time as the requests write it ("20261218T102920"), moved on by `seconds`.
std::string movedOnTime(const std::string& time, std::int64_t seconds) {
    std::tm parts{};
    std::istringstream(time) >> std::get_time(&parts, "%Y%m%dT%H%M%S");
    return utcText(std::chrono::system_clock::from_time_t(timegm(&parts) + seconds), "%Y%m%dT%H%M%S");
}

/// The frames, windows or issues ("product|issue|from|to", or the first parts of it) of a request asked
/// `seconds` later: a gridded product's moments move on whole, a text product's window only reaches further.
template <typename Frames>
Frames movedOn(const Frames& frames, std::int64_t seconds) {
    static const std::set<std::string> kTextProducts{"DATISTi", "Metarsi", "PIREPS", "Sigmetsi", "Tafsi"};
    Frames moved;
    for (const std::string& frame : frames) {
        std::stringstream fields(frame);
        std::string product;
        std::getline(fields, product, '|');
        const bool text = kTextProducts.count(product) != 0;
        std::string movedFrame = product;
        std::size_t field = 1;
        for (std::string time; std::getline(fields, time, '|'); ++field) {
            movedFrame += "|" + (text && field < 3 ? time : movedOnTime(time, seconds));
        }
        moved.insert(movedFrame);
    }
    return moved;
}

/// How far each asking again in the log moved the frames of the request it asks again on from when that was
/// first made: the client asks for the frames of the moment it asks.
std::vector<std::int64_t> askedAgainMoves(const std::string& log) {
    static const std::regex kAskedAgain(
        "asking again for [0-9]+ of [0-9]+ frames[^\n]*?(, moved on (-?[0-9]+) s to now)?\n");
    std::vector<std::int64_t> moves;
    for (std::sregex_iterator line(log.begin(), log.end(), kAskedAgain), end; line != end; ++line) {
        moves.push_back((moves.empty() ? 0 : moves.back()) + ((*line)[2].matched ? std::stoll((*line)[2].str()) : 0));
    }
    return moves;
}

/// The frames (product, issue, start of validity) of each weather request a ground's output lists, in order. The
/// end of validity is left out: the store names what it misses of a text product up to its own horizon.
std::vector<std::set<std::string>> weatherRequestFrames(const fs::path& groundOutput) {
    std::vector<std::set<std::string>> requests;
    for (const auto& windows : weatherRequestWindows(groundOutput)) {
        std::set<std::string> frames;
        for (const std::string& window : windows) {
            frames.insert(window.substr(0, window.rfind('|')));
        }
        requests.push_back(std::move(frames));
    }
    return requests;
}

/// The product issues (product, issue) of the frames.
std::set<std::string> issuesOf(const std::set<std::string>& frames) {
    std::set<std::string> issues;
    for (const std::string& frame : frames) {
        issues.insert(frame.substr(0, frame.rfind('|')));
    }
    return issues;
}

constexpr const char* kInterruptedLine = "Weather download ended without all its data: Weather download interrupted";

TEST_F(KivBrokerFaultTest, ADownloadCutByTheBrokersCrashIsReportedAndAskedAgainOnceItIsBack) {
    // The broker dies after the request reached the ground, before any reply: the ground holds each reply back
    // for seconds, and is held still from the moment its request is seen until it is stopped, so that however
    // long the kill takes no reply goes out before it.
    stopGround();
    startGround(2500, home / "groundsim.log");
    const fs::path picture = home / "weather-map.png";
    auto kiv = startSignedIn(picture);
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(
        kivtest::eventually([&] { return !weatherRequestFrames(home / "groundsim.log").empty(); }, START_LIMIT, POLL))
        << readText(newestLog());
    ground->signal(SIGSTOP);
    ASSERT_TRUE(fault("kill")) << readText(home / "broker-kill.out");

    EXPECT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kInterruptedLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually(statusMessageShown, START_LIMIT, POLL)) << "the notice is not on the screen";
    EXPECT_FALSE(fs::exists(picture)) << "weather on the map without a reply";

    stopGround();
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");
    startGround(0, home / "groundsim-after.log");
    EXPECT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(logsContain(home / "userdata", "Weather reached the map"));
    // Asked again as it was, moved on to when it is asked: nothing of it had come.
    const auto before = weatherRequestFrames(home / "groundsim.log");
    const auto after = weatherRequestFrames(home / "groundsim-after.log");
    ASSERT_FALSE(after.empty()) << readText(home / "groundsim-after.log");
    const std::vector<std::int64_t> moves = askedAgainMoves(readText(newestLog()));
    ASSERT_FALSE(moves.empty()) << readText(newestLog());
    EXPECT_EQ(after.front(), movedOn(before.front(), moves.front()));
    closeKiv(*kiv);
}

TEST_F(KivBrokerFaultTest, ADownloadCutByTheBrokersOrderlyStopAsksAgainOnlyForWhatHadNotCome) {
    stopGround();
    startGround(600, home / "groundsim.log");
    const fs::path picture = home / "weather-map.png";
    auto kiv = startSignedIn(picture);
    ASSERT_TRUE(kiv);
    // Some replies in: the progress bar under the menu bar (x 571-708 at y 80) begins to fill in white.
    ASSERT_TRUE(
        kivtest::eventually([] { return greyAt(574, 80, 100, 255) && greyAt(700, 80, 10, 40); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(fault("stop")) << readText(home / "broker-stop.out");

    EXPECT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kInterruptedLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually(statusMessageShown, START_LIMIT, POLL)) << "the notice is not on the screen";

    stopGround();
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");
    startGround(0, home / "groundsim-after.log");
    ASSERT_TRUE(kivtest::eventually([&] { return !weatherRequestFrames(home / "groundsim-after.log").empty(); },
                                    FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    // By product issue: the store asks for a text product's reports from the end of those it holds on. Asked again
    // for the moment it is asked.
    const std::vector<std::int64_t> moves = askedAgainMoves(readText(newestLog()));
    ASSERT_FALSE(moves.empty()) << readText(newestLog());
    const std::set<std::string> first =
        movedOn(issuesOf(weatherRequestFrames(home / "groundsim.log").front()), moves.front());
    const std::set<std::string> again = issuesOf(weatherRequestFrames(home / "groundsim-after.log").front());
    // Only issues of the cut request, and none of those that had come whole before the cut.
    EXPECT_FALSE(again.empty());
    EXPECT_LT(again.size(), first.size());
    std::vector<std::string> notAskedBefore;
    std::set_difference(again.begin(), again.end(), first.begin(), first.end(), std::back_inserter(notAskedBefore));
    EXPECT_TRUE(notAskedBefore.empty()) << ::testing::PrintToString(notAskedBefore) << "\nfirst asked "
                                        << ::testing::PrintToString(first);
    EXPECT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    closeKiv(*kiv);
}

/// How often the text occurs in the log.
std::size_t timesIn(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

constexpr const char* kNotAnsweringLine = "Weather download ended without all its data: Ground service not answering";
constexpr const char* kFirstRefusalLine = "RequestWeatherData - refused, no ground service took it";
constexpr const char* kRefusedAgainLine = "RequestWeatherData - refused again";

/// The frames that start after they end, or windows that end after `now` (a time as the requests write them):
/// no text product has reports from the future. Gridded products are asked for moments, forecasts among them.
std::vector<std::string> insaneWindows(const std::multiset<std::string>& frames, const std::string& now) {
    std::vector<std::string> insane;
    for (const std::string& frame : frames) {
        const auto to = frame.rfind('|');
        const auto from = frame.rfind('|', to - 1);
        const std::string start = frame.substr(from + 1, to - from - 1);
        const std::string end = frame.substr(to + 1);
        if (start > end || (start < end && end > now)) {
            insane.push_back(frame);
        }
    }
    return insane;
}

void KivBrokerFaultTest::cutRightAfterTheRequest(const std::string& kind) {
    // The client logs each reply it takes.
    std::string levels = readText(fs::path(kivtest::sourceDir()) / "configurations" / "LoggerLevels.json");
    const std::string efbc = "\"EFBC\": \"INFO\"";
    ASSERT_NE(levels.find(efbc), std::string::npos);
    levels.replace(levels.find(efbc), efbc.size(), "\"EFBC\": \"DEBG\"");
    std::ofstream(home / "userdata" / "LoggerLevels.json") << levels;
    stopGround();
    startGround(500, home / "groundsim.log");
    const fs::path picture = home / "weather-map.png";
    auto kiv = startSignedIn(picture);
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(
        kivtest::eventually([&] { return !weatherRequestWindows(home / "groundsim.log").empty(); }, START_LIMIT, POLL))
        << readText(newestLog());
    {
        // However long the fault takes on a loaded machine, no more of the download goes out before it: the
        // request is cut, not over before its cut comes.
        const HeldStill heldStill(*ground);
        ASSERT_TRUE(fault(kind)) << readText(home / ("broker-" + kind + ".out"));
    }
    EXPECT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kInterruptedLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");

    // Asked again once the ground's late replies pause, or all of it came.
    const auto settled = [&] {
        const std::string log = readText(newestLog());
        return log.find("EfbClient:RequestWeatherData - asking again for") != std::string::npos ||
               log.find("all of a cut request arrived") != std::string::npos;
    };
    ASSERT_TRUE(kivtest::eventually(settled, FIRST_START_LIMIT, POLL)) << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    // What was asked again is in.
    const auto askedAgainIn = [&] {
        const std::string log = readText(newestLog());
        const auto again = log.rfind("EfbClient:RequestWeatherData - asking again for");
        return again == std::string::npos || log.find("Wx data download 100 %", again) != std::string::npos;
    };
    EXPECT_TRUE(kivtest::eventually(askedAgainIn, FIRST_START_LIMIT, POLL)) << readText(newestLog());
    const auto requests = weatherRequestWindows(home / "groundsim.log");
    ASSERT_FALSE(requests.empty());
    const std::multiset<std::string>& first = requests.front();
    const std::string log = readText(newestLog());
    const std::size_t askedAgain = timesIn(log, "EfbClient:RequestWeatherData - asking again for");
    // The text products whose replies came before the first request was asked again, before the cut or late.
    static const std::string kTextReply = "EfbClient:ProcessWeatherData - a reply of ";
    std::set<std::string> textCame;
    for (const std::string& line : linesOf(log.substr(0, log.find("EfbClient:RequestWeatherData - asking again for")))) {
        const auto at = line.find(kTextReply);
        if (at == std::string::npos) {
            continue;
        }
        std::stringstream names(line.substr(at + kTextReply.size()));
        for (std::string name; std::getline(names >> std::ws, name, ',');) {
            textCame.insert(name);
        }
    }
    const std::vector<std::int64_t> movedBy = askedAgainMoves(log);
    // Each frame asked again as it was first asked, moved on to when it is asked, and no text product whose reply
    // came: the store holds nothing of a window with no report in its tile, and asked again it would come twice.
    for (std::size_t i = 1; i < requests.size() && i <= askedAgain && i <= movedBy.size(); ++i) {
        const std::multiset<std::string> firstMovedOn = movedOn(first, movedBy[i - 1]);
        std::vector<std::string> changed;
        std::set_difference(requests[i].begin(), requests[i].end(), firstMovedOn.begin(), firstMovedOn.end(),
                            std::back_inserter(changed));
        EXPECT_TRUE(changed.empty()) << "asked again with windows of its own: " << ::testing::PrintToString(changed)
                                     << "\nfirst asked, moved on " << movedBy[i - 1] << " s: "
                                     << ::testing::PrintToString(firstMovedOn);
        for (const std::string& window : requests[i]) {
            EXPECT_EQ(textCame.count(window.substr(0, window.find('|'))), 0u)
                << window << " asked again, though its reply came";
        }
    }
    // No window starts after its end or reaches into the future: what is stored from them is sound for the
    // next update, which asks from their ends.
    const std::string now = utcText(std::chrono::system_clock::now(), "%Y%m%dT%H%M%S");
    for (const auto& request : requests) {
        EXPECT_TRUE(insaneWindows(request, now).empty()) << ::testing::PrintToString(insaneWindows(request, now));
    }
    // Frames received: those first asked for, each once. Those in flight at the cut are lost with it and asked
    // again.
    const std::size_t received = timesIn(log, "EfbClient:ProcessWeatherData.");
    std::cout << "frames asked " << first.size() << ", asked again " << askedAgain << " time(s), received " << received
              << "; text replies before the asking again: " << ::testing::PrintToString(textCame) << std::endl;
    EXPECT_LE(received, first.size());
    // Every product of the request is stored, but the SIGMETs: the ground warns of no FIR whose centre lies in
    // these tiles, and an empty file stores nothing.
    const fs::path stored = home / "cache" / "ZavaServer" / "INETActiveData";
    for (const std::string& product : issuesOf(weatherRequestFrames(home / "groundsim.log").front())) {
        const std::string type = product.substr(0, product.find('|'));
        if (type == "Sigmetsi") {
            continue;
        }
        EXPECT_TRUE(fs::is_directory(stored / type) && !fs::is_empty(stored / type))
            << type << " not stored; stored: " << [&] {
                   std::string names;
                   for (const auto& entry : fs::directory_iterator(stored)) {
                       names += entry.path().filename().string() + " ";
                   }
                   return names;
               }();
    }
    closeKiv(*kiv);
}

TEST_F(KivBrokerFaultTest, ADownloadCutByTheBrokersCrashRightAfterItsRequestIsAskedAgainAsItWasAndNothingTwice) {
    cutRightAfterTheRequest("kill");
}

TEST_F(KivBrokerFaultTest, ADownloadCutByTheBrokersStopRightAfterItsRequestIsAskedAgainAsItWasAndNothingTwice) {
    cutRightAfterTheRequest("stop");
}

constexpr const char* kNothingWaitsLine = "RefreshWxDownloadProgress - no weather request pending or waiting";

/// "Uplink Wx" in the menu bar, its "Uplink Now" and the "Yes" of the question that follows, on the 1280x800 screen.
constexpr int kUplinkMenuX = 148, kUplinkMenuY = 22;
constexpr int kUplinkNowX = 156, kUplinkNowY = 73;
constexpr int kUplinkYesX = 705, kUplinkYesY = 414;

/// The crew's Uplink Now through the menu and the question that follows, each click given once the screen shows
/// its target; true once Kiv has taken it. The question's "Yes" lies where an offer of navigation data has its own:
/// nothing is taken for such an offer here.
bool uplinkNow(const fs::path& logs, const fs::path& output) {
    const auto yesShown = [] { return mainButtonAt(kUplinkYesX, kUplinkYesY); };
    // The open group's dark fill above the item's text.
    const auto groupOpen = [] { return greyAt(kUplinkNowX, kUplinkNowY - 13, 10, 24); };
    return chooseMenuItem(nothingComes, kUplinkMenuX, kUplinkMenuY, groupOpen, kUplinkNowX, kUplinkNowY, yesShown,
                          output) &&
           clickOncePast(nothingComes, kUplinkYesX, kUplinkYesY, yesShown,
                         [&] { return logsContain(logs, "UPLINK CONFIRM pressed"); }, output);
}

TEST_F(KivBrokerFaultTest, WithTheGroundServiceDownUplinkNowIsToldAndItsWeatherComesUnaskedOnceTheServiceIsBack) {
    // Automatic update off, as the program has it by default: only the refused request itself can bring it.
    std::string settings = readText(home / "userdata" / "AppState.xml");
    const std::string autoUpdate = "<AutoUpdate>Yes";
    settings.replace(settings.find(autoUpdate), autoUpdate.size(), "<AutoUpdate>No");
    std::ofstream(home / "userdata" / "AppState.xml") << settings;
    const fs::path picture = home / "weather-map.png";
    auto kiv = startSignedIn(picture);
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    const std::size_t firstRequests = weatherRequestFrames(home / "groundsim.log").size();
    ASSERT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kNothingWaitsLine); }, START_LIMIT, POLL));
    // The broker runs, no ground service consumes: the crew's uplink is returned unrouted.
    stopGround();
    const std::size_t downloadsOver = logCount(home / "userdata", kNothingWaitsLine);
    ASSERT_TRUE(uplinkNow(home / "userdata", home / "xdotool.out")) << readText(newestLog());

    EXPECT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kNotAnsweringLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually(statusMessageShown, START_LIMIT, POLL)) << "the notice is not on the screen";
    ASSERT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kRefusedAgainLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_EQ(logCount(home / "userdata", kNothingWaitsLine), downloadsOver) << "over while it waited";

    startGround(0, home / "groundsim-after.log");
    ASSERT_TRUE(kivtest::eventually([&] { return !weatherRequestFrames(home / "groundsim-after.log").empty(); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually([&] { return logCount(home / "userdata", kNothingWaitsLine) > downloadsOver; },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(logsContain(home / "userdata", "Uplink timeout"));
    EXPECT_FALSE(logsContain(home / "userdata", "RequestWeatherData - no ground service took it"));
    EXPECT_GT(firstRequests, 0u);
    closeKiv(*kiv);
}

TEST_F(KivBrokerFaultTest, AnOutageLongerThanTheRequestExpirationIsAskedAgainUntilTheGroundServiceIsBackAfterKiv) {
    // Half a minute, where the ground service has two minutes over AMQP: the outage outlasts it within the case,
    // and no stall of a loaded machine between the request and the kill comes near it.
    constexpr int kExpirationSeconds = 30;
    stopGround();
    startGround(2500, home / "groundsim.log");
    const fs::path picture = home / "weather-map.png";
    auto kiv = startSignedIn(picture, {{"KIV_REQUEST_EXPIRATION", std::to_string(kExpirationSeconds)}});
    ASSERT_TRUE(kiv);
    ASSERT_TRUE(
        kivtest::eventually([&] { return !weatherRequestFrames(home / "groundsim.log").empty(); }, START_LIMIT, POLL))
        << readText(newestLog());
    // The kill is to cut the request on its way: Kiv is held still from the moment its request is seen at the
    // ground until the broker is gone, so that it cannot end the request meanwhile, and its log shows the
    // request not yet ended.
    HeldStill held(*kiv);
    ASSERT_FALSE(logsContain(home / "userdata", "Weather download ended")) << readText(newestLog());
    ASSERT_TRUE(fault("kill")) << readText(home / "broker-kill.out");
    const auto cut = std::chrono::steady_clock::now();
    held.release();
    ASSERT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kInterruptedLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    stopGround();
    // The outage is the fault itself: it lasts past the expiration before the broker is back.
    ASSERT_TRUE(kivtest::eventually(
        [&] { return std::chrono::steady_clock::now() - cut > std::chrono::seconds(kExpirationSeconds + 1); },
        START_LIMIT, POLL));
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");

    // Kiv is back before the ground service: what it asks again is refused, then refused again 5 s later.
    ASSERT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kFirstRefusalLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(
        kivtest::eventually([&] { return logsContain(home / "userdata", kRefusedAgainLine); }, START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_FALSE(fs::exists(picture));
    startGround(0, home / "groundsim-after.log");
    EXPECT_TRUE(kivtest::eventually([&] { return fs::exists(picture); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());
    const auto before = weatherRequestFrames(home / "groundsim.log");
    const auto after = weatherRequestFrames(home / "groundsim-after.log");
    ASSERT_FALSE(after.empty()) << readText(home / "groundsim-after.log");
    // The cut request, asked for the moment it is asked: its frames moved on as far as the log says.
    std::vector<std::int64_t> moves = askedAgainMoves(readText(newestLog()));
    moves.insert(moves.begin(), 0);
    const std::set<std::string> again = issuesOf(after.front());
    EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                            [&](std::int64_t seconds) {
                                const std::set<std::string> first = movedOn(issuesOf(before.front()), seconds);
                                return std::includes(first.begin(), first.end(), again.begin(), again.end());
                            }))
        << "the cut request, asked again: " << ::testing::PrintToString(again) << "\nfirst asked: "
        << ::testing::PrintToString(issuesOf(before.front())) << "\nmoved on (s): " << ::testing::PrintToString(moves);
    closeKiv(*kiv);
}

TEST_F(KivBrokerFaultTest, ACrewWhoSignsInWhileTheConnectionIsDownGetsTheWeatherSettingsOnceItIsBack) {
    using namespace firststart;
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    const fs::path input = home / "xdotool.out";
    // The customization asked at the connection is answered before the sign-in, as at every start.
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(home / "userdata", "EfbClient:ProcessFeaturesData."); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL));
    ASSERT_TRUE(fault("stop")) << readText(home / "broker-stop.out");
    ASSERT_TRUE(kivtest::eventually(
        [&] { return logsContain(home / "userdata", "connection with broker server LOST"); }, START_LIMIT, POLL))
        << readText(newestLog());

    // The sign-in's own request finds no connection.
    ASSERT_TRUE(typeSignIn(user, password, input));
    ASSERT_TRUE(kivtest::eventually(
        [&] {
            return logsContain(home / "userdata", "Sending of Features request failed because of missing connection.");
        },
        START_LIMIT, POLL))
        << readText(newestLog());

    // Kiv is held still until the ground consumes again: back first, its request would be returned unrouted, a
    // failure of another kind than the one this case is about.
    HeldStill held(*kiv);
    stopGround();
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");
    startGround(0, home / "groundsim-after.log");
    held.release();
    EXPECT_TRUE(eventuallyPastAiracOffer([] { return mainButtonAt(kConfirmX, kConfirmY); }, input, FIRST_START_LIMIT))
        << "no weather settings after the connection came back\n"
        << readText(newestLog());
    EXPECT_GE(logCount(home / "userdata", "EfbClient:ProcessFeaturesData."), 2u);
    closeKiv(*kiv);
}

// ---- The settings request of a sign-in, refused while the ground service is not back ----

constexpr const char* kSettingsRefusedLine = "EfbClient:Features - refused, no ground service took it";
constexpr const char* kSettingsRefusedAgainLine = "EfbClient:Features - refused again";
/// What the build before this case logged instead of the first line, then nothing more.
constexpr const char* kSettingsFailedLine = "Sending of Features request failed: the broker returned it";
constexpr const char* kSettingsNoticeLine =
    "Ground service not answering: the crew is told: The weather settings are asked again until it answers.";

void KivBrokerFaultTest::signInWhileTheBrokerIsDownAndTheGroundComesBackLast(bool customizationStored) {
    using namespace firststart;
    const std::string user = "pilot1";
    const std::string password = randomPassword();
    const fs::path logs = home / "userdata";
    if (!customizationStored) {
        // Down from the start: no customization is asked before the sign-in.
        stopGround();
        ASSERT_TRUE(fault("stop")) << readText(home / "broker-stop.out");
    }
    auto kiv = startWithAccount(user, password);
    ASSERT_TRUE(kiv);
    const fs::path input = home / "xdotool.out";
    if (customizationStored) {
        ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "EfbClient:ProcessFeaturesData."); },
                                        START_LIMIT, POLL))
            << readText(newestLog());
    }
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kWarningOkX, kWarningOkY); }, START_LIMIT, POLL));
    ASSERT_TRUE(clickAt(kWarningOkX, kWarningOkY, input));
    ASSERT_TRUE(kivtest::eventually([] { return mainButtonAt(kSignInX, kSignInY); }, START_LIMIT, POLL));
    if (customizationStored) {
        stopGround();
        ASSERT_TRUE(fault("stop")) << readText(home / "broker-stop.out");
        ASSERT_TRUE(kivtest::eventually(
            [&] { return logsContain(logs, "connection with broker server LOST"); }, START_LIMIT, POLL))
            << readText(newestLog());
    }
    ASSERT_TRUE(typeSignIn(user, password, input));
    ASSERT_TRUE(kivtest::eventually(
        [&] { return logsContain(logs, "Sending of Features request failed because of missing connection."); },
        START_LIMIT, POLL))
        << readText(newestLog());

    // Kiv runs throughout: back before the ground service, its settings request is returned unrouted.
    ASSERT_TRUE(fault("restart")) << readText(home / "broker-restart.out");
    ASSERT_TRUE(kivtest::eventually(
        [&] { return logsContain(logs, kSettingsRefusedLine) || logsContain(logs, kSettingsFailedLine); },
        START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, kSettingsNoticeLine); }, START_LIMIT, POLL))
        << "the crew is not told that the ground service is not answering";
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, kSettingsRefusedAgainLine); }, START_LIMIT, POLL))
        << "the settings request is not asked again";

    startGround(0, home / "groundsim-after.log");
    EXPECT_TRUE(eventuallyPastAiracOffer([] { return mainButtonAt(kConfirmX, kConfirmY); }, input, FIRST_START_LIMIT))
        << "no weather settings after the ground service came back\n"
        << readText(newestLog());
    EXPECT_FALSE(logsContain(logs, kSettingsFailedLine)) << "given up while the ground service was back";
    closeKiv(*kiv);
}

TEST_F(KivBrokerFaultTest, ASettingsRequestRefusedUntilTheGroundServiceIsBackIsToldAndAskedAgainWithAStoredOne) {
    signInWhileTheBrokerIsDownAndTheGroundComesBackLast(true);
}

TEST_F(KivBrokerFaultTest, ASettingsRequestRefusedUntilTheGroundServiceIsBackIsToldAndAskedAgainWithoutAStoredOne) {
    signInWhileTheBrokerIsDownAndTheGroundComesBackLast(false);
}

}  // namespace
