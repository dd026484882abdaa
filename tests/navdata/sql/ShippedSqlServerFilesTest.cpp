// The navigation database and the flight-number store as the shipped property
// files configure them, in an application root of the test's own.
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/platform/ServicePropertyFiles.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shipped_sql_server_files {
namespace {

// Copies the shipped configuration into temporary platform folders and activates one server per
// property file. A wrong storage type or a missing file name in either file would show up here.
TEST(ShippedSqlServerFilesTest, BothServersOpenTheirFilesInTheApplicationFolders) {
    kivtest::TempPlatformFolders folders;
    std::filesystem::copy(kivtest::sourceDir() + "/configurations",
                          folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations");
    // Pairs each property file with the folder its database must end up in; the two differ, so
    // mixed-up storage types are noticed.
    const struct {
        const char* file;
        int folderKind;
    } cases[] = {
        {"sql__SqlLiteServer_factory-14.json", IPlatformHelpers::FOLDER_USER_DATA},
        {"sql__SqlLiteServer_factory-13.json", IPlatformHelpers::FOLDER_APP_DATA},
    };
    for (const auto& c : cases) {
        // Log and server are new for each file, so a message from the first cannot affect the
        // check of the second.
        kivtest::CapturingLogWriter log;
        sql::SqlLiteServer server;
        ASSERT_TRUE(server.activate(loadServiceProperties(c.file))) << c.file << "\n" << log.all();
        const std::filesystem::path path = server.getDatabasePath();
        // parent_path() drops the trailing separator that the folder helper includes, so it is
        // added back before comparing.
        EXPECT_EQ(path.parent_path().string() + "/", folders.folder(c.folderKind)) << c.file;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_FALSE(log.contains("Cannot open DB")) << c.file;
    }
}

}  // namespace
}  // namespace shipped_sql_server_files
