/*
 * Supplies DatabaseUtility's SQL and prepares the served database for it; a reported problem is
 * thrown.
 */
#include "navdata/airac/DatabaseUtilityClbk.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"

namespace nav {

std::string DatabaseUtilityClbk::getStatementSql(int statementId) {
    switch (statementId) {
    case DatabaseType:
        return "SELECT COUNT(DISTINCT(ifr_capability)) FROM lido_atr_airports;";
    case Validity:
        // DatabaseUtility reads these columns by position on private connections, so their order
        // must stay.
        return "SELECT `airac_cycle`, `valid_from`, `valid_to` FROM validity;";
    default:
        return {};
    }
}

void DatabaseUtilityClbk::createTables(sql::ISqlClient& client) {
    // Lets the Validity statement find its table even in a new database, where it returns no row.
    client.execute("CREATE TABLE IF NOT EXISTS `validity` (`airac_cycle` INTEGER, `valid_from` TEXT, `valid_to` TEXT, "
                   "`market_segment` TEXT);");
    client.execute("PRAGMA cache_size = " + std::to_string(kCacheSize) + ";");
}

void DatabaseUtilityClbk::onProblem(const std::string& problem) {
    throw DatabaseUtilityError(problem);
}

}  // namespace nav
