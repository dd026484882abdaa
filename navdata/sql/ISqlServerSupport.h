#pragma once

#include <climits>
#include <mutex>
#include <string>

struct sqlite3;

namespace sql {

class ISqlProblemReceiver;

/// The server's side of a client: the version table, the connection and the lock.
class ISqlServerSupport {
public:
    /// What getClientVersion returns when the version table cannot be read at all.
    static constexpr int kVersionUnreadable = INT_MIN;

    /// The version operations report their problems to the client's receiver: a version table
    /// that cannot be read is the client's problem, not a missing row.
    /// -1 when the name has no row; kVersionUnreadable when the table cannot be read.
    virtual int getClientVersion(const std::string& name, ISqlProblemReceiver& problems) = 0;
    virtual bool updateClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) = 0;
    virtual bool insertClientVersion(const std::string& name, int version, ISqlProblemReceiver& problems) = 0;
    virtual sqlite3* getDatabase() = 0;
    virtual std::recursive_mutex& getMutex() = 0;
    /// A read-only connection of its own for searches, opened at the first call; null where there
    /// is none (no open database, a database in memory). Call with the search mutex held.
    virtual sqlite3* getSearchDatabase() = 0;
    /// Held while a search statement lives; taken after the server mutex where both are taken.
    virtual std::recursive_mutex& getSearchMutex() = 0;
    virtual ~ISqlServerSupport() = default;
};

}  // namespace sql
