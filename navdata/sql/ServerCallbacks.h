#pragma once

#include <string>

namespace sql {

class ISqlClient;

/// What a component implements to keep tables in a served database.
class ServerCallbacks {
public:
    /// The SQL text of a statement id; empty for an unknown id.
    virtual std::string getStatementSql(int statementId) {
        static_cast<void>(statementId);
        return {};
    }
    /// Moves the schema from targetVersion - 1 to targetVersion.
    virtual void migrate(int targetVersion, ISqlClient& client) {
        static_cast<void>(targetVersion);
        static_cast<void>(client);
    }
    /// The schema version this build writes.
    virtual int getVersion() { return 0; }
    /// Creates the tables of a fresh database at the current version.
    virtual void createTables(ISqlClient& client) = 0;
    /// Runs at every open once the schema is current, for what a client derives from the data
    /// (search indexes): a database replaced underneath the server brings none of it along.
    virtual void onOpened(ISqlClient& client) { static_cast<void>(client); }
    /// Every problem of the client's statements; a client may throw from here.
    virtual void onProblem(const std::string& problem) { static_cast<void>(problem); }
    virtual ~ServerCallbacks() = default;
};

}  // namespace sql
