#pragma once

#include "navdata/airac/CruiseLevelRecords.h"

namespace nav {

/// Cruise levels allowed along a flight plan by its airways and their cruise tables.
class ISystemConstraints {
public:
    virtual ~ISystemConstraints() = default;
    /// The first parameter is kept for callers; the second is the level ceiling in feet.
    virtual void setConstraintParameters(int first, int levelCeiling) = 0;
    /// False, with the output untouched, when the plan has no point on an airway or the
    /// airway data is incomplete.
    virtual bool applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints, CruiseLevelLists& out) = 0;
};

}  // namespace nav
