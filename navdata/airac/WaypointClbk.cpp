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
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_visibility` = 1;",
            "SELECT `waypoint_ident`, `waypoint_latitude`, `waypoint_longitude`     FROM `lido_atr_enroute_waypoints`  "
            "   WHERE `waypoint_visibility` = 1 AND `waypoint_ident` LIKE $waypoint_ident LIMIT 100;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident LIMIT 1",
            "SELECT COUNT(*)     FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_visibility` = 1;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident AND `waypoint_icao` = "
            "$waypoint_icao LIMIT 1;",
            "SELECT `waypoint_ident`, `waypoint_icao`, `waypoint_latitude`, `waypoint_longitude`, `waypoint_type`     "
            "FROM `lido_atr_enroute_waypoints`     WHERE `waypoint_ident` = $waypoint_ident;",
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

WaypointClbk::WaypointClbk() : PointTableClbk(tableSpec()) {}

void WaypointClbk::onProblem(const std::string& problem) {
    throw WaypointError(problem);
}

}  // namespace nav
