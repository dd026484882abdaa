#pragma once

#include "navdata/sql/ServerCallbacks.h"

namespace nav {

/// Statements on the metadata of the served database; every problem becomes a DatabaseUtilityError.
class DatabaseUtilityClbk final : public sql::ServerCallbacks {
public:
    enum Statement { DatabaseType = 0, Validity = 1 };

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;

    static constexpr int kCacheSize = 12000;
};

}  // namespace nav
