/*
 * Tests the SQLite wrapper against real database files in a temporary folder: opening and closing,
 * running plain SQL texts and statements with bound values, collecting rows, and waiting for
 * locks. The fixture opens a database with a two-row table p, whose second name is NULL, and the
 * tests check returned rows as well as log lines. For the lock tests, plain SQLite connections on
 * the same file play another program that holds a read open while the wrapper writes.
 */
#include "framework/sqlite/SqliteWrapper.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace zuz {
namespace {

using namespace std::chrono_literals;

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

/// A connection of another program on the same file, as a tool or a backup
/// would hold one: plain SQLite, without a busy handler.
Connection otherConnection(const std::filesystem::path& file) {
    // The handle gets its owner before the status is looked at, because SQLite usually hands one
    // out even when opening fails, and that one has to be closed too. Callers receive a null
    // connection on failure.
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(raw, sqlite3_close);
    return status == SQLITE_OK ? std::move(connection) : Connection(nullptr, sqlite3_close);
}

// Returns SQLite's own status code, so callers can tell SQLITE_BUSY from other results. Without a
// callback, the rows are stepped through and dropped.
int run(const Connection& connection, const char* sql) {
    return sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr);
}

class SqliteWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
        // database that is only half prepared.
        ASSERT_TRUE(db.open((dir / "profiles.sqlite3").c_str()));
        ASSERT_TRUE(db.ExecuteSQL("CREATE TABLE p(id TEXT, name TEXT); INSERT INTO p VALUES('a', 'A');"
                                  "INSERT INTO p VALUES('b', NULL);",
                                  false));
    }

    // Members are destroyed in reverse order, so db goes first, while the folder with its file and
    // the log are still there.
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    SqliteWrapper db;
};

TEST(SqliteWrapperClosed, RefusesStatementsAndClosesTwiceWithAWarning) {
    kivtest::CapturingLogWriter log;
    SqliteWrapper db;
    EXPECT_FALSE(db.ExecuteSQL("SELECT 1", true));
    EXPECT_EQ(db.ExecuteSQLCount("SELECT 1", true), 0);
    EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - database not opened"));
    EXPECT_FALSE(db.open(nullptr));
    EXPECT_TRUE(log.contains("SqliteWrapper::open: filename is nullptr"));
    // Closing what is not open still counts as success and leaves only a warning in the log.
    EXPECT_TRUE(db.close());
    EXPECT_TRUE(log.contains("SqliteWrapper::close: closing closed DB"));
}

TEST(SqliteWrapperClosed, AFileThatCannotBeOpenedLeavesItClosed) {
    kivtest::CapturingLogWriter log;
    kivtest::TempDir dir;
    SqliteWrapper db;
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    EXPECT_FALSE(db.open((dir / "missing" / "x.sqlite3").c_str()));
    EXPECT_TRUE(log.contains("SqliteWrapper: Can't open database "));
    EXPECT_FALSE(db.isOpen());
}

TEST_F(SqliteWrapperTest, RowsAreReturnedOnlyWhenCollected) {
    // Without collecting, the first row aborts the query and the call fails. The flag may be false
    // only for statements that return no rows, such as the CREATE and INSERT in SetUp.
    EXPECT_FALSE(db.ExecuteSQL("SELECT * FROM p", false));
    EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - query aborted"));

    log.clear();
    const SqliteWrapper::Result result = db.Execute("SELECT id, name FROM p ORDER BY id", true);
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0], (SqliteWrapper::Row{std::string("a"), std::string("A")}));
    // NULL comes back as an empty optional, which keeps it apart from an empty text.
    EXPECT_EQ(result.rows[1], (SqliteWrapper::Row{std::string("b"), std::nullopt}));
    EXPECT_TRUE(log.contains("SqliteWrapper::SqlCallback name=NULL"));
}

TEST_F(SqliteWrapperTest, TableInformationCountsColumns) {
    EXPECT_EQ(db.ExecuteSQLCount("PRAGMA table_info(p)", true), 2);
    EXPECT_EQ(db.ExecuteSQLCount("PRAGMA table_info(missing)", true), 0);
}

TEST_F(SqliteWrapperTest, AFailingTextReportsItsErrorAndTheRowsBeforeIt) {
    // The statements run one after the other: the first delivers its two rows before the second
    // fails. Rows being present therefore does not mean success; ok has to be checked.
    const SqliteWrapper::Result result = db.Execute("SELECT id FROM p; SELECT * FROM missing", true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.rows.size(), 2u);
    EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - no such table: missing")) << log.all();
}

TEST_F(SqliteWrapperTest, BoundValuesStayValues) {
    // Pasted into the SQL text, this would end the quoted string and drop the table. As a bound
    // value it is stored and found again letter by letter.
    const std::string hostile = "x'); DROP TABLE p; --";
    ASSERT_TRUE(db.Execute("INSERT INTO p VALUES(?, ?)", {hostile, std::nullopt}, false).ok);
    const auto result = db.Execute("SELECT name FROM p WHERE id = ?", {hostile}, true);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_FALSE(result.rows[0][0].has_value());
    // Two rows from SetUp plus the new one, which also shows that the table is still there.
    EXPECT_EQ(db.ExecuteSQLCount("SELECT * FROM p", true), 3);

    // With bound values the call refuses a placeholder without a value, a second statement in the
    // text, and rows that nobody collects.
    EXPECT_FALSE(db.Execute("SELECT * FROM p WHERE id = ?", {}, true).ok);
    EXPECT_FALSE(db.Execute("SELECT 1; SELECT 2", {}, true).ok);
    EXPECT_FALSE(db.Execute("SELECT * FROM p", {}, false).ok);
}

TEST_F(SqliteWrapperTest, ConcurrentCallersEachGetTheirOwnRows) {
    ASSERT_TRUE(db.ExecuteSQL("CREATE TABLE q(v INTEGER); INSERT INTO q VALUES(1), (2), (3);", false));
    std::atomic<int> wrong{0};
    // The tables have different row counts, 2 and 3, so rows that ended up with the wrong caller
    // show in the size. The returned result is checked, not rows(), which both threads would keep
    // replacing.
    auto worker = [&](const std::string& sql, std::size_t expected) {
        for (int i = 0; i < 200; ++i) {
            if (db.Execute(sql, true).rows.size() != expected) {
                ++wrong;
            }
        }
    };
    std::thread first(worker, "SELECT * FROM p", 2u);
    std::thread second(worker, "SELECT * FROM q", 3u);
    // The threads use db and the counter by reference, so both have to end before the count is
    // read and the test is left.
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SqliteWrapperTest, RowsOfTheLatestStatementStayReadable) {
    ASSERT_TRUE(db.ExecuteSQL("SELECT id FROM p ORDER BY id", true));
    // rows() follows the most recent statement, whether it came as plain text or with bound
    // values.
    EXPECT_EQ(db.rows(), (SqliteWrapper::Rows{{std::string("a")}, {std::string("b")}}));
    ASSERT_TRUE(db.Execute("SELECT name FROM p WHERE id = ?", {std::string("a")}, true).ok);
    EXPECT_EQ(db.rows(), (SqliteWrapper::Rows{{std::string("A")}}));
    EXPECT_FALSE(db.ExecuteSQL("SELECT * FROM missing", true));
    // A failed statement clears the rows, so those of the one before cannot be mistaken for its
    // result.
    EXPECT_TRUE(db.rows().empty());
}

TEST_F(SqliteWrapperTest, OpeningAgainReplacesTheConnection) {
    ASSERT_TRUE(db.open((dir / "other.sqlite3").c_str()));
    // The second file is new and has no table p. A 2 here would mean that the old connection was
    // still in use.
    EXPECT_EQ(db.ExecuteSQLCount("PRAGMA table_info(p)", true), 0);
    ASSERT_TRUE(db.open((dir / "profiles.sqlite3").c_str()));
    EXPECT_EQ(db.ExecuteSQLCount("SELECT * FROM p", true), 2);
}

TEST_F(SqliteWrapperTest, AWriteWaitsForAnotherConnectionsReadToEnd) {
    const Connection reader = otherConnection(dir / "profiles.sqlite3");
    // A second connection is needed for probing, because the first has to sit still in its open
    // transaction.
    const Connection prober = otherConnection(dir / "profiles.sqlite3");
    ASSERT_TRUE(reader && prober);
    // A read inside a transaction keeps its shared lock until the transaction ends.
    ASSERT_EQ(run(reader, "BEGIN; SELECT * FROM p;"), SQLITE_OK);

    // Runs on its own thread because the call blocks until the reader lets go.
    auto write = std::async(std::launch::async, [this] {
        return db.Execute("UPDATE p SET name = ? WHERE id = ?", {std::string("B"), std::string("b")}, false).ok;
    });
    // A writer waiting for the read holds the pending lock, which turns fresh reads away.
    ASSERT_TRUE(kivtest::eventually([&] {
        return write.wait_for(0s) == std::future_status::ready || run(prober, "SELECT * FROM p") == SQLITE_BUSY;
    }));
    // The loop above ends in either case, so this tells a write that is held up from one that has
    // already returned.
    const bool waiting = write.wait_for(0s) != std::future_status::ready;
    ASSERT_TRUE(waiting) << "the write did not wait for the read: " << log.all();

    // Ending the transaction gives up the shared lock, and the waiting write can finish.
    ASSERT_EQ(run(reader, "COMMIT"), SQLITE_OK);
    EXPECT_TRUE(write.get()) << log.all();
    const auto result = db.Execute("SELECT name FROM p WHERE id = ?", {std::string("b")}, true);
    EXPECT_EQ(result.rows, (SqliteWrapper::Rows{{std::string("B")}}));
}

TEST_F(SqliteWrapperTest, AWriteGivesUpOnceTheBusyTimeoutHasPassed) {
    constexpr auto kTimeout = 50ms;
    const Connection reader = otherConnection(dir / "profiles.sqlite3");
    ASSERT_TRUE(reader);
    // The timeout has to work both when set on an open connection and when set while closed, where
    // it must be kept for the next open.
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "set before opening" : "set on the open connection");
        if (reopen) {
            ASSERT_TRUE(db.close());
        }
        db.setBusyTimeout(kTimeout);
        if (reopen) {
            ASSERT_TRUE(db.open((dir / "profiles.sqlite3").c_str()));
        }
        log.clear();
        ASSERT_EQ(run(reader, "BEGIN; SELECT * FROM p;"), SQLITE_OK);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(db.Execute("UPDATE p SET name = ? WHERE id = ?", {std::string("B"), std::string("b")}, false).ok);
        // Only a lower bound is checked: giving up early is wrong, while a slow machine may take
        // longer.
        EXPECT_GE(std::chrono::steady_clock::now() - start, kTimeout);
        EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - database is locked")) << log.all();
        // Releases the lock, so the next round starts fresh and the final read sees the file
        // unlocked.
        ASSERT_EQ(run(reader, "COMMIT"), SQLITE_OK);
    }
    // Nothing of the refused writes was kept.
    const auto result = db.Execute("SELECT name FROM p WHERE id = ?", {std::string("b")}, true);
    EXPECT_EQ(result.rows, (SqliteWrapper::Rows{{std::nullopt}}));
}

TEST(SqliteWrapperModule, EveryLineCarriesTheOwnersModuleAndGoingAwayIsQuiet) {
    kivtest::CapturingLogWriter log;
    kivtest::TempDir dir;
    constexpr ModuleId kOwner = moduleId("TEST");
    {
        // The inner block makes the destructor run before the lines are read, so anything logged
        // on the way out is checked too.
        SqliteWrapper db(kOwner);
        EXPECT_FALSE(db.ExecuteSQL("SELECT 1", true));
        ASSERT_TRUE(db.open((dir / "x.sqlite3").c_str()));
        EXPECT_TRUE(db.ExecuteSQL("SELECT NULL AS n", true));
        EXPECT_FALSE(db.Execute("SELECT ?", {}, true).ok);
        // After this close the destructor finds nothing open, and unlike a second call of close()
        // it must not warn about that.
        EXPECT_TRUE(db.close());
    }
    const auto lines = log.lines();
    // Makes sure there is something to check, as the loop would also pass on an empty log.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.module, kOwner) << line.text;
        EXPECT_EQ(line.text.find("closing closed DB"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace zuz
