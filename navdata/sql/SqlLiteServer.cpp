/*
 * Owns the connections to one database file and the clients registered on it, and keeps each
 * client's schema version in a table of that file. Opening makes the main connection, the version
 * table and its three statements, and initializes the clients last, because they read their
 * versions through those statements. Closing finalizes the cached and version statements before it
 * closes the main connection. A second, read-only connection is opened when a search first asks
 * for it. Where both recursive mutexes are locked one by one, the server mutex precedes the search
 * mutex; closeAndBlock() keeps both until unblock() has tried to reopen the file.
 */
#include "navdata/sql/SqlLiteServer.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/sqlite/UnreadableDatabase.h"
#include "navdata/sql/ServerCallbacks.h"
#include "navdata/sql/SqlClient.h"
#include "navdata/sql/SqlStatement.h"
#include "navdata/sql/SqliteResultText.h"
#include "navdata/sql/StorageFolders.h"
#include "navdata/sql/ThreadSafetyReport.h"

#include <sqlite3.h>

#include <algorithm>

namespace sql {

namespace {
using zuz::modules::SQLS;
const std::string kStars(30, '*');

const char* const kCreateVersionTable =
    "CREATE TABLE SqlLiteServerClients ('name' TEXT NOT NULL,'version' INTEGER NOT NULL)";
const char* const kReadVersion = "SELECT version FROM SqlLiteServerClients WHERE name = ?";
const char* const kUpdateVersion = "UPDATE SqlLiteServerClients SET version = ? WHERE name = ?";
const char* const kInsertVersion = "INSERT INTO SqlLiteServerClients(name, version) VALUES(?,?)";
// A search waits this long for a writer of the main connection to commit.
constexpr int kSearchBusyTimeoutMs = 5000;

/// Passes every problem on and remembers that there was one: a read that fails must not count
/// as a read that found no row.
class FailureNotingReceiver final : public ISqlProblemReceiver {
public:
    explicit FailureNotingReceiver(ISqlProblemReceiver& inner) : mInner(inner) {}
    // The flag is set before the code is passed on, as the inner receiver may throw.
    int checkResult(int resultCode) override {
        if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE) {
            mFailed = true;
        }
        return mInner.checkResult(resultCode);
    }
    void reportProblem(const std::string& problem) override {
        if (!problem.empty()) {
            mFailed = true;
        }
        mInner.reportProblem(problem);
    }
    bool failed() const { return mFailed; }

private:
    ISqlProblemReceiver& mInner;
    bool mFailed = false;
};
}  // namespace

SqlLiteServer::SqlLiteServer() : SqlLiteServer(storageFolderOfKind) {}

// The folder lookup is a parameter, so another one can stand in for storageFolderOfKind.
// SQLITE_OPEN_FULLMUTEX becomes part of the flags of both connections.
SqlLiteServer::SqlLiteServer(FolderOfKind folderOfKind)
    : mOpenFlags(SQLITE_OPEN_FULLMUTEX), mFolderOfKind(std::move(folderOfKind)) {}

SqlLiteServer::~SqlLiteServer() {
    // An exception that left the destructor would end the program.
    try {
        closeDatabase();
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, "Caught expection during DB close");
    }
    if (mDatabase != nullptr) {
        // Every statement of ours is finalized by now; let SQLite close once the rest goes.
        sqlite3_close_v2(mDatabase);
        mDatabase = nullptr;
    }
}

// Unknown texts fall back to 1, the same as "userdata"; activate() also uses 1 when the property
// is absent.
int SqlLiteServer::storageKind(const std::string& storageType) {
    if (storageType == "resources") {
        return 0;
    }
    if (storageType == "userdata") {
        return 1;
    }
    if (storageType == "appdata") {
        return 2;
    }
    if (storageType == "cache") {
        return 3;
    }
    return 1;
}

bool SqlLiteServer::activate(const zuz::ServiceProperties& properties) {
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, kStars);
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, "SqlLiteServer::activate()");
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, kStars);

    if (const auto report = threadSafetyReport(sqlite3_threadsafe(), mOpenFlags)) {
        ZUZ_LOG(report->level, SQLS, report->text);
    }

    const auto storage = properties.find("storage_type");
    const int kind = storage == properties.end() ? 1 : storageKind(storage->second.ToString());
    const auto fileName = properties.find("db_file_name");
    if (fileName != properties.end()) {
        // The two texts are joined without adding a separator, so together they must form the full
        // path. Without db_file_name an earlier path is kept, and openDatabase() returns false if
        // there is none.
        mDatabasePath = mFolderOfKind(kind) + fileName->second.ToString();
    }
    return openDatabase();
}

// Gives null when the text cannot be compiled, for instance because the version table is missing.
// The three version methods test for that null before they use a statement.
sqlite3_stmt* SqlLiteServer::prepareVersionStatement(const char* sqlText) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(mDatabase, sqlText, -1, &statement, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    checkResult(result);
    return statement;
}

void SqlLiteServer::finalizeVersionStatements() {
    // Nulling the pointers makes a second call harmless, since sqlite3_finalize ignores null, and
    // lets the version methods see that nothing is prepared.
    for (sqlite3_stmt** statement : {&mReadVersion, &mUpdateVersion, &mInsertVersion}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

// True means that the connection is open and the clients were initialized, even if one of them
// refused its tables. False means that there is no path or the file could not be opened.
bool SqlLiteServer::openDatabase() {
    ZUZ_LOG(zuz::LOG_INFO, SQLS, "Opening database");
    if (mDatabasePath.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, "Cannot open DB without db_file_name parameter");
        return false;
    }
    if (mDatabase != nullptr) {
        // Opening again (a second activation) must not lose the earlier connection.
        closeDatabase();
    }
    if (mSetAsideWhenUnreadable && mDatabasePath != ":memory:") {
        // Kept, such a file would fail the clients' version reads and leave their tables unmade at every start.
        zuz::setAsideUnreadableDatabase(mDatabasePath, SQLS);
    }
    sqlite3* database = nullptr;
    const int result = sqlite3_open_v2(mDatabasePath.c_str(), &database,
                                       mOpenFlags | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        // SQLite hands back a connection even when opening fails, to carry the message and to be
        // closed; only a lack of memory leaves none.
        if (result == SQLITE_NOMEM && database == nullptr) {
            checkResult(result);
            return false;
        }
        ZUZ_LOG(zuz::LOG_CRITICAL, SQLS,
                "Cannot open database " << mDatabasePath << " : "
                                        << (database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result)));
        // Stored so that closeDatabase() can dispose of the failed connection; if that leaves it
        // open, sqlite3_close_v2 takes over.
        mDatabase = database;
        closeDatabase();
        if (mDatabase != nullptr) {
            sqlite3_close_v2(mDatabase);
            mDatabase = nullptr;
        }
        return false;
    }
    mDatabase = database;

    // Fails without effect when the table is already there.
    sqlite3_stmt* create = nullptr;
    // SQLite checks the schema while compiling, so for an existing table the prepare already fails
    // and nothing is stepped. The handle is then null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(mDatabase, kCreateVersionTable, -1, &create, nullptr) == SQLITE_OK) {
        sqlite3_step(create);
    }
    sqlite3_finalize(create);

    // These must follow the creation of the table: SQLite resolves table names while compiling, so
    // in a new file they would fail before it.
    mReadVersion = prepareVersionStatement(kReadVersion);
    mUpdateVersion = prepareVersionStatement(kUpdateVersion);
    mInsertVersion = prepareVersionStatement(kInsertVersion);

    // Runs in the order of registration. An exception from a client's callbacks ends the loop and
    // leaves this method with the connection open, so clients after it are not initialized by this
    // open.
    for (const auto& client : mClients) {
        client->initialize(*this);
    }
    return true;
}

sqlite3* SqlLiteServer::getSearchDatabase() {
    // An open search connection is reused; otherwise null goes out and SqlClient falls back to the
    // main connection. A second connection to ":memory:" would get an empty database of its own.
    if (mSearchDatabase != nullptr || mDatabase == nullptr || mDatabasePath.empty() || mDatabasePath == ":memory:") {
        return mSearchDatabase;
    }
    sqlite3* database = nullptr;
    const int result =
        sqlite3_open_v2(mDatabasePath.c_str(), &database, mOpenFlags | SQLITE_OPEN_READONLY, nullptr);
    if (result != SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_WARN, SQLS,
                "Searches share the main connection, their own cannot be opened: "
                    << (database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result)));
        // A failed open may still have produced a handle to close. The failure is not remembered,
        // so the next search tries again.
        sqlite3_close_v2(database);
        return nullptr;
    }
    // Without a timeout a locked file would answer SQLITE_BUSY at once.
    sqlite3_busy_timeout(database, kSearchBusyTimeoutMs);
    mSearchDatabase = database;
    return mSearchDatabase;
}

// Takes the search mutex itself, which also works under closeAndBlock(), where the same thread
// already holds it.
void SqlLiteServer::closeSearchDatabase() {
    std::lock_guard<std::recursive_mutex> lock(mSearchMutex);
    if (mSearchDatabase != nullptr) {
        // The clients finalized their search statements before.
        sqlite3_close_v2(mSearchDatabase);
        mSearchDatabase = nullptr;
    }
}

// The order matters: sqlite3_close refuses with SQLITE_BUSY while any statement of the connection
// is unfinalized, so client and version statements go first. When it refuses, mDatabase stays set
// and the result is false.
bool SqlLiteServer::closeDatabase() {
    for (const auto& client : mClients) {
        client->clean();
    }
    closeSearchDatabase();
    finalizeVersionStatements();
    if (mDatabase != nullptr) {
        ZUZ_LOG(zuz::LOG_INFO, SQLS, "Closing database");
        const int result = sqlite3_close(mDatabase);
        if (result == SQLITE_OK) {
            mDatabase = nullptr;
            ZUZ_LOG(zuz::LOG_INFO, SQLS, "Database closed");
        } else if (result == SQLITE_BUSY) {
            ZUZ_LOG(zuz::LOG_ERROR, SQLS,
                    "Database cannot be closed because some statements exists or sqlite3_backup call has not "
                    "finished");
        } else {
            checkResult(result);
        }
    }
    return mDatabase == nullptr;
}

void SqlLiteServer::closeAndBlock() {
    ZUZ_LOG(zuz::LOG_INFO, SQLS, "Closing and blocking server instance " << static_cast<const void*>(this));
    // Both locks outlive this method on purpose and are released by unblock(). An exception from
    // closing is swallowed below, so the caller always gets back with the locks held and can pair
    // the two calls.
    mMutex.lock();
    mSearchMutex.lock();
    try {
        closeDatabase();
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, "Caught expection during DB close");
    }
}

// Call it only after closeAndBlock() and on the same thread, because it adopts locks that this
// thread must already hold.
void SqlLiteServer::unblock() {
    ZUZ_LOG(zuz::LOG_INFO, SQLS, "Unblocking server instance " << static_cast<const void*>(this));
    // The lock taken by closeAndBlock is given back even when a client fails to initialize,
    // so a failed reopen cannot leave every other thread waiting for ever.
    std::unique_lock<std::recursive_mutex> blocked(mMutex, std::adopt_lock);
    // Released before the server mutex, and both only after openDatabase() has finished, so no
    // other thread meets a half-initialized database.
    std::unique_lock<std::recursive_mutex> searchesBlocked(mSearchMutex, std::adopt_lock);
    openDatabase();
}

ISqlClient* SqlLiteServer::registerClient(const std::string& name, ServerCallbacks& callbacks, bool logProblems) {
    ZUZ_LOG(zuz::LOG_INFO, SQLS,
            "Registering client " << name << " to instance " << static_cast<const void*>(this));
    auto client = std::make_unique<SqlClient>(*this, callbacks, name, logProblems);
    // A client may write its tables: a search reading meanwhile on its own connection would fail the write as busy.
    std::scoped_lock lock(mMutex, mSearchMutex);
    // With no open database the client is only listed, and the next openDatabase() initializes it.
    // If initialize() throws, the client is destroyed without ever being listed.
    if (mDatabase != nullptr) {
        client->initialize(*this);
    }
    mClients.push_back(std::move(client));
    // The server keeps ownership. Clients are held by unique pointers, so this address stays valid
    // while others are added, until releaseClient() or the server's end.
    return mClients.back().get();
}

void SqlLiteServer::releaseClient(ISqlClient* client) {
    const auto found = std::find_if(mClients.begin(), mClients.end(),
                                    [client](const auto& registered) { return registered.get() == client; });
    if (found == mClients.end()) {
        ZUZ_LOG(zuz::LOG_WARN, SQLS, "Unknown client is trying to unregister");
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, SQLS,
            "Releasing client " << (*found)->name() << " from instance " << static_cast<const void*>(this));
    // Destroys the client, whose destructor finalizes its cached statements; the pointer and any
    // handle obtained through it must not be used afterwards.
    mClients.erase(found);
}

// Three outcomes: a row with version 3 gives 3, a name without a row gives -1, and a failed read
// gives kVersionUnreadable. SqlClient::initialize() creates tables only for -1, so a failure must
// not be passed off as a missing row.
int SqlLiteServer::getClientVersion(const std::string& name, ISqlProblemReceiver& problems) {
    if (mReadVersion == nullptr) {
        // Neither made nor readable: a file this server cannot keep versions in, whose tables must
        // not be made again over what it holds.
        problems.reportProblem("The client versions of " + mDatabasePath + " cannot be read");
        return kVersionUnreadable;
    }
    FailureNotingReceiver noting(problems);
    SqlStatement statement(mDatabase, mReadVersion, &noting);
    statement.bindText(1, name);
    if (statement.next()) {
        return statement.getInt(0);
    }
    // next() is false both at the end of the rows and after an error; only the noting receiver
    // tells the two apart.
    return noting.failed() ? kVersionUnreadable : -1;
}

// Parameters follow the SQL text, so here the version is 1 and the name 2, the reverse of
// insertClientVersion(). An UPDATE that matches no row still runs to its end and counts as
// success.
bool SqlLiteServer::updateClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) {
    if (mUpdateVersion == nullptr) {
        return false;
    }
    SqlStatement statement(mDatabase, mUpdateVersion, &problems);
    statement.bindInt(1, version);
    statement.bindText(2, name);
    return statement.execute();
}

// The table has no unique constraint, so a second insert for a name would add another row.
// SqlClient::initialize() calls this only after getClientVersion() returned -1.
bool SqlLiteServer::insertClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) {
    if (mInsertVersion == nullptr) {
        return false;
    }
    SqlStatement statement(mDatabase, mInsertVersion, &problems);
    statement.bindText(1, name);
    statement.bindInt(2, version);
    return statement.execute();
}

// For the server's own calls, outside any client: it logs and returns the code, and no client
// callback hears of it.
int SqlLiteServer::checkResult(int resultCode) {
    const std::string text = sqliteResultText(resultCode);
    if (!text.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, "Internal error : " << text);
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, "Last error from SQLite 3  : " << sqlite3_errstr(resultCode));
    }
    return resultCode;
}

void SqlLiteServer::reportProblem(const std::string& problem) {
    if (!problem.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, problem);
    }
}

}  // namespace sql
