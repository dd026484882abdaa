#pragma once

#include "navdata/airac/PointTableClbk.h"

namespace nav {

/// Category 1 for the waypoint types "WU", "WO", "RU", "RO"; 2 for any other text.
int waypointCategory(const std::string& waypointType);

/// Schema and statements of `lido_atr_enroute_waypoints`; every problem becomes a WaypointError.
class WaypointClbk final : public PointTableClbk {
public:
    WaypointClbk();
    void onProblem(const std::string& problem) override;

    static const PointTableSpec& tableSpec();
};

}  // namespace nav
