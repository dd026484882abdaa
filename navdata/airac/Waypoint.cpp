/*
 * Builds the enroute waypoint queries by giving PointTableQuery the master database and new
 * WaypointClbk callbacks.
 */
#include "navdata/airac/Waypoint.h"

#include "navdata/airac/WaypointClbk.h"

namespace nav {

Waypoint::Waypoint(sql::ISqlServer& masterDb) : PointTableQuery(masterDb, "WaypointClbk", std::make_unique<WaypointClbk>()) {}

}  // namespace nav
