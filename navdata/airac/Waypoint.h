#pragma once

#include "navdata/airac/IWaypoint.h"
#include "navdata/airac/PointTableQuery.h"

namespace nav {

/// Enroute waypoint queries of the navigation master database.
class Waypoint final : public IWaypoint, public PointTableQuery {
public:
    explicit Waypoint(sql::ISqlServer& masterDb);
};

}  // namespace nav
