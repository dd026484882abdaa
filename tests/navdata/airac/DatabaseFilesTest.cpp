#include "navdata/airac/Airport.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DatabaseFileKeeper.h"
#include "navdata/airac/DatabaseUtility.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace nav {
namespace {

using namespace std::chrono;

class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        navdb::generateDatabase(currentPath(), navdb::GeneratorOptions{});
        zuz::ServiceProperties properties;
        properties["db_file_name"] = "nav.sqlite3";
        ASSERT_TRUE(server.activate(properties));
    }
    std::string currentPath() const { return folders.folder(1) + "nav.sqlite3"; }
    std::string generate(const std::string& path, const std::string& kind, int cycle) {
        navdb::GeneratorOptions options;
        options.kind = kind;
        options.cycle = cycle;
        navdb::generateDatabase(path, options);
        return path;
    }
    std::string validityError(DatabaseUtility& utility, const std::string& path) {
        try {
            utility.getValidity(path);
        } catch (const AiracDataManagerError& e) {
            return e.what();
        }
        return "no error";
    }

    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log{zuz::LOG_WARN};
    sql::SqlLiteServer server;
};

TEST_F(DatabaseFilesTest, DefaultPathsFollowTheFoldersAndTheServedFile) {
    DatabaseFileKeeper keeper(server);
    EXPECT_EQ(keeper.getPath(0), folders.folder(0) + "data.sqlite3");
    EXPECT_EQ(keeper.getPath(1), currentPath());
    EXPECT_EQ(keeper.getPath(2), folders.folder(1) + "data.next");
    EXPECT_EQ(keeper.getPath(3), folders.folder(2) + "downloaded.sqlite3");
    EXPECT_EQ(keeper.getPath(7), "");
    EXPECT_EQ(keeper.getPath(-1), "");
    keeper.setPaths("a", "b", "c", "d");
    EXPECT_EQ(keeper.getPath(2), "c");
    keeper.resetPaths();
    EXPECT_EQ(keeper.getPath(2), folders.folder(1) + "data.next");
}

TEST_F(DatabaseFilesTest, DownloadsInflateFromZlibAndGzip) {
    DatabaseFileKeeper keeper(server);
    const auto original = navdb::readFileBytes(currentPath());
    for (const auto format : {navdb::PayloadFormat::Zlib, navdb::PayloadFormat::Gzip}) {
        std::filesystem::remove(keeper.getPath(3));
        keeper.storeDownloaded(navdb::compressBytes(original, format));
        EXPECT_EQ(navdb::readFileBytes(keeper.getPath(3)), original);
    }
}

TEST_F(DatabaseFilesTest, ABrokenDownloadFailsAndKeepsTheEarlierFile) {
    DatabaseFileKeeper keeper(server);
    const auto original = navdb::readFileBytes(currentPath());
    const auto compressed = navdb::compressBytes(original, navdb::PayloadFormat::Zlib);
    keeper.storeDownloaded(compressed);

    struct Case {
        std::vector<char> bytes;
        std::uint64_t limit;
        std::string error;
    };
    const std::vector<Case> cases = {
        {std::vector<char>(compressed.begin(), compressed.begin() + 100), DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -5"},
        {std::vector<char>{}, DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -5"},
        {std::vector<char>(64, 'x'), DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -3"},
        {compressed, 1000, "Exception during zlib decompression: output exceeds 1000 bytes"},
    };
    for (const auto& c : cases) {
        keeper.setMaxInflatedSize(c.limit);
        try {
            keeper.storeDownloaded(c.bytes);
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const DatabaseFileKeeperError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(navdb::readFileBytes(keeper.getPath(3)), original);
    }
}

TEST_F(DatabaseFilesTest, MovesReplaceTheTargetAndCopyKeepsTheInstalledFile) {
    DatabaseFileKeeper keeper(server);
    DatabaseUtility utility(server);
    generate(keeper.getPath(3), "ba", 2402);
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToNext));
    EXPECT_FALSE(std::filesystem::exists(keeper.getPath(3)));
    EXPECT_EQ(utility.getValidity(keeper.getPath(2)).getAiracCycle(), "2402");

    EXPECT_TRUE(keeper.moveFile(7));

    generate(keeper.getPath(0), "at", 2313);
    const auto installed = navdb::readFileBytes(keeper.getPath(0));
    server.closeAndBlock();
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::InstalledToCurrent));
    server.unblock();
    EXPECT_EQ(navdb::readFileBytes(keeper.getPath(0)), installed);
    EXPECT_EQ(utility.getValidity(currentPath()).getAiracCycle(), "2313");

    server.closeAndBlock();
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::NextToCurrent));
    server.unblock();
    EXPECT_FALSE(std::filesystem::exists(keeper.getPath(2)));
    EXPECT_EQ(utility.getValidity(currentPath()).getAiracCycle(), "2402");
    EXPECT_EQ(utility.getDatabaseType(currentPath()), "ba");
}

TEST_F(DatabaseFilesTest, AFailedSwitchKeepsTheCurrentDatabase) {
    DatabaseFileKeeper keeper(server);
    Airport airports(server);
    const auto before = navdb::readFileBytes(currentPath());
    server.closeAndBlock();
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::NextToCurrent));  // there is no data.next
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToCurrent));
    server.unblock();
    EXPECT_TRUE(log.contains("File does not exist: " + keeper.getPath(2)));
    EXPECT_EQ(navdb::readFileBytes(currentPath()), before);
    NavPointInfo info;
    EXPECT_TRUE(airports.findByIdent("EGLL", info));

    // A target that cannot be replaced (a folder) stays as it was.
    generate(keeper.getPath(3), "at", 2402);
    std::filesystem::create_directories(keeper.getPath(2) + "/inside");
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToNext));
    EXPECT_TRUE(std::filesystem::exists(keeper.getPath(3)));
    EXPECT_TRUE(std::filesystem::is_directory(keeper.getPath(2) + "/inside"));
}

TEST_F(DatabaseFilesTest, TypeComesFromTheDistinctIfrCapabilities) {
    DatabaseUtility utility(server);
    EXPECT_EQ(utility.getDatabaseType(currentPath()), "at");
    EXPECT_EQ(utility.getDatabaseType(generate(folders.folder(1) + "other.sqlite3", "ba", 2401)), "ba");
    navdb::GeneratorOptions empty;
    empty.sample = false;
    navdb::generateDatabase(folders.folder(1) + "empty.sqlite3", empty);
    EXPECT_EQ(utility.getDatabaseType(folders.folder(1) + "empty.sqlite3"), "at");
    try {
        utility.getDatabaseType(folders.folder(1) + "missing.sqlite3");
        FAIL();
    } catch (const DatabaseFileKeeperError& e) {
        EXPECT_EQ(std::string(e.what()), "File does not exist: " + folders.folder(1) + "missing.sqlite3");
    }
    kivtest::writeFile(folders.folder(1) + "blank.sqlite3", "");
    try {
        utility.getDatabaseType(folders.folder(1) + "blank.sqlite3");
        FAIL();
    } catch (const DatabaseFileKeeperError& e) {
        EXPECT_EQ(std::string(e.what()), "SqlLite error: SQL logic error");
    }
}

TEST_F(DatabaseFilesTest, ValidityEndsTheDayAfterTheLastValidDay) {
    DatabaseUtility utility(server);
    const auto from = sys_days(year(2024) / January / 25);
    const auto to = sys_days(year(2024) / February / 22);
    for (const std::string& path : {currentPath(), generate(folders.folder(1) + "copy.sqlite3", "at", 2401)}) {
        const AiracValidity validity = utility.getValidity(path);
        EXPECT_EQ(validity.getAiracCycle(), "2401") << path;
        EXPECT_EQ(validity.getValidFrom(), from) << path;
        EXPECT_EQ(validity.getValidTo(), to) << path;
    }
    const AiracValidity none;
    EXPECT_EQ(none.getAiracCycle(), "");
    EXPECT_EQ(none.getValidTo().time_since_epoch().count(), 0);
}

TEST_F(DatabaseFilesTest, ValidityDatesAndRowsAreChecked) {
    DatabaseUtility utility(server);
    navdb::GeneratorOptions options;
    options.validTo = "2024-02-21T23:59:00Z";
    navdb::generateDatabase(folders.folder(1) + "timed.sqlite3", options);
    EXPECT_EQ(utility.getValidity(folders.folder(1) + "timed.sqlite3").getValidTo(),
              sys_days(year(2024) / February / 22));

    options.validTo = "21.02.2024";
    navdb::generateDatabase(folders.folder(1) + "odd.sqlite3", options);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"), "Unrecognized validity string in database");
    options.validTo = "2024-02-30";
    navdb::generateDatabase(folders.folder(1) + "odd.sqlite3", options);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"), "Unrecognized validity string in database");

    EXPECT_EQ(validityError(utility, folders.folder(1) + "missing.sqlite3"), "Database doesn't exist");

    sqlite3* db = nullptr;
    sqlite3_open((folders.folder(1) + "odd.sqlite3").c_str(), &db);
    sqlite3_exec(db, "DELETE FROM validity", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"),
              "Unexpectedly no rows returned when asking for Airac validity");

    server.closeAndBlock();
    std::filesystem::remove(currentPath());
    EXPECT_EQ(validityError(utility, currentPath()), "Database doesn't exist");
    server.unblock();  // a fresh empty database, whose validity table the utility creates
    EXPECT_EQ(validityError(utility, currentPath()), "Unexpectedly no rows returned when asking for Airac validity");
}

}  // namespace
}  // namespace nav
