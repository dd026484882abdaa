/*
 * Vets a downloaded database before use, throwing at the first fault: damage first, then missing
 * tables, since the queries that follow need a readable file with its tables.
 */
#include "navdata/airac/DownloadedDatabaseCheck.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/airac/IDatabaseUtility.h"
#include "navdata/airac/NavigationTables.h"

namespace nav {

void checkDownloadedDatabase(const std::string& path, IDatabaseUtility& utility, const std::string& expectedType) {
    if (const auto damage = findDatabaseDamage(path)) {
        throw DatabaseFileKeeperError("Downloaded database " + *damage);
    }
    if (const auto missing = findMissingNavigationTables(path)) {
        throw DatabaseFileKeeperError("Downloaded database " + *missing);
    }
    // Called only for its exceptions: a missing or unparsable validity rejects the download.
    utility.getValidity(path);
    const std::string type = utility.getDatabaseType(path);
    // An expected type other than these two accepts either kind of data.
    if ((expectedType == "at" || expectedType == "ba") && type != expectedType) {
        throw DatabaseFileKeeperError("Downloaded database holds data type \"" + type + "\", \"" + expectedType +
                                      "\" was asked for");
    }
}

}  // namespace nav
