#pragma once

#include "navdata/airac/INavPoint.h"

namespace nav {

/// Enroute waypoint queries.
class IWaypoint : public virtual INavPoint {};

}  // namespace nav
