/*
 * Runs prepared SQL statements against a real SQLite file in a temporary folder and checks both
 * the values read back and the problems reported. The fixture activates a server and registers one
 * client, whose callbacks supply SQL text by statement number and collect problem texts. A typical
 * test asks that client for a statement, binds its parameters, then calls next() or execute(). Two
 * further suites check the mappings of declared column types and SQLite result codes without a
 * database.
 */
#include "navdata/sql/SqlStatement.h"

#include "navdata/sql/ColumnType.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/SqlLiteServer.h"
#include "navdata/sql/SqliteResultText.h"
#include "tests/navdata/PageDamage.h"
#include "tests/navdata/sql/TestClientCallbacks.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace sql {
namespace {

using kivtest::TestClientCallbacks;

class SqlStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<SqlLiteServer>([this](int) { return dir.str(); });
        zuz::ServiceProperties p;
        p["db_file_name"] = "statements.sqlite3";
        ASSERT_TRUE(server->activate(p));
        client = server->registerClient("Items", callbacks, true);
    }
    // Statement 0 has six parameters and execute() needs every one bound, so $odd gets an explicit
    // NULL. A failed ASSERT leaves just this helper; the calling test goes on.
    void insert(int id, const std::string& name, double weight) {
        auto st = client->getStatement(0);
        ASSERT_NE(st, nullptr);
        st->bindInt("$id", id);
        st->bindText("$name", name);
        st->bindDouble("$weight", weight);
        st->bindBlob("$data", {1, 2, 0, 3});
        st->bindText("$code", "C" + std::to_string(id));
        st->bindNull("$odd");
        ASSERT_TRUE(st->execute());
    }

    // Members are destroyed in reverse order: the server goes first, while the callbacks, the log
    // and the folder with its database file still exist.
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    TestClientCallbacks callbacks;
    std::unique_ptr<SqlLiteServer> server;
    ISqlClient* client = nullptr;
};

TEST_F(SqlStatementTest, BindsByNameAndIndexAndReadsEveryStorageClass) {
    insert(7, "seven", 7.5);
    auto st = client->getStatement(1);
    // Parameter indexes start at 1 but column indexes at 0, so getInt64(0) below reads the id
    // column.
    st->bindInt(1, 7);
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->getInt("id"), 7);
    EXPECT_EQ(st->getInt64(0), 7);
    EXPECT_EQ(st->getText("name"), "seven");
    EXPECT_DOUBLE_EQ(st->getDouble("weight"), 7.5);
    EXPECT_EQ(st->getBlob("data"), (ISqlStatement::Bytes{1, 2, 0, 3}));
    EXPECT_EQ(st->getText("code"), "C7");
    EXPECT_TRUE(st->isNull("odd"));
    EXPECT_EQ(st->getColumnType("weight"), ColumnType::Float);
    EXPECT_EQ(st->getColumnType("odd"), ColumnType::Null);
    EXPECT_FALSE(st->next());
    EXPECT_TRUE(callbacks.problems.empty());
}

TEST_F(SqlStatementTest, ExecuteGivesTheLastInsertRowId) {
    insert(1, "a", 1);
    auto st = client->getStatement(0);
    for (const char* name : {"$id", "$name", "$weight", "$data", "$code", "$odd"}) {
        st->bindNull(name);
    }
    int rowId = 0;
    // id is not a primary key, so its NULL is stored as it is and SQLite numbers the row itself: 1
    // for the first insert, 2 for this one.
    ASSERT_TRUE(st->execute(&rowId));
    EXPECT_EQ(rowId, 2);
}

TEST_F(SqlStatementTest, AStatementRequestedAgainIsResetAndNeedsNewBinds) {
    insert(1, "a", 1);
    { auto first = client->getStatement(0); }
    // insert() bound all six parameters of this same statement, but none of those binds carries
    // over to a new request.
    auto again = client->getStatement(0);
    EXPECT_FALSE(again->execute());
    ASSERT_EQ(callbacks.problems.size(), 1u);
    EXPECT_EQ(callbacks.problems[0], "Statement binding is not complete, bind all parameters before calling execute");
    EXPECT_TRUE(log.contains("Items SQL client has received error of : Statement binding is not complete"));
}

TEST_F(SqlStatementTest, BindingOneParameterTwiceBreaksCompleteness) {
    auto st = client->getStatement(1);
    st->bindInt("$id", 1);
    // Statement 1 has a single parameter. A second bind does not count as a replacement: the
    // statement is then treated as incompletely bound, and execute() reports that once.
    st->bindInt("$id", 2);
    EXPECT_FALSE(st->execute());
    EXPECT_EQ(callbacks.problems.size(), 1u);
}

TEST_F(SqlStatementTest, NextWithIncompleteBindingIsFalseWithoutAReport) {
    insert(1, "a", 1);
    auto st = client->getStatement(1);
    // Unlike execute(), next() refuses an unbound statement silently, so its return value alone
    // looks the same as an empty result.
    EXPECT_FALSE(st->next());
    EXPECT_TRUE(callbacks.problems.empty());
}

TEST_F(SqlStatementTest, AStatementWithoutParametersIsCompleteAtOnce) {
    auto st = client->getStatement(2);
    // The count is read straight after execute(), without next(); the table is empty, so it is 0.
    EXPECT_TRUE(st->execute());
    EXPECT_EQ(st->getInt(0), 0);
}

TEST_F(SqlStatementTest, UnknownNamesAreReportedOrReadColumnZero) {
    insert(3, "three", 3);
    auto st = client->getStatement(1);
    // A failed bind does not count towards completeness, so binding $id alone afterwards still
    // completes the statement.
    st->bindInt("$nope", 3);
    ASSERT_EQ(callbacks.problems.size(), 1u);
    EXPECT_EQ(callbacks.problems[0], "Cannot bind param name $nope");
    st->bindInt("$id", 3);
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->getInt("no_such_column"), 3);
}

TEST_F(SqlStatementTest, MissingAndBadSqlAreReported) {
    EXPECT_EQ(client->getStatement(9), nullptr);
    EXPECT_EQ(client->getStatement(3), nullptr);
    EXPECT_FALSE(client->execute("DROP NOTHING"));
    ASSERT_GE(callbacks.problems.size(), 5u);
    EXPECT_EQ(callbacks.problems[0], "Missing SQL for statement with ID 9");
    // For a plain syntax error the report naming the SQL text comes first and SQLite's result text
    // second; a damaged file reverses that order.
    EXPECT_EQ(callbacks.problems[1], "Statement with ID 3 contains bad SQL : \"SELEKT nonsense\"");
    EXPECT_EQ(callbacks.problems[2], "Generic SQL error or missing database. (SQLITE_ERROR)");
    EXPECT_EQ(callbacks.problems[3], "Bad SQL : \"DROP NOTHING\"");
    EXPECT_TRUE(log.contains("Items SQL client has received internal error of : SQL logic error"));
}

TEST_F(SqlStatementTest, ATextThatCannotBePreparedOverADamagedFileIsReportedAsDamageFirst) {
    ASSERT_TRUE(client->execute("CREATE VIRTUAL TABLE words USING fts5(word)"));
    ASSERT_TRUE(client->execute("INSERT INTO words(word) VALUES ('frankfurt')"));
    callbacks.statements[5] = "SELECT rowid FROM words WHERE words MATCH 'frankfurt'";
    // A fresh connection reads the table's settings when a text first names it.
    server->closeAndBlock();
    // The file is changed while the server is closed and blocked, so no open connection of the
    // server keeps undamaged pages in its cache.
    kivtest::damageFirstPageOf((dir / "statements.sqlite3").string(), "words_config");
    server->unblock();

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* problemAfter;
    };
    const Case cases[] = {
        {"statement", [&] { client->getStatement(5); },
         "Statement with ID 5 contains bad SQL : \"SELECT rowid FROM words WHERE words MATCH 'frankfurt'\""},
        {"one-shot text", [&] { client->execute("SELECT COUNT(*) FROM words"); },
         "Bad SQL : \"SELECT COUNT(*) FROM words\""},
    };
    for (const Case& c : cases) {
        callbacks.problems.clear();
        // In the first pass the callback throws, so the exception carries whichever problem was
        // reported first.
        callbacks.throwOnProblem = true;
        try {
            c.prepare();
            ADD_FAILURE() << c.name << ": prepared over the damaged table";
        } catch (const std::runtime_error& e) {
            // A client that ends at the first report hears that the file is damaged, not that its text is bad.
            EXPECT_STREQ(e.what(), "The database disk image is malformed. (SQLITE_CORRUPT)") << c.name;
        }
        // onProblem stores a text before it throws, so the first pass leaves an entry behind. It
        // must go before the second pass compares the complete list.
        callbacks.problems.clear();
        callbacks.throwOnProblem = false;
        c.prepare();
        EXPECT_EQ(callbacks.problems,
                  (std::vector<std::string>{"The database disk image is malformed. (SQLITE_CORRUPT)", c.problemAfter}))
            << c.name;
    }
}

TEST_F(SqlStatementTest, TypeCheckFollowsTheDeclaredAndTheStoredType) {
    // id is declared INTEGER, name TEXT, code VARCHAR(20), odd varchar(8) (not in the table).
    ASSERT_TRUE(client->execute("INSERT INTO items(id, name, weight, code, odd) VALUES (NULL, NULL, 'heavy', 5, 'x')"));
    ASSERT_TRUE(client->execute("UPDATE items SET id = 1"));
    auto row = client->getStatement(1);
    row->bindInt("$id", 1);
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->getDeclaredType(4), ColumnType::String);
    EXPECT_EQ(row->getDeclaredType(5), ColumnType::Error);
    EXPECT_EQ(row->getText("name"), "");
    EXPECT_EQ(row->getText("code"), "5");  // declared VARCHAR: passes although stored as integer
    EXPECT_TRUE(callbacks.problems.empty());

    EXPECT_EQ(row->getInt("name"), 0);  // NULL in a TEXT column read as integer
    ASSERT_EQ(callbacks.problems.size(), 1u);
    // The message names the requested type, then the stored and the declared one. Integer matches
    // neither Null nor String, so the read is reported, yet it still returns 0.
    EXPECT_EQ(callbacks.problems[0], "Column #1 type of Integer does not match expected type of Null or String");

    callbacks.throwOnProblem = true;
    // SQLite cannot turn 'heavy' into a number and keeps it as text in the REAL column. A double
    // matches the declared Float; an integer matches neither String nor Float, so the callback
    // throws.
    EXPECT_NO_THROW(row->getDouble("weight"));  // the declared type decides
    EXPECT_THROW(row->getInt("weight"), std::runtime_error);
    EXPECT_EQ(callbacks.problems.back(), "Column #2 type of Integer does not match expected type of String or Float");
}

TEST_F(SqlStatementTest, NullInAnIntegerColumnPassesTheCheck) {
    ASSERT_TRUE(client->execute("INSERT INTO items(id, name) VALUES (4, NULL)"));
    ASSERT_TRUE(client->execute("CREATE TABLE numbers (n INTEGER)"));
    ASSERT_TRUE(client->execute("INSERT INTO numbers VALUES (NULL)"));
    callbacks.statements[5] = "SELECT n FROM numbers";
    auto st = client->getStatement(5);
    ASSERT_TRUE(st->next());
    // The stored type is Null, but the column is declared INTEGER, which is enough for getInt() to
    // pass and give 0.
    EXPECT_EQ(st->getInt(0), 0);
    EXPECT_TRUE(callbacks.problems.empty());
}

TEST_F(SqlStatementTest, AClientWithoutLoggingStillHearsEveryProblem) {
    TestClientCallbacks quiet;
    ISqlClient* quietClient = server->registerClient("Quiet", quiet, false);
    log.clear();
    EXPECT_EQ(quietClient->getStatement(42), nullptr);
    EXPECT_EQ(quiet.problems.size(), 1u);
    EXPECT_FALSE(log.contains("Quiet SQL client"));
}

TEST_F(SqlStatementTest, AThrowingProblemHookReleasesTheServerLock) {
    callbacks.throwOnProblem = true;
    EXPECT_THROW(
        {
            auto st = client->getStatement(1);
            st->execute();
        },
        std::runtime_error);
    // Another thread has to try the lock: if the mutex is recursive, a thread still holding it
    // could lock it again and hide the leftover lock.
    std::thread other([&] {
        EXPECT_TRUE(server->getMutex().try_lock());
        server->getMutex().unlock();
    });
    other.join();
}

TEST(ColumnTypeTest, DeclaredTypesMapByTheirUpperCaseNameWithoutLength) {
    EXPECT_EQ(sqlColumnTypeTable().size(), 30u);
    // The length in brackets is ignored, so VARCHAR(20) maps like VARCHAR. Case matters:
    // lower-case varchar is not recognised and gives Error, as do an empty and a null name.
    const std::vector<std::pair<const char*, ColumnType>> cases = {
        {"VARCHAR(20)", ColumnType::String}, {"varchar", ColumnType::Error},
        {"DOUBLE PRECISION", ColumnType::Float}, {"DATETIME", ColumnType::Integer},
        {"BLOB", ColumnType::Blob}, {"NUMERIC(10,2)", ColumnType::Integer}, {"", ColumnType::Error},
        {nullptr, ColumnType::Error}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(declaredColumnType(name), type) << (name ? name : "null");
    }
    EXPECT_EQ(columnTypeName(ColumnType::Null), "Null");
    EXPECT_EQ(columnTypeName(static_cast<ColumnType>(17)), "Error");
}

TEST(SqliteResultTextTest, CodesMapToTheirTexts) {
    EXPECT_EQ(sqliteResultText(0), "");
    EXPECT_EQ(sqliteResultText(100), "");
    EXPECT_EQ(sqliteResultText(101), "");
    EXPECT_EQ(sqliteResultText(5), "The database file is locked, try it later. (SQLITE_BUSY)");
    EXPECT_EQ(sqliteResultText(26), "File opened that is not a database file. (SQLITE_NOTADB)");
    EXPECT_NE(sqliteResultText(7).find(" (SQLITE_NOMEM)"), std::string::npos);
    // 266 is one of SQLite's extended codes, 10 + 256. It is not reduced to its primary code 10,
    // so it counts as unknown.
    EXPECT_EQ(sqliteResultText(266), "Unknown SQLite 3 error code 266");
    EXPECT_EQ(sqliteResultText(-1), "Unknown SQLite 3 error code -1");
}

}  // namespace
}  // namespace sql
