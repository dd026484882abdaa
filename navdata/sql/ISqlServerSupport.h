#pragma once

#include <mutex>
#include <string>

struct sqlite3;

namespace sql {

/// The server's side of a client: the version table, the connection and the lock.
class ISqlServerSupport {
public:
    /// -1 when the name has no row.
    virtual int getClientVersion(const std::string& name) = 0;
    virtual bool updateClientVersion(const std::string& name, int version) = 0;
    virtual bool insertClientVersion(const std::string& name, int version) = 0;
    virtual sqlite3* getDatabase() = 0;
    virtual std::recursive_mutex& getMutex() = 0;
    virtual ~ISqlServerSupport() = default;
};

}  // namespace sql
