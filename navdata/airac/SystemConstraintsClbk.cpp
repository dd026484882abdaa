/*
 * Supplies the tables, indexes and query texts behind the cruise level look-up. createTables
 * prepares the schema, getStatementSql maps a statement id to its text, and any reported problem
 * is raised as an exception.
 */
#include "navdata/airac/SystemConstraintsClbk.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"

#include <array>

namespace nav {

namespace {

// The client runs one statement per call, so each table and index has its own text.
const std::array<const char*, 5> kSchema = {
    "CREATE TABLE IF NOT EXISTS `lido_atr_enroute_airway_leg` (`route_ident` TEXT, `segment_ident` TEXT, "
    "`sequence_number` INTEGER, `fix_ident` TEXT, `fix_icao_code` TEXT, `direction_restriction` TEXT, "
    "`fix_section` TEXT, `fix_subsection` TEXT, `cruise_table_ident` TEXT, `outbound_mag_crs` TEXT, "
    "`route_distance_from` TEXT, `inbound_mag_crs` TEXT, `area_code` TEXT, `min_altitude` TEXT, "
    "`max_altitude` TEXT, `fix_mag_variation` INTEGER);",
    "CREATE TABLE IF NOT EXISTS `lido_atr_cruising_table` (`cruise_tbl_seq_num` TEXT, `cruise_table_ident` TEXT, "
    "`course_to` INTEGER, `mag_true` TEXT, `cruise_level_from` TEXT, `vert_separation` TEXT, `cruise_level_to` "
    "TEXT, `cruise_level_from1` TEXT, `vert_separation1` TEXT, `cruise_level_to1` TEXT, `cruise_level_from2` TEXT, "
    "`vert_separation2` TEXT, `cruise_level_to2` TEXT, `cruise_level_from3` TEXT, `vert_separation3` TEXT, "
    "`cruise_level_to3` TEXT, `course_from` INTEGER);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_route_ident` ON `lido_atr_enroute_airway_leg` (`route_ident`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_fix_ident` ON `lido_atr_enroute_airway_leg` (`fix_ident`);",
    "CREATE INDEX IF NOT EXISTS `lido_atr_cruise_table_ident` ON `lido_atr_enroute_airway_leg` "
    "(`cruise_table_ident`);",
};

}  // namespace

// SystemConstraints reads these results by column number, so the order of the selected columns is
// part of the contract. The lists are spelled out because the table order differs: `course_from`
// is the last column of the cruising table but number 12 in the result. An unknown id gives an
// empty text.
std::string SystemConstraintsClbk::getStatementSql(int statementId) {
    switch (statementId) {
    case AirwayLeg:
        return "SELECT `route_ident`, `fix_ident`, `cruise_table_ident`, `min_altitude`, `max_altitude`, "
               "`fix_mag_variation` FROM `lido_atr_enroute_airway_leg` WHERE `route_ident` = $route_ident AND "
               "`fix_ident` = $fix_ident;";
    case CruiseTable:
        return "SELECT `cruise_level_from`, `vert_separation`, `cruise_level_to`, `cruise_level_from1`, "
               "`vert_separation1`, `cruise_level_to1`, `cruise_level_from2`, `vert_separation2`, `cruise_level_to2`, "
               "`cruise_level_from3`, `vert_separation3`, `cruise_level_to3`, `course_from`, `course_to`, `mag_true` "
               "FROM `lido_atr_cruising_table` WHERE `cruise_table_ident` = $cruise_table_ident;";
    default:
        return {};
    }
}

void SystemConstraintsClbk::createTables(sql::ISqlClient& client) {
    // Runs in array order, tables before the indexes that need them. IF NOT EXISTS lets the whole
    // list run again on a database that already has them.
    for (const char* statement : kSchema) {
        client.execute(statement);
    }
}

void SystemConstraintsClbk::onProblem(const std::string& problem) {
    // Does not return, so whoever reports a problem is left by exception at that point.
    throw SystemConstraintsError(problem);
}

}  // namespace nav
