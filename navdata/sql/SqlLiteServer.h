#pragma once

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "navdata/sql/ISqlProblemReceiver.h"
#include "navdata/sql/ISqlServer.h"
#include "navdata/sql/ISqlServerSupport.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class SqlClient;

/// Owns one database file and its single connection, and shares it among registered
/// clients, each of which keeps its tables at its own schema version.
class SqlLiteServer final : public ISqlServer, public ISqlServerSupport, public ISqlProblemReceiver {
public:
    /// The folder text of a storage kind (0 resources, 1 user data, 2 application data, 3 cache),
    /// empty or ending in a separator.
    using FolderOfKind = std::function<std::string(int kind)>;

    SqlLiteServer();
    explicit SqlLiteServer(FolderOfKind folderOfKind);
    ~SqlLiteServer() override;
    SqlLiteServer(const SqlLiteServer&) = delete;
    SqlLiteServer& operator=(const SqlLiteServer&) = delete;

    /// Reads storage_type and db_file_name and opens the database; true when it is open.
    bool activate(const zuz::ServiceProperties& properties);
    /// For a file the program keeps for itself: at each open, one that SQLite finds damaged or not a
    /// database is set aside (setAsideUnreadableDatabase) and a new one made in its place, before any
    /// client reads it. Off by default: an installed or downloaded database is its owner's to replace.
    void setAsideWhenUnreadable(bool on) { mSetAsideWhenUnreadable = on; }

    ISqlClient* registerClient(const std::string& name, ServerCallbacks& callbacks, bool logProblems) override;
    void releaseClient(ISqlClient* client) override;
    void closeAndBlock() override;
    void unblock() override;
    const std::string& getDatabasePath() const override { return mDatabasePath; }
    bool isOpen() const override { return mDatabase != nullptr; }

    int getClientVersion(const std::string& name, ISqlProblemReceiver& problems) override;
    bool updateClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) override;
    bool insertClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) override;
    sqlite3* getDatabase() override { return mDatabase; }
    std::recursive_mutex& getMutex() override { return mMutex; }
    sqlite3* getSearchDatabase() override;
    std::recursive_mutex& getSearchMutex() override { return mSearchMutex; }

    int checkResult(int resultCode) override;
    void reportProblem(const std::string& problem) override;

    /// The folder kind of a storage_type text; kind 1 for anything unknown.
    static int storageKind(const std::string& storageType);

private:
    bool openDatabase();
    bool closeDatabase();
    void closeSearchDatabase();
    sqlite3_stmt* prepareVersionStatement(const char* sqlText);
    void finalizeVersionStatements();

    std::string mDatabasePath;
    int mOpenFlags;
    sqlite3* mDatabase = nullptr;
    sqlite3_stmt* mReadVersion = nullptr;
    sqlite3_stmt* mUpdateVersion = nullptr;
    sqlite3_stmt* mInsertVersion = nullptr;
    std::vector<std::unique_ptr<SqlClient>> mClients;
    std::recursive_mutex mMutex;
    // Searches read through a connection of their own: one connection runs one statement step at a
    // time, and a name search's first step sorts all its rows, which would hold every look-up.
    sqlite3* mSearchDatabase = nullptr;
    std::recursive_mutex mSearchMutex;
    FolderOfKind mFolderOfKind;
    bool mSetAsideWhenUnreadable = false;
};

}  // namespace sql
