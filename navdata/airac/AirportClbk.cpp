#include "navdata/airac/AirportClbk.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"

#include <array>

namespace nav {

namespace {
const std::string kFull =
    "SELECT `airport_ident`, `airport_name`, `latitude`, `longitude`, `airport_elevation`, `ils_category`, "
    "`gls_category`, `ifr_capability` FROM `lido_atr_airports`";
const std::string kSearch = "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports`";

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS `lido_atr_airports` (`airport_ident` TEXT, `ata_iata_designator` TEXT, "
    "`airport_name` TEXT, `latitude` REAL, `longitude` REAL, `l_longest_rway` REAL, `l_snd_longest_rway` REAL, "
    "`longest_rway_ident` TEXT, `snd_longest_rway_ident` TEXT, `airport_elevation` REAL, `tz_name` TEXT, "
    "`ils_category` TEXT, `gls_category` TEXT, `ifr_capability` TEXT);";

const std::array<const char*, 5> kIndexes = {
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_latitude` ON `lido_atr_airports` (`latitude`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_longitude` ON `lido_atr_airports` (`longitude`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_IATA` ON `lido_atr_airports` (`ata_iata_designator`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_ident` ON `lido_atr_airports` (`airport_ident`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_name` ON `lido_atr_airports` (`airport_name`);",
};
// LIKE ignores letter case, so only indexes in that collation serve the prefix search;
// without them every search scans the whole table.
const std::array<const char*, 2> kCaseFreeIndexes = {
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_ident_nocase` ON `lido_atr_airports` (`airport_ident` COLLATE "
    "NOCASE);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_IATA_nocase` ON `lido_atr_airports` (`ata_iata_designator` "
    "COLLATE NOCASE);",
};

}  // namespace

std::string AirportClbk::getStatementSql(int statementId) {
    switch (statementId) {
    case AllByRunway:
        return kFull +
               " ORDER BY `l_longest_rway` DESC, `l_snd_longest_rway` DESC, `ils_category` DESC, `gls_category` DESC;";
    case InBox:
        return "SELECT `airport_ident` FROM `lido_atr_airports` WHERE `latitude` >= $latitudeLow AND `latitude` <= "
               "$latitudeHigh AND `longitude` >= $longitudeLow AND `longitude` <= $longitudeHigh LIMIT 1;";
    case SearchShort:
        return kSearch +
               " WHERE `ata_iata_designator` LIKE $ata_iata_designator OR `airport_ident` LIKE $airport_ident ORDER BY "
               "`airport_ident` ASC LIMIT 100;";
    case SearchThree:
        return kSearch +
               " WHERE `ata_iata_designator` = $ata_iata_designator OR `airport_ident` LIKE $airport_ident OR "
               "`airport_name` LIKE $airport_name ORDER BY `airport_ident` ASC;";
    case SearchFour:
        return kSearch +
               " WHERE `airport_ident` = $airport_ident OR `airport_name` LIKE $airport_name ORDER BY `airport_ident` "
               "ASC;";
    case SearchName:
        return kSearch + " WHERE `airport_name` LIKE $airport_name ORDER BY `airport_ident` ASC;";
    case ByIdent:
        return kFull + " WHERE `airport_ident` = $airport_ident LIMIT 1;";
    case ByIdentAndName:
        return kFull + " WHERE `airport_ident` = $airport_ident AND `airport_name` = $airport_name LIMIT 1;";
    case AllByIdent:
        return kFull + " WHERE `airport_ident` = $airport_ident;";
    case Count:
        return "SELECT COUNT(*) FROM `lido_atr_airports`;";
    default:
        return {};
    }
}

void AirportClbk::createTables(sql::ISqlClient& client) {
    client.execute(kCreateTable);
    for (const char* index : kIndexes) {
        client.execute(index);
    }
    for (const char* index : kCaseFreeIndexes) {
        client.execute(index);
    }
}

void AirportClbk::onProblem(const std::string& problem) {
    throw AirportError(problem);
}

}  // namespace nav
