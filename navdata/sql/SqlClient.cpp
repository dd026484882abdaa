/*
 * Keeps one client's schema at the version its callbacks ask for and hands out its prepared
 * statements. initialize() runs for an opened database and either brings the tables up to date or
 * records a refusal, which then turns away later statement and execute calls. Statements are
 * prepared on first use, cached by id separately for the main and the search connection, and
 * returned in a wrapper that holds the matching mutex. Result codes and problem texts end in the
 * callbacks, which may throw, so raw handles are finalized or owned before a problem is reported.
 */
#include "navdata/sql/SqlClient.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/sql/ISqlServerSupport.h"
#include "navdata/sql/LockedSqlStatementWrapper.h"
#include "navdata/sql/ServerCallbacks.h"
#include "navdata/sql/SqlStatement.h"
#include "navdata/sql/SqliteResultText.h"

#include <sqlite3.h>

namespace sql {

namespace {
using zuz::modules::SQLS;

/// SQLite found the file damaged, or no database at all, while it read the schema or the tables a text names.
bool namesDamage(int resultCode) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = resultCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
}  // namespace

SqlClient::SqlClient(ISqlServerSupport& server, ServerCallbacks& callbacks, std::string name, bool logProblems)
    : mCallbacks(callbacks), mServer(&server), mName(std::move(name)), mLogProblems(logProblems) {}

SqlClient::~SqlClient() {
    clean();
}

void SqlClient::initialize(ISqlServerSupport& server) {
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, "Initializing client " << mName);
    mServer = &server;
    // A refusal belongs to one open of the file; left in place, it would make usable() reject the
    // statements that createTables and migrate run below.
    mRefusal.clear();
    // A client whose callbacks throw on problems leaves here with the error of a version table
    // that cannot be read, before anything is written over the file.
    const int stored = mServer->getClientVersion(mName, *this);
    const int current = mCallbacks.getVersion();
    if (stored == ISqlServerSupport::kVersionUnreadable) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS,
                "SQL Client " << mName << " cannot read its schema version; its tables are left as they are");
        mRefusal = "SQL client " + mName + " cannot read its schema version in the database";
        return;
    }
    if (stored == -1) {
        ZUZ_LOG(zuz::LOG_INFO, SQLS, "SQL Client " << mName << " will create tables");
        mCallbacks.createTables(*this);
        // Recorded only after the tables are made: when createTables throws, no row exists and the
        // next open creates them again.
        mServer->insertClientVersion(mName, mCallbacks.getVersion(), *this);
        mCallbacks.onOpened(*this);
        return;
    }
    if (stored == current) {
        mCallbacks.onOpened(*this);
        return;
    }
    if (stored > current || stored < -1) {
        // A schema written by a newer build (or a damaged version row) cannot be stepped up
        // to ours; using its tables would read data of an unknown layout.
        ZUZ_LOG(zuz::LOG_ERROR, SQLS,
                "SQL Client " << mName << " found schema version " << stored
                              << " in the database, which this build cannot use (its version is " << current
                              << "); the database is incompatible");
        mRefusal = "SQL client " + mName + " refuses a database with a newer schema than its own";
        return;
    }
    // With 2 stored and 4 current this runs migrate(3) and migrate(4), recording each step once it
    // is done. Should migrate(4) throw, 3 stays on file and the next open resumes at 4. Here
    // stored lies between 0 and current - 1, so at least one step runs.
    for (int version = stored + 1;; ++version) {
        ZUZ_LOG(zuz::LOG_INFO, SQLS, "Migrating client " << mName << " to " << version);
        mCallbacks.migrate(version, *this);
        mServer->updateClientVersion(mName, version, *this);
        if (version >= current) {
            break;
        }
    }
    mCallbacks.onOpened(*this);
}

bool SqlClient::usable() {
    // Checked at every use, so a refused client hears the reason again with each call.
    if (!mRefusal.empty()) {
        reportProblem(mRefusal);
        return false;
    }
    if (mServer->getDatabase() == nullptr) {
        reportProblem("SQL client " + mName + " has no open database");
        return false;
    }
    return true;
}

void SqlClient::clean() {
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, "Cleaning after client " << mName);
    for (StatementCache* cache : {&mStatements, &mSearchStatements}) {
        for (auto& [id, statement] : *cache) {
            // The handle is taken out first and finalized after its wrapper is gone. This has to
            // happen before the connection closes, because sqlite3_close answers SQLITE_BUSY while
            // a statement is unfinalized.
            sqlite3_stmt* handle = statement->detach();
            statement.reset();
            sqlite3_finalize(handle);
        }
        cache->clear();
    }
}

// Needs both mutexes because clean() empties both caches. Handles of the calling thread do not
// block it, the mutexes being recursive, so drop them beforehand: they refer to the statements
// destroyed here.
void SqlClient::releaseStatements() {
    std::scoped_lock lock(mServer->getMutex(), mServer->getSearchMutex());
    clean();
}

// The cache must be the one kept for the given connection, as a prepared statement works only on
// the connection that compiled it. The cache owns the result. Failures are not cached, so the next
// request tries again.
SqlStatement* SqlClient::loadStatement(int statementId, sqlite3* database, StatementCache& cache) {
    const auto cached = cache.find(statementId);
    if (cached != cache.end()) {
        // A new handle must not go on in the middle of the previous run.
        cached->second->reset();
        return cached->second.get();
    }
    ZUZ_LOG(zuz::LOG_DEBG, SQLS, "Loading statement " << statementId << " of client " << mName);
    const std::string sqlText = mCallbacks.getStatementSql(statementId);
    if (sqlText.empty()) {
        reportProblem("Missing SQL for statement with ID " + std::to_string(statementId));
        return nullptr;
    }
    sqlite3_stmt* handle = nullptr;
    const int result =
        sqlite3_prepare_v2(database, sqlText.c_str(), static_cast<int>(sqlText.size()), &handle, nullptr);
    if (result != SQLITE_OK) {
        // Finalized before the report, which may leave by an exception.
        sqlite3_finalize(handle);
        reportUnprepared(result,
                         "Statement with ID " + std::to_string(statementId) + " contains bad SQL : \"" + sqlText + "\"");
        return nullptr;
    }
    auto statement = std::make_unique<SqlStatement>(database, handle, this);
    SqlStatement* loaded = statement.get();
    cache.emplace(statementId, std::move(statement));
    return loaded;
}

std::unique_ptr<ISqlStatement> SqlClient::getStatement(int statementId) {
    std::lock_guard<std::recursive_mutex> lock(mServer->getMutex());
    if (!usable()) {
        return nullptr;
    }
    SqlStatement* statement = loadStatement(statementId, mServer->getDatabase(), mStatements);
    if (statement == nullptr) {
        return nullptr;
    }
    // The wrapper locks the mutex a second time before the guard lets go, so no other thread gets
    // in between loading the statement and handing it out.
    return std::make_unique<LockedSqlStatementWrapper>(*statement, mServer->getMutex());
}

std::unique_ptr<ISqlStatement> SqlClient::getSearchStatement(int statementId) {
    std::unique_lock<std::recursive_mutex> lock(mServer->getSearchMutex());
    sqlite3* search = refused() ? nullptr : mServer->getSearchDatabase();
    if (search == nullptr) {
        // Where both mutexes are taken the server mutex comes first, so the search mutex is given
        // up before getStatement() locks the other. A refused client also comes this way, and
        // usable() then reports the refusal.
        lock.unlock();
        return getStatement(statementId);
    }
    SqlStatement* statement = loadStatement(statementId, search, mSearchStatements);
    if (statement == nullptr) {
        return nullptr;
    }
    return std::make_unique<LockedSqlStatementWrapper>(*statement, mServer->getSearchMutex());
}

// Compiles the text anew each time and caches nothing. SQLite prepares only the first statement of
// a text, so each command needs a call of its own.
bool SqlClient::execute(const std::string& sqlText) {
    std::lock_guard<std::recursive_mutex> lock(mServer->getMutex());
    if (!usable()) {
        return false;
    }
    sqlite3_stmt* handle = nullptr;
    const int result = sqlite3_prepare_v2(mServer->getDatabase(), sqlText.c_str(), static_cast<int>(sqlText.size()),
                                          &handle, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(handle);
        reportUnprepared(result, "Bad SQL : \"" + sqlText + "\"");
        return false;
    }
    // The handle is finalized even when the receiver throws.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(handle, sqlite3_finalize);
    SqlStatement statement(mServer->getDatabase(), handle, this);
    return statement.execute();
}

void SqlClient::reportUnprepared(int resultCode, const std::string& problem) {
    // A client that ends at the first report must hear of damage first: it would take the text for a fault of its
    // own, and the file would never be mended.
    if (namesDamage(resultCode)) {
        checkResult(resultCode);
        reportProblem(problem);
        return;
    }
    reportProblem(problem);
    checkResult(resultCode);
}

int SqlClient::checkResult(int resultCode) {
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE) {
        return resultCode;
    }
    const std::string text = sqliteResultText(resultCode);
    if (mLogProblems) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, mName << " SQL client has received error of : " << text);
        ZUZ_LOG(zuz::LOG_ERROR, SQLS,
                mName << " SQL client has received internal error of : " << sqlite3_errstr(resultCode));
    }
    // Comes after the logging, because a callback that throws would otherwise keep the entries
    // from being written.
    mCallbacks.onProblem(text);
    return resultCode;
}

void SqlClient::reportProblem(const std::string& problem) {
    if (problem.empty()) {
        return;
    }
    if (mLogProblems) {
        ZUZ_LOG(zuz::LOG_ERROR, SQLS, mName << " SQL client has received error of : " << problem);
    }
    mCallbacks.onProblem(problem);
}

}  // namespace sql
