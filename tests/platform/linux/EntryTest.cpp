/*
 * Calls runProgram with replaced hooks, so that the start, the failures and the end of the program
 * can be checked without a window or a second process. The fixture's hooks hand out the paths,
 * count the loop runs, throw on request and record the arguments a started program would get.
 * Tests then compare the exit code, the recorded starts and the captured log. The hooks read the
 * fixture's members only when they are called, so a test can change paths and failure between two
 * runs.
 */
#include "platform/linux/Entry.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/platform/IPlatformHelpers.h"
#include "platform/linux/Logging.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using kivplatform::EntryHooks;
using kivplatform::StartupPaths;

namespace {

class EntryTest : public ::testing::Test {
protected:
    EntryTest() {
        hooks.resolvePaths = [this] { return paths; };
        // The run is counted before the failure is raised, so loopRuns also tells whether a
        // failing run got as far as the loop. An exception thrown by failure leaves through this
        // hook into runProgram.
        hooks.runWindowAndLoop = [this](const StartupPaths&) {
            ++loopRuns;
            if (failure) {
                failure();
            }
        };
        // Only records the arguments; no process is started.
        hooks.startProgram = [this](const std::vector<std::string>& arguments) { started.push_back(arguments); };
    }

    int run() {
        const char* argv[] = {"Kiv"};
        return kivplatform::runProgram(1, argv, hooks);
    }

    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    StartupPaths paths{"/opt/kiv/bin", "/opt/kiv/", "/home"};
    // While this is empty the loop hook returns normally, which stands for a clean run.
    std::function<void()> failure;
    int loopRuns = 0;
    std::vector<std::vector<std::string>> started;
    EntryHooks hooks;
};

TEST_F(EntryTest, ACleanRunEndsWithZeroAndStartsNoReporter) {
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(loopRuns, 1);
    EXPECT_TRUE(started.empty());
    ASSERT_FALSE(log.lines().empty());
    // The closing line must still reach the log, so it has to be written before the writers are
    // closed.
    EXPECT_EQ(log.lines().back().text, "Main thread ended.");
    EXPECT_EQ(kivplatform::getFileLogWriter(), nullptr) << "the writers are closed";
    EXPECT_EQ(kivplatform::applicationLogFolder(), folders.folder(IPlatformHelpers::FOLDER_USER_DATA));
}

// One way a run can fail: paths and failure cause it, while criticalLine and reporter are what
// must come out of it.
struct FailureCase {
    const char* name;
    StartupPaths paths;
    std::function<void()> failure;
    std::string criticalLine;
    std::string reporter;
};

TEST_F(EntryTest, FailuresEndWithMinusOneAndTheReporterInCrashMode) {
    // The first case fails through its empty paths alone, without a failure function, and expects
    // the reporter by its bare name; the others expect it in the program folder. Log lines are
    // compared whole, including the line break: the first case keeps one at its end, while the
    // text thrown as "no pool\n" is expected without it.
    const FailureCase cases[] = {
        {"program path without a folder", {"", "", "/home"}, nullptr,
         "Application terminated by exception: Application not installed properly!.\n", "Fennick"},
        {"standard exception", {"/opt/kiv/bin", "/opt/kiv/", "/home"},
         [] { throw std::runtime_error("no window"); }, "Application terminated by exception: no window",
         "/opt/kiv/bin/Fennick"},
        {"unknown exception", {"/opt/kiv/bin", "/opt/kiv/", "/home"}, [] { throw 7; },
         "Application terminated by unknown exception.", "/opt/kiv/bin/Fennick"},
        {"framework exception", {"/opt/kiv/bin", "/opt/kiv/", "/home"},
         [] { throw zuz::BaseException("f.cpp", 1, "no pool\n"); }, "Application terminated by exception: no pool",
         "/opt/kiv/bin/Fennick"},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the log and the recorded starts of the case before must
        // go, or the count of one start would fail from the second case on.
        log.clear();
        started.clear();
        paths = c.paths;
        failure = c.failure;
        EXPECT_EQ(run(), -1) << c.name;
        ASSERT_EQ(started.size(), 1U) << c.name;
        EXPECT_EQ(started[0], (std::vector<std::string>{c.reporter, "--crash"})) << c.name;
        bool critical = false;
        for (const auto& line : log.lines()) {
            // Level and text must match on the same line; a critical line with another text does
            // not count.
            critical = critical || (line.level == zuz::LOG_CRITICAL && line.text == c.criticalLine);
        }
        EXPECT_TRUE(critical) << c.name << "\n" << log.all();
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().text, "Main thread ended.") << c.name;
    }
}

TEST_F(EntryTest, AConfigurationErrorEndsTheStartNamingTheFileWithoutTheCrashReporter) {
    ::setenv("KIV_NO_MESSAGE_BOX", "1", 1);
    // The file name is passed on its own as well as inside the message, and the message carries
    // the reason that must reach the user.
    failure = [] {
        throw zuz::ConfigurationError("f.cpp", 1, "zuz__com__AmqpComAdapter.json",
                                      "Config zuz__com__AmqpComAdapter.json cannot be read (/home/u/"
                                      "zuz__com__AmqpComAdapter.json): (it is no regular file)\n");
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), kivplatform::kConfigurationErrorExit);
    // Fetching the text also ends the capture, so it comes before the expectations, whose own
    // output then is not swallowed.
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started.empty()) << "no crash report";
    EXPECT_NE(shown.find("Kiv configuration error"), std::string::npos) << shown;
    EXPECT_NE(shown.find("zuz__com__AmqpComAdapter.json cannot be read"), std::string::npos) << shown;
    EXPECT_NE(shown.find("it is no regular file"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("crashed"), std::string::npos) << shown;
    EXPECT_TRUE(log.contains("Application stopped by a configuration error: Config zuz__com__AmqpComAdapter.json"))
        << log.all();
    ::unsetenv("KIV_NO_MESSAGE_BOX");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "Main thread ended.");
}

TEST_F(EntryTest, AMistypedLoggingSettingEndsTheStartAsAConfigurationFault) {
    // Both files are well-formed JSON with a value of the wrong type: a number for Format and a
    // word for clearingThreshold.
    const struct {
        const char* file;
        const char* content;
    } cases[] = {{"zuz__LoggerRotatingFileWriter_factory-41.json", R"({"Format": 5})"},
                 {"zuz__LoggerGraphicsWriter_factory-41.json", R"({"clearingThreshold": "many"})"}};
    ::setenv("KIV_NO_MESSAGE_BOX", "1", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string userCopy = folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + c.file;
        // The temporary stream is destroyed at the end of the statement, which closes the file, so
        // its content is complete before run() reads it.
        std::ofstream(userCopy) << c.content;
        started.clear();
        loopRuns = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(), kivplatform::kConfigurationErrorExit);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started.empty()) << "no crash report";
        // The settings must be refused before the loop hook is reached.
        EXPECT_EQ(loopRuns, 0);
        EXPECT_NE(shown.find("Kiv configuration error"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
        // Left in place, this file would also stop the next case, which expects the name of its
        // own file.
        std::filesystem::remove(userCopy);
    }
    ::unsetenv("KIV_NO_MESSAGE_BOX");
}

TEST_F(EntryTest, StartRotatesTheCrashRecords) {
    const std::string folder = folders.folder(IPlatformHelpers::FOLDER_USER_DATA);
    {
        std::ofstream(folder + "Kiv-minidump.dmp") << "crash";
    }
    // The first start renames the fresh dump to the previous one. The second start finds no new
    // dump and must still remove the previous one, so a record lasts for one further start.
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "Kiv-minidump.dmp"));
    EXPECT_TRUE(std::filesystem::exists(folder + "Kiv-prev.minidump.dmp"));
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "Kiv-prev.minidump.dmp"));
}

}  // namespace
