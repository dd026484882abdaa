#include "navdata/airac/WaypointClbk.h"

#include "navdata/airac/AiracDataManagerError.h"

namespace nav {

int waypointCategory(const std::string& waypointType) {
    return waypointType == "WU" || waypointType == "WO" || waypointType == "RU" || waypointType == "RO" ? 1 : 2;
}

const PointTableSpec& WaypointClbk::tableSpec() {
    static const PointTableSpec spec{
        "CREATE TABLE IF NOT EXISTS `lido_atr_enroute_waypoints` (     `waypoint_ident` TEXT,     `waypoint_icao` "
        "TEXT,     `waypoint_latitude` REAL,     `waypoint_longitude` REAL,     `waypoint_type` TEXT,     "
        "`waypoint_usage` TEXT,     `waypoint_name_format_ind` TEXT,     `waypoint_visibility` INTEGER);",
        "CREATE INDEX IF NOT EXISTS `lido_atr_waypoints_ident` ON `lido_atr_enroute_waypoints` (`waypoint_ident`);",
        {
            // With the visibility the searches find their hundred rows in the index alone. An
            // index led by the visibility would let the listing of the visible points walk it
            // and change that list's order.
            "CREATE INDEX IF NOT EXISTS `lido_atr_waypoints_ident_nocase_visibility` ON `lido_atr_enroute_waypoints` "
            "(`waypoint_ident` COLLATE NOCASE, `waypoint_visibility`);",
            // One or two letters match a large part of the table; these indexes hand their rows
            // over in table order, so the first hundred are found without sorting all of them.
            "CREATE INDEX IF NOT EXISTS `lido_atr_waypoints_first_letter_visibility` ON "
            "`lido_atr_enroute_waypoints` (lower(substr(`waypoint_ident`, 1, 1)), `waypoint_visibility`);",
            "CREATE INDEX IF NOT EXISTS `lido_atr_waypoints_first_two_letters_visibility` ON "
            "`lido_atr_enroute_waypoints` (lower(substr(`waypoint_ident`, 1, 2)), `waypoint_visibility`);",
        },
        {
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_visibility` = 1;",
            // In table order, as the scan of the table always gave them.
            "SELECT `waypoint_ident`, `waypoint_latitude`, `waypoint_longitude` FROM `lido_atr_enroute_waypoints` "
            "WHERE rowid IN (SELECT rowid FROM `lido_atr_enroute_waypoints` WHERE `waypoint_ident` >= $prefix_low "
            "COLLATE NOCASE AND `waypoint_ident` < $prefix_high COLLATE NOCASE AND `waypoint_visibility` = 1 ORDER BY "
            "rowid LIMIT 100) ORDER BY rowid;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident LIMIT 1",
            "SELECT COUNT(*)     FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_visibility` = 1;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident AND `waypoint_icao` = "
            "$waypoint_icao LIMIT 1;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident;",
            "SELECT `waypoint_ident`, `waypoint_latitude`, `waypoint_longitude` FROM `lido_atr_enroute_waypoints` "
            "WHERE lower(substr(`waypoint_ident`, 1, 1)) = $letters AND `waypoint_visibility` = 1 ORDER BY rowid "
            "LIMIT 100;",
            "SELECT `waypoint_ident`, `waypoint_latitude`, `waypoint_longitude` FROM `lido_atr_enroute_waypoints` "
            "WHERE lower(substr(`waypoint_ident`, 1, 2)) = $letters AND `waypoint_visibility` = 1 ORDER BY rowid "
            "LIMIT 100;",
        },
        "waypoint_ident",
        "waypoint_icao",
        "waypoint_latitude",
        "waypoint_longitude",
        "waypoint_type",
        "$waypoint_ident",
        "$waypoint_icao",
        "Failed to obtain size of Waypoints table",
        &waypointCategory,
    };
    return spec;
}

WaypointClbk::WaypointClbk() : PointTableClbk(tableSpec(), "WaypointClbk") {}

void WaypointClbk::onProblem(const std::string& problem) {
    throw WaypointError(problem);
}

}  // namespace nav
