#pragma once

#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlProblemReceiver.h"

#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace sql {

class ISqlServerSupport;
class ServerCallbacks;
class SqlStatement;

/// The server's record of one registered client: its schema version handling and its
/// cache of prepared statements.
class SqlClient final : public ISqlClient, public ISqlProblemReceiver {
public:
    SqlClient(ISqlServerSupport& server, ServerCallbacks& callbacks, std::string name, bool logProblems);
    ~SqlClient() override;
    SqlClient(const SqlClient&) = delete;
    SqlClient& operator=(const SqlClient&) = delete;

    bool execute(const std::string& sqlText) override;
    std::unique_ptr<ISqlStatement> getStatement(int statementId) override;
    std::unique_ptr<ISqlStatement> getSearchStatement(int statementId) override;
    void releaseStatements() override;

    int checkResult(int resultCode) override;
    void reportProblem(const std::string& problem) override;

    /// Creates or migrates the client's tables in the database just opened.
    void initialize(ISqlServerSupport& server);
    /// Finalizes and forgets every cached statement.
    void clean();

    const std::string& name() const { return mName; }
    /// The database holds a newer schema of this client than this build knows, or one that
    /// cannot be read.
    bool refused() const { return !mRefusal.empty(); }

private:
    using StatementCache = std::map<int, std::unique_ptr<SqlStatement>>;
    SqlStatement* loadStatement(int statementId, sqlite3* database, StatementCache& cache);
    bool usable();
    /// Reports a text that could not be prepared, with the result code that says why.
    void reportUnprepared(int resultCode, const std::string& problem);

    ServerCallbacks& mCallbacks;
    ISqlServerSupport* mServer;
    std::string mName;
    StatementCache mStatements;
    /// Prepared on the server's search connection.
    StatementCache mSearchStatements;
    bool mLogProblems;
    /// Why the tables of this open are not used; empty while they are.
    std::string mRefusal;
};

}  // namespace sql
