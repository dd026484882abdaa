/*
 * Runs a list of index statements for a client and reports whether all succeeded, treating a
 * refused index as a loss of speed and a damaged database as an error.
 */
#include "navdata/airac/SearchIndexes.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/sql/ISqlClient.h"

namespace nav {

namespace {
using zuz::modules::ARDM;
}

bool createSearchIndexes(sql::ISqlClient& client, std::span<const char* const> statements,
                         const std::string& clientName) {
    try {
        for (const char* statement : statements) {
            // A false result is turned into the same exception that execute may raise itself, so
            // both meet the one damage test below. The first failure ends the loop; indexes made
            // before it stay.
            if (!client.execute(statement)) {
                throw AiracDataManagerError(std::string("cannot run ") + statement);
            }
        }
        return true;
    } catch (const AiracDataManagerError& e) {
        // A damaged file is no reason to scan: it goes the way damage met anywhere goes.
        if (namesDatabaseDamage(e.what())) {
            throw;
        }
        ZUZ_LOG(zuz::LOG_WARN, ARDM,
                clientName << ": search indexes cannot be created, searches scan the table: " << e.what());
        return false;
    }
}

}  // namespace nav
