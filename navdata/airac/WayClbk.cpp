/*
 * Holds the query texts for airway legs and creates the table and indexes they use. The client
 * asks for texts by statement id, and a reported problem becomes a WayError.
 */
#include "navdata/airac/WayClbk.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"

namespace nav {

// Way reads these columns by name, so renaming one here must be matched there. DISTINCT folds rows
// that agree in every selected column, and the sort gives the legs in sequence order. An unknown
// id yields an empty text.
std::string WayClbk::getStatementSql(int statementId) {
    switch (statementId) {
    case LegsOfRoute:
        return "SELECT DISTINCT `sequence_number`, `fix_ident`, `fix_icao_code`, `direction_restriction`, "
               "`fix_section` FROM `lido_atr_enroute_airway_leg`                          WHERE `route_ident` = "
               "$route_ident ORDER BY `sequence_number` ASC;";
    case RoutesThroughFix:
        return "SELECT DISTINCT `fix_ident`, `route_ident` FROM `lido_atr_enroute_airway_leg`                         "
               "          WHERE `fix_ident` = $fix_ident;";
    default:
        return {};
    }
}

void WayClbk::createTables(sql::ISqlClient& client) {
    // SystemConstraintsClbk declares the same table, and with IF NOT EXISTS whichever runs first
    // decides its columns; keep both definitions equal.
    client.execute(
        "CREATE TABLE IF NOT EXISTS `lido_atr_enroute_airway_leg` (                                   `route_ident` "
        "TEXT,                                   `segment_ident` TEXT,                                   "
        "`sequence_number` INTEGER,                                   `fix_ident` TEXT,                              "
        "     `fix_icao_code` TEXT,                                   `direction_restriction` TEXT,                  "
        "                 `fix_section` TEXT,                                   `fix_subsection` TEXT,               "
        "                    `cruise_table_ident` TEXT,                                   `outbound_mag_crs` TEXT,   "
        "                                `route_distance_from` TEXT,                                   "
        "`inbound_mag_crs` TEXT,                                   `area_code` TEXT,                                 "
        "  `min_altitude` TEXT,                                   `max_altitude` TEXT,                               "
        "    `fix_mag_variation` INTEGER );");
    // The indexes follow the table they refer to, one for the filter column of each query above.
    client.execute(
        "CREATE INDEX IF NOT EXISTS `lido_atr_route_ident` ON `lido_atr_enroute_airway_leg` (`route_ident`);");
    client.execute("CREATE INDEX IF NOT EXISTS `lido_atr_fix_ident` ON `lido_atr_enroute_airway_leg` (`fix_ident`);");
}

void WayClbk::onProblem(const std::string& problem) {
    throw WayError(problem);
}

}  // namespace nav
