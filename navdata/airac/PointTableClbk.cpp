/*
 * Answers the server callbacks of a point table from its PointTableSpec, which must outlive the
 * object: statements by number, the table before its index, and the search indexes at opening.
 */
#include "navdata/airac/PointTableClbk.h"

#include "navdata/airac/SearchIndexes.h"
#include "navdata/sql/ISqlClient.h"

namespace nav {

std::string PointTableClbk::getStatementSql(int statementId) {
    if (statementId < 0 || statementId >= static_cast<int>(mSpec.statements.size())) {
        return {};
    }
    const char* sqlText = mSpec.statements[static_cast<std::size_t>(statementId)];
    // A null entry gives the same empty text as a number out of range.
    return sqlText != nullptr ? sqlText : std::string();
}

void PointTableClbk::createTables(sql::ISqlClient& client) {
    client.execute(mSpec.createTable);
    client.execute(mSpec.createIndex);
}

void PointTableClbk::onOpened(sql::ISqlClient& client) {
    createSearchIndexes(client, mSpec.searchIndexes, mClientName);
}

}  // namespace nav
