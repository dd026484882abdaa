#pragma once

#include "navdata/sql/ServerCallbacks.h"

namespace nav {

/// Schema and statements of the airway legs and cruising tables; every problem becomes a
/// SystemConstraintsError.
class SystemConstraintsClbk final : public sql::ServerCallbacks {
public:
    enum Statement { AirwayLeg = 0, CruiseTable = 1 };

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;
};

}  // namespace nav
