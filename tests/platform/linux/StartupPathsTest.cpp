#include "platform/linux/StartupPaths.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using kivplatform::StartupPaths;

namespace {

struct PathsCase {
    const char* executable;
    const char* executableFolder;
    const char* applicationRoot;
};

TEST(StartupPaths, CutsTheProgramPathAsTheInstallationExpects) {
    const PathsCase cases[] = {
        {"Kiv", "", ""},
        {"/Kiv", "", ""},
        {"/opt/Kiv", "/opt", "/"},
        {"/opt/kiv/bin/Kiv", "/opt/kiv/bin", "/opt/kiv/"},
    };
    for (const auto& c : cases) {
        const StartupPaths paths = kivplatform::startupPathsFrom(c.executable, "/start");
        EXPECT_EQ(paths.executableFolder, c.executableFolder) << c.executable;
        EXPECT_EQ(paths.applicationRoot, c.applicationRoot) << c.executable;
        EXPECT_EQ(paths.startFolder, "/start");
    }
}

TEST(StartupPaths, TheWorkFolderBecomesCurrentAndTheStartFolderIsKept) {
    kivtest::TempDir start;
    kivtest::TempDir work;
    // Puts the test program's own folder back after the code under test moved it.
    const kivtest::ScopedWorkingFolder guard(start.path());

    StartupPaths paths = kivplatform::resolveStartupPaths(work.str());
    EXPECT_EQ(paths.startFolder, start.path().string());
    EXPECT_EQ(std::filesystem::current_path(), work.path());
    EXPECT_EQ(paths.executableFolder, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());

    paths = kivplatform::resolveStartupPaths(work.str());
    EXPECT_EQ(paths.startFolder, work.path().string());
    EXPECT_EQ(std::filesystem::current_path(), work.path());
}

TEST(StartupPaths, CheckLogsThePathsAndRefusesAnEmptyOne) {
    kivtest::CapturingLogWriter log;
    const StartupPaths complete{"/opt/kiv/bin", "/opt/kiv/", "/home"};
    EXPECT_NO_THROW(kivplatform::checkStartupPaths(complete));
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].text,
              "Paths:\n    Started from:    \"/home\"\n    App root path:   \"/opt/kiv/\"\n"
              "    Executable path: \"/opt/kiv/bin\"\n");

    log.clear();
    try {
        kivplatform::checkStartupPaths({"", "", "/home"});
        FAIL() << "an empty folder was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Application not installed properly!.\n");
    }
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[1].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[1].text, "Application not installed properly!.\n");
}

}  // namespace
