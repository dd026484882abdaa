#pragma once

#include "navdata/sql/ISqlServer.h"

namespace nav {

/// Keeps the master database closed to every other user while its file is replaced.
class BlockedDatabase {
public:
    explicit BlockedDatabase(sql::ISqlServer& server) : mServer(server) { mServer.closeAndBlock(); }
    /// Opens the database again for everyone. Its clients take the file as they open it, and one that cannot
    /// take it throws here, with the server given back.
    void reopen();
    /// Reopens when reopen() was not reached: on the way out of an error, whose handling a second error from
    /// the reopen must not end.
    ~BlockedDatabase();
    BlockedDatabase(const BlockedDatabase&) = delete;
    BlockedDatabase& operator=(const BlockedDatabase&) = delete;

private:
    sql::ISqlServer& mServer;
    bool mBlocked = true;
};

}  // namespace nav
