#pragma once

#include "navdata/airac/ISystemConstraints.h"
#include "navdata/airac/SystemConstraintsClbk.h"

#include <atomic>
#include <map>
#include <memory>

namespace sql {
class ISqlClient;
class ISqlServer;
}  // namespace sql

namespace nav {

/// Works out, for every point of a flight plan, the cruise levels that the airway by which
/// it is reached and that airway's cruising table allow.
class SystemConstraints final : public ISystemConstraints {
public:
    explicit SystemConstraints(sql::ISqlServer& masterDb);
    ~SystemConstraints() override;
    SystemConstraints(const SystemConstraints&) = delete;
    SystemConstraints& operator=(const SystemConstraints&) = delete;

    void setConstraintParameters(int first, int levelCeiling) override;
    bool applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints, CruiseLevelLists& out) override;

    int levelCeiling() const { return mLevelCeiling.load(); }

    struct AirwayLegConstraint;
    struct ConstraintPoint;
    struct PointLevelBands;

private:
    using LegMap = std::map<std::string, AirwayLegConstraint>;

    LegMap getAirwaysInfo(const std::vector<ConstraintPoint>& points);
    static bool waypointsPostProcess(std::vector<ConstraintPoint>& points, const LegMap& legs);
    void evaluateCruiseTables(const std::vector<ConstraintPoint>& points, std::vector<PointLevelBands>& courseBands,
                              std::vector<PointLevelBands>& allBands);
    std::vector<CruiseLevelInfo> buildLevelInfo(const std::vector<PointLevelBands>& points) const;
    static CruiseLevelLists combineLevelInfo(std::vector<CruiseLevelInfo> course, std::vector<CruiseLevelInfo> all);

    sql::ISqlClient* mClient = nullptr;
    sql::ISqlServer& mServer;
    std::unique_ptr<SystemConstraintsClbk> mCallbacks;
    // Set by the plan's owner while look-ups may run on other threads.
    std::atomic<int> mFirstParameter{0};
    std::atomic<int> mLevelCeiling{0};
};

}  // namespace nav
