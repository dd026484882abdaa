#pragma once

#include "navdata/sql/ServerCallbacks.h"

#include <array>
#include <string>
#include <vector>

namespace nav {

/// How one supplier table of points is laid out and queried.
struct PointTableSpec {
    enum Statement {
        AllVisible = 0,
        Search = 1,
        ByIdent = 2,
        CountVisible = 3,
        ByIdentAndLabel = 4,
        AllByIdent = 5,
        SearchOneLetter = 6,
        SearchTwoLetters = 7,
    };

    const char* createTable;
    const char* createIndex;
    /// Indexes of the case-free searches, made at every open.
    std::vector<const char*> searchIndexes;
    /// Search: the identifiers in the case-free range "$prefix_low" to "$prefix_high".
    /// SearchOneLetter and SearchTwoLetters, when given: those whose first one or two characters
    /// in lower case are "$letters", for a text of one or two ASCII characters.
    std::array<const char*, 8> statements;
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
    PointTableClbk(const PointTableSpec& spec, std::string clientName)
        : mSpec(spec), mClientName(std::move(clientName)) {}

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onOpened(sql::ISqlClient& client) override;

    const PointTableSpec& spec() const { return mSpec; }

private:
    const PointTableSpec& mSpec;
    const std::string mClientName;
};

}  // namespace nav
