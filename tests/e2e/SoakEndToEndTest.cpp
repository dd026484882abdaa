// The random-input exerciser over the whole program, one case per dispatch mode, after a crew's first start.

#include "tests/support/Eventually.h"
#include "tests/support/TestPaths.h"
#include "tests/support/e2e/CrewHome.h"
#include "tests/support/e2e/E2eText.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/KivEndToEndTest.h"
#include "tests/support/e2e/Program.h"
#include "tests/support/x11/XCloseRequest.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

/// The random-input exerciser over the whole program, after a crew's first start, in one dispatch mode:
/// a fixed seed (KIV_SOAK_SEED replays another), 20,000 steps or two minutes, whichever ends first.
/// Kiv must neither crash nor end by an exception, and must still answer a close request with a clean
/// end. Only the sanitizer build runs these cases (ctest label "soak").
class KivSoakTest : public KivEndToEndTest {
protected:
    static constexpr std::uint32_t DEFAULT_SEED = 20261213;
    static constexpr int STEPS = 20000;
    static constexpr std::chrono::seconds SOAK_LIMIT{120};

    /// groundsim again, serving a customization of that dispatch mode.
    void serveDispatchMode(const std::string& mode) {
        ASSERT_TRUE(replaceGround({"--airac", "--dispatch-mode", mode}, home / "groundsim.log"));
    }

    static std::uint32_t seed() {
        const char* given = std::getenv("KIV_SOAK_SEED");
        return given != nullptr && *given != '\0' ? static_cast<std::uint32_t>(std::stoul(given)) : DEFAULT_SEED;
    }

    bool logsSay(const std::string& text) const {
        for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
            if (readText(home / "userdata" / name).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void soak(const std::string& mode) {
        const std::string firststartTool = kivtest::binaryDir() + "/tools/firststart/firststart";
        ASSERT_EQ(access(firststartTool.c_str(), X_OK), 0) << firststartTool << " is missing";
        const std::map<std::string, std::string> screen{{"ZAVA_SCREEN_RES", "1280x800"},
                                                        {"ZAVA_SCREEN_SIZE_MM", "339x212"}};
        const std::string user = "soak1";
        const std::string password = randomPassword();
        ASSERT_TRUE(addAccount(home / "userdata", user, password));
        {
            auto first = startKiv(screen);
            ASSERT_TRUE(first->started());
            ASSERT_EQ(clickFirstStart(home / "userdata", user, password), 0) << readText(newestLog());
            ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
            ASSERT_EQ(first->waitForExit(CLOSE_LIMIT), 0) << readText(home / "kiv.out") << readText(newestLog());
        }
        // The first start is a crew's; the mode comes with the customization of the next start.
        serveDispatchMode(mode);
        if (HasFatalFailure()) {
            return;
        }

        const std::uint32_t chosen = seed();
        std::cout << "Soak in " << mode << " mode with seed " << chosen << " (KIV_SOAK_SEED=" << chosen
                  << " replays it)" << std::endl;
        RecordProperty("seed", std::to_string(chosen));
        std::map<std::string, std::string> environment = screen;
        environment["KIV_FRENZY_SEED"] = std::to_string(chosen);
        environment["KIV_FRENZY_STEPS"] = std::to_string(STEPS);
        auto kiv = startKiv(environment);
        ASSERT_TRUE(kiv->started());
        ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
        ASSERT_TRUE(kivtest::eventually([&] { return logsSay("Frenzy soak: seed " + std::to_string(chosen)); },
                                        START_LIMIT, POLL))
            << readText(newestLog());
        // Ends at the step count or at the time bound, whichever comes first; a crash ends it early.
        int status = -1;
        auto lastRead = std::chrono::steady_clock::now();
        kivtest::eventually(
            [&] {
                status = kiv->waitForExit(std::chrono::milliseconds(0));
                if (status != -1) {
                    return true;
                }
                // The logs grow by megabytes: read them twice a second, not at every poll.
                if (std::chrono::steady_clock::now() - lastRead < 500ms) {
                    return false;
                }
                lastRead = std::chrono::steady_clock::now();
                return logsSay("Frenzy soak: ended after");
            },
            SOAK_LIMIT, POLL);
        std::cout << (logsSay("Frenzy soak: ended after") ? "All steps ran" : "Stopped at the time bound") << std::endl;
        ASSERT_EQ(status, -1) << "Kiv ended during the soak (seed " << chosen << ")\n"
                              << readText(home / "kiv.out") << readText(newestLog());
        // The main loop still answers: the close request runs the closing sequence to its end.
        ASSERT_TRUE(kivtest::sendCloseRequest(WINDOW_TITLE, START_LIMIT));
        EXPECT_EQ(kiv->waitForExit(CLOSE_LIMIT), 0)
            << "seed " << chosen << "\n" << readText(home / "kiv.out") << readText(newestLog());
        expectCleanEnd();
        const std::string output = readText(home / "kiv.out");
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
            EXPECT_EQ(output.find(report), std::string::npos) << "seed " << chosen << "\n" << output;
        }
        EXPECT_FALSE(logsSay("Main app loop ended by exception!")) << "seed " << chosen;
    }
};

TEST_F(KivSoakTest, PilotMode) {
    soak("pilot");
}

TEST_F(KivSoakTest, DispatcherMode) {
    soak("dispatcher");
}

}  // namespace
