#pragma once

#include "navdata/sql/ServerCallbacks.h"

namespace nav {

/// Schema and statements of `lido_atr_enroute_airway_leg`; every problem becomes a WayError.
class WayClbk final : public sql::ServerCallbacks {
public:
    enum Statement { LegsOfRoute = 0, RoutesThroughFix = 1 };

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;
};

}  // namespace nav
