/*
 * Resolves the client and weather folders against temporary platform folders, and creates the
 * weather folder on the real file system. Creation succeeds for a folder that already exists, and
 * a failure returns false and logs a message.
 */
#include "Zava/Zava_Main/WorkingFolders.h"
#include "framework/platform/IPlatformHelpers.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(WorkingFoldersTest, ClientFoldersAreTheUsersAndWeatherDataIsCache) {
    // Has to exist before resolve, which reads the platform folders.
    kivtest::TempPlatformFolders folders;
    const WorkingFolders working = WorkingFolders::resolve();
    const std::string user = folders.folder(IPlatformHelpers::FOLDER_USER_DATA);
    EXPECT_EQ(working.client, user + "ZavaClient/");
    EXPECT_EQ(working.flightPlans, user + "ZavaClient/FlightPlans/");
    EXPECT_EQ(working.preflightBriefing, user + "ZavaClient/PreflightBriefing/");
    EXPECT_EQ(working.wxData, folders.folder(IPlatformHelpers::FOLDER_CACHE) + "ZavaServer/INETActiveData/");
}

TEST(WorkingFoldersTest, TheWeatherFolderIsMadeWhateverCharactersItsNameHolds) {
    kivtest::TempDir root;
    const fs::path marker = root.path() / "touched";
    // Given to a command interpreter this name would run a second command.
    const fs::path folder = root.path() / "with blank" / ("x; touch " + marker.string()) / "INETActiveData";
    // None of the parents below the root exist yet, so they have to be made too. The marker's own
    // slashes also split the odd name into several nested folders.
    EXPECT_TRUE(createWxDataFolder(folder.string() + "/"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(createWxDataFolder(folder.string() + "/")) << "an existing folder";
}

TEST(WorkingFoldersTest, AFolderThatCannotBeMadeIsLoggedAsAnError) {
    kivtest::TempDir root;
    // A regular file where a parent folder is needed makes the creation fail.
    std::ofstream(root.path() / "plain file") << "x";
    kivtest::CapturingLogWriter log;
    EXPECT_FALSE(createWxDataFolder((root.path() / "plain file" / "INETActiveData").string()));
    EXPECT_TRUE(log.contains("Could not create the weather data folder"));
}

}  // namespace
