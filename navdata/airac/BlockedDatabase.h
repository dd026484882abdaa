#pragma once

#include "navdata/sql/ISqlServer.h"

namespace nav {

/// Keeps the master database closed to every other user while its file is replaced.
class BlockedDatabase {
public:
    explicit BlockedDatabase(sql::ISqlServer& server) : mServer(server) { mServer.closeAndBlock(); }
    ~BlockedDatabase() { mServer.unblock(); }
    BlockedDatabase(const BlockedDatabase&) = delete;
    BlockedDatabase& operator=(const BlockedDatabase&) = delete;

private:
    sql::ISqlServer& mServer;
};

}  // namespace nav
