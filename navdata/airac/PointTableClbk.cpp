#include "navdata/airac/PointTableClbk.h"

#include "navdata/sql/ISqlClient.h"

namespace nav {

std::string PointTableClbk::getStatementSql(int statementId) {
    if (statementId < 0 || statementId >= static_cast<int>(mSpec.statements.size())) {
        return {};
    }
    return mSpec.statements[static_cast<std::size_t>(statementId)];
}

void PointTableClbk::createTables(sql::ISqlClient& client) {
    client.execute(mSpec.createTable);
    client.execute(mSpec.createIndex);
}

}  // namespace nav
