#include "navdata/airac/AirportNameIndex.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/sql/ISqlClient.h"

#include <array>
#include <chrono>

namespace nav {

namespace {

using zuz::modules::ARDM;

const char* const kStateTable =
    "CREATE TABLE IF NOT EXISTS `kiv_search_indexes` (`name` TEXT PRIMARY KEY, `version` INTEGER, "
    "`source_rows` INTEGER, `source_last_rowid` INTEGER);";

// The index is current when it was built by this layout from a table of the same size and end.
// The supplier replaces whole files, never rows, so this catches a file that was changed anyway.
const char* const kCurrentCheck =
    "SELECT COUNT(*) FROM `kiv_search_indexes` WHERE `name` = 'airport_names' AND `version` = 1 AND "
    "`source_rows` = (SELECT COUNT(*) FROM `lido_atr_airports`) AND `source_last_rowid` IS (SELECT MAX(rowid) "
    "FROM `lido_atr_airports`) AND EXISTS (SELECT 1 FROM `sqlite_master` WHERE `name` = "
    "'kiv_airport_name_trigrams');";

// Reads every page of the index's own tables, in a few milliseconds even for a world of airports: an index trusted
// from its state row is read otherwise only by searches, and a search meets only the pages of its own text.
const char* const kPagesCheck =
    "SELECT `check`.`quick_check` FROM `sqlite_master` AS `table`, pragma_quick_check(`table`.`name`) AS `check` "
    "WHERE `table`.`type` = 'table' AND `table`.`name` GLOB 'kiv_airport_name_trigrams_*' AND "
    "`check`.`quick_check` <> 'ok' LIMIT 1;";

// Contentless: the names stay in the supplier's table alone. The trigram tokenizer folds letter
// case wider than LIKE does, so it finds a superset that the search narrows with LIKE.
const std::array<const char*, 6> kBuild = {
    "DELETE FROM `kiv_search_indexes` WHERE `name` = 'airport_names';",
    "DROP TABLE IF EXISTS `kiv_airport_name_trigrams`;",
    "CREATE VIRTUAL TABLE `kiv_airport_name_trigrams` USING fts5(`airport_name`, content='', "
    "tokenize='trigram');",
    "INSERT INTO `kiv_airport_name_trigrams`(rowid, `airport_name`) SELECT rowid, `airport_name` FROM "
    "`lido_atr_airports`;",
    // One segment: a bulk load leaves many, and every look-up reads them all.
    "INSERT INTO `kiv_airport_name_trigrams`(`kiv_airport_name_trigrams`) VALUES('optimize');",
    // Written last: an index cut short by a crash has no state row and is built again.
    "INSERT INTO `kiv_search_indexes`(`name`, `version`, `source_rows`, `source_last_rowid`) SELECT "
    "'airport_names', 1, COUNT(*), MAX(rowid) FROM `lido_atr_airports`;",
};

void run(sql::ISqlClient& client, const char* sqlText) {
    if (!client.execute(sqlText)) {
        throw AirportError(std::string("cannot run ") + sqlText);
    }
}

}  // namespace

const char* AirportNameIndex::currentCheckSql() {
    return kCurrentCheck;
}

const char* AirportNameIndex::pagesCheckSql() {
    return kPagesCheck;
}

const char* AirportNameIndex::candidatesCondition() {
    return "rowid IN (SELECT rowid FROM `kiv_airport_name_trigrams` WHERE `kiv_airport_name_trigrams` MATCH "
           "$name_phrase)";
}

bool AirportNameIndex::current(sql::ISqlClient& client) const {
    auto check = client.getStatement(mCurrentCheck);
    if (!check || !check->next()) {
        throw AirportError("cannot read the state of the airport name index");
    }
    return check->getInt(0) == 1;
}

void AirportNameIndex::requireReadablePages(sql::ISqlClient& client) const {
    // SQLite's own errors on a page it cannot read reach the client's problem hook, which names them.
    auto check = client.getStatement(mPagesCheck);
    if (!check) {
        throw AirportError("cannot check the pages of the airport name index");
    }
    if (check->next()) {
        throw AirportError(damageProblem("The airport name index is damaged: " + check->getText(0)));
    }
}

void AirportNameIndex::build(sql::ISqlClient& client) {
    ZUZ_LOG(zuz::LOG_INFO, ARDM, "Building the airport name index");
    const auto start = std::chrono::steady_clock::now();
    for (const char* statement : kBuild) {
        run(client, statement);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ZUZ_LOG(zuz::LOG_INFO, ARDM, "Built the airport name index in " << took.count() << " ms");
}

void AirportNameIndex::refresh(sql::ISqlClient& client) {
    mReady = false;
    try {
        run(client, kStateTable);
        if (current(client)) {
            requireReadablePages(client);
        } else {
            build(client);
        }
        mReady = true;
    } catch (const AiracDataManagerError& e) {
        // A damaged file is no reason to scan: it goes the way damage met anywhere goes.
        if (namesDatabaseDamage(e.what())) {
            throw;
        }
        ZUZ_LOG(zuz::LOG_WARN, ARDM, "Airport names cannot be indexed, name searches scan the table: " << e.what());
    }
}

}  // namespace nav
