#pragma once

#include "navdata/sql/ServerCallbacks.h"

namespace nav {

/// Schema and statements of the airport table; every problem becomes an AirportError.
class AirportClbk final : public sql::ServerCallbacks {
public:
    enum Statement {
        AllByRunway = 0,
        InBox = 1,
        SearchShort = 2,
        SearchThree = 3,
        SearchFour = 4,
        SearchName = 5,
        ByIdent = 6,
        ByIdentAndName = 7,
        AllByIdent = 8,
        Count = 9,
    };

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;
};

}  // namespace nav
