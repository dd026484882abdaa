#include "navdata/airac/AirportClbk.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/SearchIndexes.h"
#include "navdata/sql/ISqlClient.h"

#include <array>

namespace nav {

namespace {
const std::string kFull =
    "SELECT `airport_ident`, `airport_name`, `latitude`, `longitude`, `airport_elevation`, `ils_category`, "
    "`gls_category`, `ifr_capability` FROM `lido_atr_airports`";
const std::string kSearch = "SELECT `airport_ident`, `ata_iata_designator`, `airport_name` FROM `lido_atr_airports`";
// Ties of an identifier in table order, as the scans of the identifier index always gave them.
const std::string kOrder = " ORDER BY `airport_ident` ASC, rowid ASC";

// The user's text is literal: prefixes are ranges in the indexes below, names are found by the
// name index and confirmed by comparing the lower-case forms (LIKE would read wildcards).
const std::string kIdentPrefix =
    "(`airport_ident` >= $prefix_low COLLATE NOCASE AND `airport_ident` < $prefix_high COLLATE NOCASE)";
const std::string kNameContains = "instr(lower(`airport_name`), $name_folded) > 0";
const std::string kIndexedNameContains =
    std::string("(") + AirportNameIndex::candidatesCondition() + " AND " + kNameContains + ")";

/// One or two letters list the first hundred by identifier of a large part of the table. Each
/// spelling of the letters in upper and lower case is one range of the identifier index, read in
/// order up to the hundredth row; designators are few enough to be sorted.
std::string searchShort() {
    std::string arms;
    for (std::size_t variant = 1; variant <= AirportClbk::kShortSearchSpellings; ++variant) {
        const std::string range = "$ident_" + std::to_string(variant);
        arms += "SELECT * FROM (SELECT rowid AS `id`, `airport_ident` AS `ident` FROM `lido_atr_airports` WHERE "
                "`airport_ident` >= " + range + "_low AND `airport_ident` < " + range + "_high" + kOrder +
                " LIMIT 100) UNION ";
    }
    arms += "SELECT * FROM (SELECT rowid AS `id`, `airport_ident` AS `ident` FROM `lido_atr_airports` WHERE "
            "`ata_iata_designator` >= $prefix_low COLLATE NOCASE AND `ata_iata_designator` < $prefix_high COLLATE "
            "NOCASE" + kOrder + " LIMIT 100)";
    return kSearch + " WHERE rowid IN (SELECT `id` FROM (" + arms + " ORDER BY `ident`, `id` LIMIT 100))" + kOrder +
           ";";
}

std::string searchThree(const std::string& nameCondition) {
    return kSearch + " WHERE `ata_iata_designator` = $ata_iata_designator OR " + kIdentPrefix + " OR " +
           nameCondition + kOrder + ";";
}

std::string searchFour(const std::string& nameCondition) {
    return kSearch + " WHERE `airport_ident` = $airport_ident OR " + nameCondition + kOrder + ";";
}

std::string searchName(const std::string& nameCondition) {
    return kSearch + " WHERE " + nameCondition + kOrder + ";";
}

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
// The prefix searches ignore letter case, so only indexes in that collation serve them; the
// designator index carries the identifier, by which its hits are sorted.
const std::array<const char*, 2> kSearchIndexes = {
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_ident_nocase` ON `lido_atr_airports` (`airport_ident` COLLATE "
    "NOCASE);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_airports_IATA_nocase_ident` ON `lido_atr_airports` (`ata_iata_designator` "
    "COLLATE NOCASE, `airport_ident`);",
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
        return searchShort();
    case SearchThree:
        return searchThree(kIndexedNameContains);
    case SearchFour:
        return searchFour(kIndexedNameContains);
    case SearchName:
        return searchName(kIndexedNameContains);
    case SearchThreeScan:
        return searchThree(kNameContains);
    case SearchFourScan:
        return searchFour(kNameContains);
    case SearchNameScan:
        return searchName(kNameContains);
    case NameIndexCurrent:
        return AirportNameIndex::currentCheckSql();
    case NameIndexPages:
        return AirportNameIndex::pagesCheckSql();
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
}

void AirportClbk::onOpened(sql::ISqlClient& client) {
    createSearchIndexes(client, kSearchIndexes, "AirportClbk");
    mNameIndex.refresh(client);
}

void AirportClbk::onProblem(const std::string& problem) {
    throw AirportError(problem);
}

}  // namespace nav
