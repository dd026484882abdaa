#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A whole program starting a window on a loaded, instrumented machine.
constexpr std::chrono::seconds PROGRAM_LIMIT{60};

// The built program on the X display the test runs on (ctest runs it under
// xvfb-run; elsewhere it is skipped).
class KivProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
    }

    pid_t start() {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            env.emplace_back(*entry);
        }
        for (const auto& [kind, name] : {std::pair{"KIV_USER_DATA_DIR", "userdata"}, {"KIV_APP_DATA_DIR", "appdata"},
                                         {"KIV_CACHE_DIR", "cache"}}) {
            fs::create_directories(folder / name);
            env.push_back(std::string(kind) + "=" + (folder / name).string());
        }
        env.push_back("KIV_RESOURCES_DIR=" + kivtest::binaryDir());
        env.push_back("KIV_NO_MESSAGE_BOX=1");
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = kivtest::binaryDir() + "/Kiv";
        char* argv[] = {program.data(), nullptr};
        pid_t child = 0;
        EXPECT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        return child;
    }

    /// The exit status, or -1 when it has not ended within the limit.
    static int waitForExit(pid_t child) {
        int status = 0;
        const bool ended =
            kivtest::eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, PROGRAM_LIMIT);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    kivtest::TempDir folder;
};

TEST_F(KivProgramTest, TerminationRunsTheClosingSequenceAndEndsCleanly) {
    // The user's copies of the log settings, so that the run leaves its lines.
    fs::create_directories(folder / "userdata");
    kivtest::writeFile(folder / "userdata" / "LoggerLevels.json", R"({"CORE": "INFO"})");
    kivtest::writeFile(folder / "userdata" / "zuz__LoggerRotatingFileWriter_factory-41.json", "{}");
    const fs::path log = folder / "userdata" / "Kiv-0.log";
    const pid_t kiv = start();
    ASSERT_TRUE(kivtest::eventually(
        [&] { return fs::exists(log) && kivtest::readFile(log).find("Main app loop started") != std::string::npos; },
        PROGRAM_LIMIT))
        << (fs::exists(log) ? kivtest::readFile(log) : "no log");
    kill(kiv, SIGTERM);
    EXPECT_EQ(waitForExit(kiv), 0);

    // The start log ends with the first frame, which may be the closing frame: the rest is in the rotating files.
    std::string lines = kivtest::readFile(log);
    for (const char* rotating : {"Kiv-1.log", "Kiv-2.log"}) {
        if (fs::exists(folder / "userdata" / rotating)) {
            lines += kivtest::readFile(folder / "userdata" / rotating);
        }
    }
    const auto closing = lines.find("Closing main window...");
    const auto ended = lines.find("Main app loop ended");
    EXPECT_NE(closing, std::string::npos) << lines;
    EXPECT_NE(ended, std::string::npos) << lines;
    EXPECT_LT(closing, ended) << lines;
    EXPECT_NE(lines.rfind("Main thread ended."), std::string::npos) << lines;
    EXPECT_GT(lines.rfind("Main thread ended."), ended) << lines;
    EXPECT_FALSE(fs::exists(folder / "userdata" / "Kiv-minidump.dmp"));
}

}  // namespace
