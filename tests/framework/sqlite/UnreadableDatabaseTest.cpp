/*
 * Exercises the check that moves a SQLite file that does not read out of the way under a dated
 * name. Each test puts a file into the fixture's own folder, runs setAsideUnreadableDatabase or
 * SqliteWrapper::openStored on it, and then compares what came back with the folder, the bytes or
 * the log. The new names carry the time, so the fixture puts a fixed clock in place before a test
 * and takes it out afterwards.
 */
#include "framework/sqlite/UnreadableDatabase.h"

#include "framework/sqlite/SetAsideCopies.h"
#include "framework/sqlite/SqliteWrapper.h"
#include "framework/time/CurrentTime.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace zuz {
namespace {

namespace fs = std::filesystem;

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// A failed open can still yield a handle that has to be closed, so raw goes to its owner whatever
// sqlite3_open_v2 returns.
Connection connect(const fs::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return Connection(raw, sqlite3_close);
}

/// A database of several pages with rows in a table and an index, as a store leaves it.
void makeDatabase(const fs::path& file) {
    const Connection db = connect(file);
    // Each of the 300 values is zero-padded to 100 digits, some 30,000 bytes in the table and as
    // many again in the index, so a cut in the middle loses whole pages. Turning synchronous off
    // only saves waiting for the disk.
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "PRAGMA synchronous = OFF;"
                           "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
                           "CREATE INDEX tv ON t(v);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO t(v) SELECT printf('%.100d', i) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// The first page survives, so the header still says SQLite while later pages are gone.
void cutToHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

std::int64_t fixedNow = 1797552000;  // 2026-12-18 00:00:00 UTC
// setTimeSource takes a function's address, which can carry no state, so the time sits in a
// variable that a test may move.
std::int64_t fixedTime() { return fixedNow; }

std::size_t linesNaming(const kivtest::CapturingLogWriter& log, const std::string& fragment) {
    const auto lines = log.lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&fragment](const auto& line) { return line.text.find(fragment) != std::string::npos; }));
}

class UnreadableDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One test moves the clock, so each starts from the same second again.
        fixedNow = 1797552000;
        setTimeSource(&fixedTime);
    }
    // Left in place, the source would give tests of other suites the fixed time.
    void TearDown() override { setTimeSource(nullptr); }

    std::string path() const { return (dir / "store.sqlite3").string(); }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

struct KeptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool exists;
};

TEST_F(UnreadableDatabaseTest, AFileThatReadsOrIsMissingStaysAsItIs) {
    const std::vector<KeptCase> cases = {
        {"healthy with rows", makeDatabase, true},
        {"empty", [](const fs::path& file) { kivtest::writeFile(file, ""); }, true},
        {"missing", [](const fs::path&) {}, false},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path() / "store.sqlite3");
        c.make(path());
        const std::string before = c.exists ? kivtest::readFile(path()) : std::string();
        log.clear();
        EXPECT_FALSE(setAsideUnreadableDatabase(path(), MODULE_MAIN).has_value());
        EXPECT_EQ(fs::exists(path()), c.exists) << "the check neither removes nor creates the file";
        if (c.exists) {
            EXPECT_EQ(kivtest::readFile(path()), before);
        }
        // Counts the whole folder, so a journal or copy left by the check would fail here too.
        EXPECT_EQ(kivtest::namesIn(dir.path()).size(), c.exists ? 1U : 0U);
        EXPECT_EQ(linesNaming(log, "Unreadable database"), 0U);
    }
}

struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(UnreadableDatabaseTest, AFileThatDoesNotReadIsSetAsideUnderATellingNameWithOneLogLine) {
    const std::vector<DamagedCase> cases = {
        {"cut to half its size",
         [](const fs::path& file) {
             makeDatabase(file);
             cutToHalf(file);
         }},
        {"cut inside its first page",
         [](const fs::path& file) {
             makeDatabase(file);
             // An SQLite header takes 100 bytes, so 60 do not even hold that.
             fs::resize_file(file, 60);
         }},
        {"no database at all", [](const fs::path& file) { kivtest::writeFile(file, std::string(8192, 'x')); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still across the cases: with an earlier copy still there, the next
        // would get a numbered name instead of the one expected below.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.make(path());
        const std::string damaged = kivtest::readFile(path());
        log.clear();
        const std::optional<std::string> aside = setAsideUnreadableDatabase(path(), MODULE_MAIN);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(*aside, path() + ".unreadable-20261218T000000Z");
        EXPECT_FALSE(fs::exists(path()));
        EXPECT_EQ(kivtest::readFile(*aside), damaged) << "kept whole for whoever looks into it";
        ASSERT_EQ(linesNaming(log, "Unreadable database"), 1U);
        EXPECT_TRUE(log.contains("Unreadable database " + path() + " ("));
        EXPECT_TRUE(log.contains(") set aside as " + *aside + "; a new empty one takes its place"));
    }
}

TEST_F(UnreadableDatabaseTest, TheJournalsGoWithTheFile) {
    makeDatabase(path());
    cutToHalf(path());
    // Neither is hot: an empty rollback journal, and a log that a database out of WAL mode never reads.
    kivtest::writeFile(path() + "-journal", "");
    kivtest::writeFile(path() + "-wal", "wal");
    const std::optional<std::string> aside = setAsideUnreadableDatabase(path(), MODULE_MAIN);
    ASSERT_TRUE(aside.has_value());
    // SQLite finds journals by adding their ending to the database's name, so the ending has to
    // follow the new stamp for the copies to stay a set. The test writes no -shm file itself; the
    // one listed comes into being during the call.
    EXPECT_EQ(kivtest::namesIn(dir.path()), (std::vector<std::string>{"store.sqlite3.unreadable-20261218T000000Z",
                                                             "store.sqlite3.unreadable-20261218T000000Z-journal",
                                                             "store.sqlite3.unreadable-20261218T000000Z-shm",
                                                             "store.sqlite3.unreadable-20261218T000000Z-wal"}));
    EXPECT_EQ(kivtest::readFile(*aside + "-wal"), "wal");
}

TEST_F(UnreadableDatabaseTest, AFileDamagedAgainAndAgainKeepsOnlyTheNewestCopies) {
    std::vector<std::string> asides;
    // i / 2 runs 0, 0, 1, 1, 2, 2, so the stamps 000000, 000100 and 000200 are each used twice.
    // The letters a to f tell the copies apart.
    for (int i = 0; i < 6; ++i) {
        // Two within one second, the rest a minute apart.
        fixedNow = 1797552000 + (i / 2) * 60;
        kivtest::writeFile(path(), std::string(4096, static_cast<char>('a' + i)));
        const std::optional<std::string> aside = setAsideUnreadableDatabase(path(), MODULE_MAIN);
        ASSERT_TRUE(aside.has_value());
        asides.push_back(fs::path(*aside).filename().string());
    }
    EXPECT_EQ(asides[1], "store.sqlite3.unreadable-20261218T000000Z-2");
    // The names sort by age: the bare stamp, its -2, then the next minute. There must be at least
    // kKeptSetAsideCopies rounds, or the range would start before the vector.
    EXPECT_EQ(kivtest::namesIn(dir.path()), (std::vector<std::string>(asides.end() - kKeptSetAsideCopies, asides.end())));
    EXPECT_EQ(kivtest::readFile(dir / asides.back()), std::string(4096, 'f'));
}

TEST_F(UnreadableDatabaseTest, AFileThatAnotherConnectionLocksIsNotSetAside) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "healthy");
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        makeDatabase(path());
        const Connection other = connect(path());
        // The lock is taken while the file still reads, and makes the database busy for the check.
        // Being busy says nothing about the content, so even the damaged file has to stay.
        ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        if (damaged) {
            cutToHalf(path());
        }
        EXPECT_FALSE(setAsideUnreadableDatabase(path(), MODULE_MAIN).has_value());
        EXPECT_TRUE(fs::exists(path()));
        EXPECT_EQ(kivtest::namesIn(dir.path()).size(), 1U + (fs::exists(path() + "-journal") ? 1U : 0U));
        sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

TEST_F(UnreadableDatabaseTest, AFileThatCannotBeRenamedStaysAndIsLogged) {
    makeDatabase(path());
    cutToHalf(path());
    // Renaming needs write access to the folder, not to the file, so the database can still be
    // read but not moved.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // A user such as root is not bound by the mode bits, and the rename would succeed.
    if (::access(dir.path().c_str(), W_OK) == 0) {
        fs::permissions(dir.path(), fs::perms::owner_all);
        GTEST_SKIP() << "this user may write any folder";
    }
    // An empty result also stands for a file that reads; the log lines below tell the two apart.
    EXPECT_FALSE(setAsideUnreadableDatabase(path(), MODULE_MAIN).has_value());
    // Write access comes back before the checks, so the folder can be emptied whatever they find.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(path()));
    EXPECT_TRUE(log.contains("Unreadable database " + path()));
    EXPECT_TRUE(log.contains("cannot be set aside"));
}

TEST_F(UnreadableDatabaseTest, AStoredOpenOfACutShortFileGivesAWorkingEmptyDatabase) {
    makeDatabase(path());
    cutToHalf(path());
    SqliteWrapper db;
    const SqliteWrapper::StoredOpen opened = db.openStored(path());
    ASSERT_TRUE(opened.opened);
    EXPECT_EQ(opened.setAsideAs, path() + ".unreadable-20261218T000000Z");
    // Creating t succeeds only where the old table t is absent, which shows that the new file
    // starts empty.
    EXPECT_TRUE(db.ExecuteSQL("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('new');", false));
    const SqliteWrapper::Result rows = db.Execute("SELECT v FROM t", {}, true);
    ASSERT_TRUE(rows.ok);
    ASSERT_EQ(rows.rows.size(), 1U);
    EXPECT_EQ(rows.rows[0][0], std::optional<std::string>("new"));

    db.close();
    const SqliteWrapper::StoredOpen again = db.openStored(path());
    EXPECT_TRUE(again.opened);
    EXPECT_TRUE(again.setAsideAs.empty()) << "the new file reads";
}

}  // namespace
}  // namespace zuz
