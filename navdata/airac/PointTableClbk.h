#pragma once

#include "navdata/sql/ServerCallbacks.h"

#include <array>
#include <string>

namespace nav {

/// How one supplier table of points is laid out and queried.
struct PointTableSpec {
    enum Statement { AllVisible = 0, Search = 1, ByIdent = 2, CountVisible = 3, ByIdentAndLabel = 4, AllByIdent = 5 };

    const char* createTable;
    const char* createIndex;
    std::array<const char*, 6> statements;
    const char* identColumn;
    const char* labelColumn;
    const char* latitudeColumn;
    const char* longitudeColumn;
    const char* categoryColumn;
    const char* identParameter;
    const char* labelParameter;
    const char* countFailure;
    int (*category)(const std::string& categoryText);
};

/// Callbacks of a point table; the subclass decides which error a problem becomes.
class PointTableClbk : public sql::ServerCallbacks {
public:
    explicit PointTableClbk(const PointTableSpec& spec) : mSpec(spec) {}

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;

    const PointTableSpec& spec() const { return mSpec; }

private:
    const PointTableSpec& mSpec;
};

}  // namespace nav
