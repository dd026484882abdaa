#pragma once

#include "navdata/airac/AirportNameIndex.h"
#include "navdata/sql/ServerCallbacks.h"

#include <cstddef>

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
        // The name searches of 3, 4 and 5 letters without the name index.
        SearchThreeScan = 10,
        SearchFourScan = 11,
        SearchNameScan = 12,
        NameIndexCurrent = 13,
        NameIndexPages = 14,
    };

    /// Spellings in upper and lower case that the search of one or two letters reads.
    static constexpr std::size_t kShortSearchSpellings = 4;

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onOpened(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;

    /// Whether this open's database has its name index; searches scan the names without it.
    bool nameIndexReady() const { return mNameIndex.ready(); }

private:
    AirportNameIndex mNameIndex{NameIndexCurrent, NameIndexPages};
};

}  // namespace nav
