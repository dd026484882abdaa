/*
 * Exercises SqlLiteServer as the owner of one database file shared by several registered clients.
 * Registration and opening may come in either order; once both have happened the client's tables
 * are created, migrated or refused according to the version stored for its name in
 * SqlLiteServerClients. closeAndBlock() closes the file and holds other threads back until
 * unblock() opens it again, which is how a file is replaced while in use. The remaining tests
 * cover damaged files, the library's threading mode and the choice of folder. Tests destroy the
 * server before they inspect the file from outside.
 */
#include "navdata/sql/SqlLiteServer.h"

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ThreadSafetyReport.h"
#include "tests/navdata/PageDamage.h"
#include "tests/navdata/sql/TestClientCallbacks.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace sql {
namespace {

using kivtest::TestClientCallbacks;

class SqlLiteServerTest : public ::testing::Test {
protected:
    std::unique_ptr<SqlLiteServer> makeServer() {
        // Stands in for the platform folder lookup: it notes which kind was asked for and answers
        // with the same temporary directory whatever the kind.
        return std::make_unique<SqlLiteServer>([this](int kind) {
            lastKind = kind;
            return dir.str();
        });
    }
    zuz::ServiceProperties props(const std::string& fileName = "nav.sqlite3") {
        zuz::ServiceProperties p;
        p["db_file_name"] = fileName;
        return p;
    }
    // Reads the version through a connection of its own, past the server, and gives -1 when the
    // client has no row. The file name is fixed, so this works only for databases opened with the
    // default props().
    int storedVersion(const std::string& name) {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "nav.sqlite3").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT version FROM SqlLiteServerClients WHERE name = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        // The statement must be finalized first, because sqlite3_close() refuses to close a
        // connection that still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return version;
    }
    // Counts through the client's own statement and so takes the same lock as other callers. The
    // result is -1 when there is no statement or no row, which keeps a refused client apart from
    // an empty table, whose count is 0.
    int countItems(ISqlClient& client) {
        auto st = client.getStatement(2);
        return st && st->next() ? st->getInt("total") : -1;
    }

    // Declared before the log and outliving the servers made in the tests, so the directory is
    // removed only after their files are closed.
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    int lastKind = -1;
};

TEST_F(SqlLiteServerTest, WithoutFileNameTheDatabaseStaysClosed) {
    auto server = makeServer();
    EXPECT_FALSE(server->activate({}));
    EXPECT_FALSE(server->isOpen());
    EXPECT_TRUE(server->getDatabasePath().empty());
    EXPECT_TRUE(log.contains("Cannot open DB without db_file_name parameter"));

    TestClientCallbacks callbacks;
    // Registering on a closed server still returns a client. Its failures show later, as a null
    // statement and a reported problem.
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    EXPECT_EQ(client->getStatement(2), nullptr);
    EXPECT_FALSE(callbacks.problems.empty());
}

TEST_F(SqlLiteServerTest, StorageTypeSelectsTheFolderKind) {
    // The match is case-sensitive, and whatever is not recognised falls back to kind 1, the user
    // data folder: "Resources" and the empty string both end there.
    const std::vector<std::pair<std::string, int>> cases = {
        {"resources", 0}, {"userdata", 1}, {"appdata", 2}, {"cache", 3}, {"Resources", 1}, {"CACHE", 1}, {"", 1}};
    for (const auto& [type, kind] : cases) {
        EXPECT_EQ(SqlLiteServer::storageKind(type), kind) << type;
    }
    auto server = makeServer();
    auto p = props();
    p["storage_type"] = "cache";
    ASSERT_TRUE(server->activate(p));
    EXPECT_EQ(lastKind, 3);
    EXPECT_EQ(server->getDatabasePath(), dir.str() + "nav.sqlite3");
}

TEST_F(SqlLiteServerTest, ClientsAreInitializedWhenTheDatabaseOpensOrAtRegistration) {
    auto server = makeServer();
    TestClientCallbacks early;
    server->registerClient("Early", early, false);
    // Nothing can be created yet; the client is only remembered until activate() opens the file.
    EXPECT_EQ(early.createCount, 0);
    ASSERT_TRUE(server->activate(props()));
    EXPECT_EQ(early.createCount, 1);

    TestClientCallbacks late;
    late.version = 2;
    // The database is already open, so the tables are made inside this call.
    server->registerClient("Late", late, false);
    EXPECT_EQ(late.createCount, 1);
    EXPECT_TRUE(log.contains("SQL Client Late will create tables"));
    // Closes the server's connection before storedVersion() opens the file on its own.
    server.reset();
    EXPECT_EQ(storedVersion("Early"), 0);
    EXPECT_EQ(storedVersion("Late"), 2);
}

// Three servers follow each other on one file. The first creates the tables at version 0, the
// second is asked for 3 and runs the steps 1, 2 and 3 in turn, and the third finds version 3 and
// has nothing to do.
TEST_F(SqlLiteServerTest, SchemaMigratesOneVersionAtATimeAndKeepsItsRows) {
    {
        auto server = makeServer();
        TestClientCallbacks v0;
        server->registerClient("Items", v0, false);
        ASSERT_TRUE(server->activate(props()));
    }
    {
        auto server = makeServer();
        TestClientCallbacks v3;
        v3.version = 3;
        server->registerClient("Items", v3, false);
        ASSERT_TRUE(server->activate(props()));
        // The client already has a stored version, so it is migrated and its tables are not
        // created anew.
        EXPECT_EQ(v3.createCount, 0);
        EXPECT_EQ(v3.migrations, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(log.contains("Migrating client Items to 2"));
    }
    EXPECT_EQ(storedVersion("Items"), 3);
    {
        auto server = makeServer();
        TestClientCallbacks same;
        same.version = 3;
        server->registerClient("Items", same, false);
        ASSERT_TRUE(server->activate(props()));
        EXPECT_TRUE(same.migrations.empty());
        EXPECT_EQ(same.createCount, 0);
    }
}

TEST_F(SqlLiteServerTest, ANewerStoredSchemaIsRefusedInsteadOfSteppedThrough) {
    {
        auto server = makeServer();
        TestClientCallbacks newer;
        newer.version = 5;
        server->registerClient("Items", newer, false);
        ASSERT_TRUE(server->activate(props()));
    }
    auto server = makeServer();
    TestClientCallbacks older;
    older.version = 2;
    ISqlClient* client = server->registerClient("Items", older, false);
    // Activation succeeds all the same: the mismatch concerns this client and not the file, which
    // other clients may still use.
    ASSERT_TRUE(server->activate(props()));
    EXPECT_TRUE(older.migrations.empty());
    EXPECT_TRUE(log.contains("found schema version 5"));
    EXPECT_EQ(client->getStatement(2), nullptr);
    EXPECT_FALSE(client->execute("SELECT 1"));
    // Exactly two problems over the activation and the two refused calls; a client that repeated
    // its report would raise the count.
    ASSERT_EQ(older.problems.size(), 2u);
    server.reset();
    // The stored version must stay at 5, otherwise a later program with the newer schema would
    // migrate tables that already have it.
    EXPECT_EQ(storedVersion("Items"), 5);
}

TEST_F(SqlLiteServerTest, EveryOpenTellsTheClientsOnceTheirSchemaIsCurrent) {
    auto server = makeServer();
    TestClientCallbacks created;
    server->registerClient("Items", created, false);
    EXPECT_EQ(created.openedCount, 0);
    ASSERT_TRUE(server->activate(props()));
    EXPECT_EQ(created.openedCount, 1);  // after its tables were created

    TestClientCallbacks migrated;
    migrated.version = 1;
    server->registerClient("Migrated", migrated, false);
    EXPECT_EQ(migrated.openedCount, 1);
    // Closing and reopening counts as another opening, so both clients hear of it again although
    // their schema has not changed.
    server->closeAndBlock();
    server->unblock();
    EXPECT_EQ(created.openedCount, 2);   // the same version
    EXPECT_EQ(migrated.openedCount, 2);
    server.reset();

    auto later = makeServer();
    TestClientCallbacks newer;
    newer.version = 2;
    later->registerClient("Migrated", newer, false);
    ASSERT_TRUE(later->activate(props()));
    // The file stands at version 1, so a client at version 2 gets just the one missing step.
    EXPECT_EQ(newer.migrations, std::vector<int>{2});
    EXPECT_EQ(newer.openedCount, 1);  // after the migration

    TestClientCallbacks older;
    older.version = 0;
    later->closeAndBlock();
    // Registered while the file is closed, so its version is examined in unblock(). Version 2 is
    // stored and this client knows only 0, hence no opened call.
    later->registerClient("Migrated", older, false);
    later->unblock();
    EXPECT_EQ(older.openedCount, 0);  // a schema it cannot use is not opened for it
}

TEST_F(SqlLiteServerTest, ReleasingAClientTwiceIsReported) {
    auto server = makeServer();
    ASSERT_TRUE(server->activate(props()));
    TestClientCallbacks callbacks;
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    server->releaseClient(client);
    EXPECT_TRUE(log.contains("Releasing client Items from instance "));
    // Checked between the two releases, so that the message found afterwards can only come from
    // the second one.
    EXPECT_FALSE(log.contains("Unknown client is trying to unregister"));
    server->releaseClient(client);
    EXPECT_TRUE(log.contains("Unknown client is trying to unregister"));
}

// The current file has one row and its replacement two, so the count tells which file a reader
// saw. The reader starts while the server is blocked, and its answer of 2 shows that it waited for
// the new file and did not fail on the closed one.
TEST_F(SqlLiteServerTest, BlockedServerKeepsOtherThreadsWaitingUntilTheFileIsReplaced) {
    auto server = makeServer();
    TestClientCallbacks callbacks;
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    ASSERT_TRUE(server->activate(props()));
    ASSERT_TRUE(client->execute("INSERT INTO items(id) VALUES (1)"));

    // A replacement file with two rows, prepared by another server elsewhere.
    {
        // Lives in its own scope so that next.sqlite3 is closed and complete before it is moved.
        SqlLiteServer other([this](int) { return dir.str(); });
        TestClientCallbacks otherCallbacks;
        ISqlClient* otherClient = other.registerClient("Items", otherCallbacks, false);
        ASSERT_TRUE(other.activate(props("next.sqlite3")));
        ASSERT_TRUE(otherClient->execute("INSERT INTO items(id) VALUES (1), (2)"));
    }

    server->closeAndBlock();
    EXPECT_FALSE(server->isOpen());
    std::atomic<int> seen{-1};
    std::thread reader([&] { seen = countItems(*client); });
    // Gives the reader time to reach the lock. The value -1 would also fit a failed count, so the
    // proof lies in the 2 after unblock().
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(seen.load(), -1);
    // Has to happen between closeAndBlock() and unblock(): before, the server still has the old
    // file open, and afterwards it has already opened whatever lies at that path.
    std::filesystem::rename(dir / "next.sqlite3", dir / "nav.sqlite3");
    server->unblock();
    reader.join();
    EXPECT_EQ(seen.load(), 2);
    EXPECT_TRUE(server->isOpen());
    // The lock is free again for another thread.
    std::thread again([&] { seen = countItems(*client); });
    again.join();
    EXPECT_EQ(seen.load(), 2);
}

TEST_F(SqlLiteServerTest, CloseAndBlockWaitsForAStatementInFlight) {
    auto server = makeServer();
    TestClientCallbacks callbacks;
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    ASSERT_TRUE(server->activate(props()));
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::thread reader([&] {
        auto statement = client->getStatement(2);
        // Set only once the statement exists, so the main thread cannot call closeAndBlock() too
        // early.
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(statement->next());
        // The statement is destroyed after this line, at the end of the lambda. If closeAndBlock()
        // really waits for it, the flag is true by the time the call returns.
        released = true;
    });
    while (!holding) {
        std::this_thread::yield();
    }
    server->closeAndBlock();
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(server->isOpen());
    EXPECT_FALSE(log.contains("Database cannot be closed"));
    server->unblock();
    reader.join();
    // A count of 0 rather than -1 means that the client works again on the reopened file, whose
    // table is empty.
    EXPECT_EQ(countItems(*client), 0);
}

TEST_F(SqlLiteServerTest, ASearchRunsWhileAnotherThreadHoldsAStatement) {
    auto server = makeServer();
    TestClientCallbacks callbacks;
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    ASSERT_TRUE(server->activate(props()));
    ASSERT_TRUE(client->execute("INSERT INTO items(id) VALUES (1), (2), (3)"));

    // Held by this thread for as long as the search runs. An ordinary getStatement() on the other
    // thread would have to wait for it; the search must not.
    auto held = client->getStatement(1);
    std::atomic<int> found{-1};
    std::thread searcher([&] {
        auto search = client->getSearchStatement(2);
        // -2 marks a search that ran but failed, so that it is not mistaken for one that has yet
        // to finish, which is -1.
        found = search && search->next() ? search->getInt("total") : -2;
    });
    const bool ran = kivtest::eventually([&] { return found.load() != -1; });
    // Released before join(): should the search have been waiting after all, it can now end, and
    // the test fails instead of hanging.
    held.reset();
    searcher.join();
    EXPECT_TRUE(ran) << "the search waited for the other statement";
    EXPECT_EQ(found.load(), 3);
}

// Searches must not stay tied to the file that was open when they were first used. A connection
// left open across the rename would go on reading the old, empty table and give 0 instead of 2.
TEST_F(SqlLiteServerTest, SearchesReadTheReplacedFileAfterABlock) {
    auto server = makeServer();
    TestClientCallbacks callbacks;
    ISqlClient* client = server->registerClient("Items", callbacks, false);
    ASSERT_TRUE(server->activate(props()));
    {
        auto search = client->getSearchStatement(2);
        ASSERT_TRUE(search && search->next());
        EXPECT_EQ(search->getInt("total"), 0);
    }
    {
        SqlLiteServer other([this](int) { return dir.str(); });
        TestClientCallbacks otherCallbacks;
        ISqlClient* otherClient = other.registerClient("Items", otherCallbacks, false);
        ASSERT_TRUE(other.activate(props("next.sqlite3")));
        ASSERT_TRUE(otherClient->execute("INSERT INTO items(id) VALUES (1), (2)"));
    }

    server->closeAndBlock();
    EXPECT_FALSE(log.contains("Database cannot be closed"));
    std::filesystem::rename(dir / "next.sqlite3", dir / "nav.sqlite3");
    server->unblock();
    auto search = client->getSearchStatement(2);
    ASSERT_TRUE(search && search->next());
    EXPECT_EQ(search->getInt("total"), 2);
}

TEST_F(SqlLiteServerTest, UnblockReleasesTheLockWhenAClientFailsToInitialize) {
    auto server = makeServer();
    ASSERT_TRUE(server->activate(props()));
    struct Failing : TestClientCallbacks {
        void createTables(ISqlClient&) override { throw std::runtime_error("cannot create"); }
    } failing;
    server->closeAndBlock();
    // Registered while blocked, so createTables() runs, and throws, inside unblock() instead of
    // here.
    server->registerClient("Failing", failing, false);
    EXPECT_THROW(server->unblock(), std::runtime_error);
    std::atomic<bool> locked{false};
    // The check needs another thread, because the one that blocked may pass a lock it still holds.
    // The mutex is unlocked on the same thread that took it, and only if it was taken.
    std::thread other([&] {
        locked = server->getMutex().try_lock();
        if (locked) {
            server->getMutex().unlock();
        }
    });
    other.join();
    EXPECT_TRUE(locked.load());
}

// sqlite3_threadsafe() gives 1 for serialized, 2 for multi-thread and 0 for a library built
// without mutexes. The test relies on a serialized library; the other modes are reached by calling
// threadSafetyReport() directly.
TEST_F(SqlLiteServerTest, ActivationReportsTheLibraryThreadingModeByItsDocumentedMeaning) {
    auto server = makeServer();
    server->activate(props());
    ASSERT_EQ(sqlite3_threadsafe(), 1);
    EXPECT_TRUE(log.contains("Used SQLite 3 library is compiled with enabled serialized threadsafety"));

    const auto serialized = threadSafetyReport(1, SQLITE_OPEN_FULLMUTEX);
    const auto multiThread = threadSafetyReport(2, SQLITE_OPEN_FULLMUTEX);
    const auto single = threadSafetyReport(0, SQLITE_OPEN_FULLMUTEX);
    const auto singleNoFlags = threadSafetyReport(0, 0);
    ASSERT_TRUE(serialized && multiThread && single && singleNoFlags);
    EXPECT_EQ(multiThread->text, "Used SQLite 3 library is compiled with enabled threadsafety, but not serialized");
    // Asking for full mutexes from a library that has none is reported at the critical level.
    EXPECT_EQ(single->level, zuz::LOG_CRITICAL);
    EXPECT_EQ(singleNoFlags->text, "Used SQLite 3 library is compiled with disabled thread safety!");
    // A value outside the three modes yields no report at all.
    EXPECT_FALSE(threadSafetyReport(3, 0));
}

TEST_F(SqlLiteServerTest, AFileThatIsNotADatabaseFailsTheClientsNotTheProcess) {
    kivtest::writeFile(dir / "nav.sqlite3", std::string(4096, 'x'));
    auto server = makeServer();
    TestClientCallbacks callbacks;
    server->registerClient("Items", callbacks, false);
    // The result is not checked: SQLite reads the file's header on first use and not when opening,
    // so the error turns up in the first query.
    server->activate(props());
    EXPECT_TRUE(log.contains("Internal error : File opened that is not a database file. (SQLITE_NOTADB)"));
    EXPECT_EQ(callbacks.createCount, 0) << "no table is made over it";
    EXPECT_FALSE(callbacks.problems.empty());
}

// Reads the file unchanged, in binary mode. A file that cannot be opened gives an empty vector, so
// a comparison means something only if the expected bytes are not empty.
std::vector<char> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An unreadable version table must not be taken for a missing one, or the client's tables would be
// created over existing data. Both rounds run on the same damaged file, and comparing its bytes
// after each shows that neither creation nor closing wrote to it.
TEST_F(SqlLiteServerTest, AVersionTableThatCannotBeReadIsTheClientsProblemAndNoTableIsMadeOverIt) {
    {
        auto server = makeServer();
        TestClientCallbacks first;
        server->registerClient("Items", first, false);
        ASSERT_TRUE(server->activate(props()));
    }
    const std::filesystem::path path = dir / "nav.sqlite3";
    const std::vector<char> damaged = kivtest::damageFirstPageOf(path.string(), "SqlLiteServerClients");
    // A client that only logs its problems, and one that throws them, as the navigation clients do.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throwing client" : "logging client");
        auto server = makeServer();
        TestClientCallbacks callbacks;
        callbacks.throwOnProblem = throws;
        // The registration itself reports nothing here; the version table is read when the server
        // is activated.
        ISqlClient* client = server->registerClient("Items", callbacks, false);
        if (throws) {
            EXPECT_THROW(server->activate(props()), std::runtime_error);
        } else {
            EXPECT_TRUE(server->activate(props()));
            EXPECT_TRUE(log.contains("SQL Client Items cannot read its schema version"));
            EXPECT_FALSE(client->execute("SELECT 1")) << "its tables are not used";
        }
        EXPECT_EQ(callbacks.createCount, 0);
        ASSERT_FALSE(callbacks.problems.empty());
        EXPECT_NE(callbacks.problems.front().find("SQLITE_CORRUPT"), std::string::npos) << callbacks.problems.front();
        // The server goes first, so that whatever it might write on closing is part of the
        // comparison.
        server.reset();
        EXPECT_EQ(fileBytes(path), damaged) << "nothing is written over it";
    }
}

TEST_F(SqlLiteServerTest, AFileCutShortIsSetAsideAndMadeAnewOnlyWhereThatIsAsked) {
    const std::filesystem::path path = dir / "nav.sqlite3";
    for (const bool setAside : {true, false}) {
        SCOPED_TRACE(setAside ? "the program's own file" : "an installed file");
        // Clears out what the first round left, above all its set-aside file, which the second
        // round must not find.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        {
            auto server = makeServer();
            TestClientCallbacks first;
            ISqlClient* client = server->registerClient("Items", first, false);
            ASSERT_TRUE(server->activate(props()));
            // 300 rows of 100 characters make about 30000 bytes, enough pages for the cut to take
            // away real content.
            ASSERT_TRUE(client->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                        "INSERT INTO items(name) SELECT printf('%.100d', i) FROM n"));
        }
        // The first server is already gone at this point, so the file is cut while nobody has it
        // open.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        const std::vector<char> damaged = fileBytes(path);
        // Drops the messages from preparing the file, so the checks below see only the second
        // server.
        log.clear();

        auto server = makeServer();
        // Set before activate(), which is where the damaged file is met.
        server->setAsideWhenUnreadable(setAside);
        TestClientCallbacks callbacks;
        ISqlClient* client = server->registerClient("Items", callbacks, false);
        EXPECT_TRUE(server->activate(props()));
        const std::string aside = path.string() + ".unreadable-";
        bool asideFound = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // rfind() with position 0 tests for a prefix. What follows the dash is left open, so
            // the test does not depend on how the name ends.
            asideFound = asideFound || entry.path().string().rfind(aside, 0) == 0;
        }
        EXPECT_EQ(asideFound, setAside);
        if (setAside) {
            EXPECT_TRUE(log.contains("Unreadable database " + path.string() + " ("));
            EXPECT_FALSE(log.contains("cannot read its schema version")) << log.all();
            EXPECT_FALSE(log.contains("Internal error")) << log.all();
            EXPECT_EQ(callbacks.createCount, 1) << "the client's tables are made in the new file";
            // The rows are not carried over: the client starts with an empty table, and the old
            // content remains only in the file set aside.
            EXPECT_EQ(countItems(*client), 0);
        } else {
            EXPECT_FALSE(log.contains("Unreadable database"));
            server.reset();
            // The damaged file must stay byte for byte as it was when setting aside is off.
            EXPECT_EQ(fileBytes(path), damaged) << "left to its owner";
        }
    }
}

}  // namespace
}  // namespace sql

namespace sql {
namespace {

// Built without a folder function, the server asks the platform helpers, here pointed at temporary
// folders. "appdata" is kind 2, so the file must appear there.
TEST(SqlLiteServerFoldersTest, TheDatabaseLivesInThePlatformFolderOfItsStorageType) {
    kivtest::TempPlatformFolders folders;
    SqlLiteServer server;
    zuz::ServiceProperties properties;
    properties["storage_type"] = "appdata";
    properties["db_file_name"] = "flights.sqlite3";
    ASSERT_TRUE(server.activate(properties));
    EXPECT_EQ(server.getDatabasePath(), folders.folder(2) + "flights.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(folders.folder(2) + "flights.sqlite3"));
}

TEST(SqlLiteServerFoldersTest, ActivatesFromItsJsonPropertyFile) {
    kivtest::TempPlatformFolders folders;
    const std::string file = folders.folder(0) + "sql__SqlLiteServer_factory-13.json";
    // The storage type in the file's content decides, so "cache" leads to folder kind 3.
    kivtest::writeFile(file, R"({"storage_type": "cache", "db_file_name": "FlightPlanNumbers.sqlite3"})");
    zuz::ServiceProperties properties;
    zuz::readPropertiesFromJsonFile(file, properties);
    SqlLiteServer server;
    ASSERT_TRUE(server.activate(properties));
    EXPECT_EQ(server.getDatabasePath(), folders.folder(3) + "FlightPlanNumbers.sqlite3");
    // Activating again reopens the same file without losing a connection.
    TestClientCallbacks callbacks;
    ISqlClient* client = server.registerClient("Items", callbacks, false);
    ASSERT_TRUE(server.activate(properties));
    EXPECT_TRUE(client->execute("INSERT INTO items(id) VALUES (1)"));
    // Still 1 after the second activation: the tables were made at registration, and the reopened
    // file already holds the client's version.
    EXPECT_EQ(callbacks.createCount, 1);
}

}  // namespace
}  // namespace sql
