/*
 * Checks how the program finds its folders at startup: cutting the executable's path, entering the
 * work folder, resolving folder settings and refusing an incomplete installation. Order matters
 * throughout, because resolving changes the process's working folder, and relative settings must
 * be read against the folder the program was started from. The tests that move the working folder
 * do so inside temporary folders and restore it afterwards.
 */
#include "platform/linux/StartupPaths.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

using kivplatform::StartupPaths;

namespace {

struct PathsCase {
    const char* executable;
    const char* executableFolder;
    const char* applicationRoot;
};

// The executable folder has no slash at the end, while the application root is one level higher
// and keeps its slash: /opt/kiv/bin/Kiv gives /opt/kiv/bin and /opt/kiv/. A program without a
// folder above it, as in Kiv or /Kiv, gives two empty strings, which checkStartupPaths refuses.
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
    // Both folders are created before the guard and so are destroyed after it, when the process
    // has already left them.
    kivtest::TempDir start;
    kivtest::TempDir work;
    // Puts the test program's own folder back after the code under test moved it.
    const kivtest::ScopedWorkingFolder guard(start.path());

    StartupPaths paths = kivplatform::resolveStartupPaths(work.str());
    EXPECT_EQ(paths.startFolder, start.path().string());
    EXPECT_EQ(std::filesystem::current_path(), work.path());
    EXPECT_EQ(paths.executableFolder, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());

    // The start folder is whatever is current at the time of the call, so a second call reports
    // the work folder. A caller that needs the original one has to keep the first result.
    paths = kivplatform::resolveStartupPaths(work.str());
    EXPECT_EQ(paths.startFolder, work.path().string());
    EXPECT_EQ(std::filesystem::current_path(), work.path());
}

TEST(StartupPaths, CheckLogsThePathsAndRefusesAnEmptyOne) {
    kivtest::CapturingLogWriter log;
    // The values are the executable folder, the application root and the start folder. The folders
    // left out here are neither printed nor refused.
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

TEST(StartupPaths, RelativeFolderSettingsResolveFromTheStartFolderBeforeTheUserDataFolderIsEntered) {
    kivtest::TempDir start;
    // Puts the test program's own folder back after the code under test moved it.
    const kivtest::ScopedWorkingFolder guard(start.path());
    const std::string started = std::filesystem::current_path().string() + "/";
    const std::map<std::string, std::string> settings = {
        {"KIV_USER_DATA_DIR", "userdata"}, {"KIV_APP_DATA_DIR", "appdata"}, {"KIV_CACHE_DIR", "cache"}};
    // Stands in for the real environment, so the test does not depend on the variables of the
    // machine it runs on. A name without a setting gives nullopt rather than an empty string.
    const PlatformHelpers::EnvLookup env = [&settings](const std::string& name) -> std::optional<std::string> {
        const auto it = settings.find(name);
        return it == settings.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const PlatformHelpers folders(env);
    std::map<std::string, std::string> handedOn;
    kivtest::CapturingLogWriter log;

    // The last argument receives the resolved values by name. Collecting them in a map leaves the
    // test's own environment unchanged.
    const StartupPaths paths = kivplatform::resolveProgramPaths(
        folders, env, [&handedOn](const std::string& name, const std::string& value) { handedOn[name] = value; });

    EXPECT_EQ(std::filesystem::current_path().string() + "/", started + "userdata/");
    const struct {
        const std::string& resolved;
        int kind;
        const char* variable;
        std::string expected;
    } cases[] = {{paths.userDataFolder, IPlatformHelpers::FOLDER_USER_DATA, "KIV_USER_DATA_DIR", started + "userdata/"},
                 {paths.appDataFolder, IPlatformHelpers::FOLDER_APP_DATA, "KIV_APP_DATA_DIR", started + "appdata/"},
                 {paths.cacheFolder, IPlatformHelpers::FOLDER_CACHE, "KIV_CACHE_DIR", started + "cache/"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.resolved, c.expected) << c.variable;
        // Asked again after the working folder has moved. A setting still resolved against the
        // current folder would now give userdata/appdata/ instead of appdata/.
        EXPECT_EQ(folders.folderPath(c.kind, "."), c.expected)
            << c.variable << " after the user-data folder was entered";
        EXPECT_EQ(handedOn[c.variable], c.expected) << c.variable << " handed on to programs started later";
    }
    // Resolving against the wrong folder could also leave nested folders behind, so the disk is
    // checked as well.
    EXPECT_FALSE(std::filesystem::exists(start / "userdata" / "userdata"));
    EXPECT_FALSE(std::filesystem::exists(start / "userdata" / "appdata"));

    kivplatform::checkStartupPaths(paths);
    ASSERT_FALSE(log.lines().empty());
    // Takes the last line, because resolving the paths may have logged something earlier.
    const std::string block = log.lines().back().text;
    EXPECT_NE(block.find("    User data:       \"" + started + "userdata/\"\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    App data:        \"" + started + "appdata/\"\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    Cache:           \"" + started + "cache/\"\n"), std::string::npos) << block;
    // The resource folder is not set by this test, so it is checked merely for being absolute.
    EXPECT_NE(block.find("    Resources:       \"/"), std::string::npos) << block;
}

}  // namespace
