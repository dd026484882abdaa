#pragma once

#include "flightplan/utils/AircraftUtils.h"
#include "services/dispatcher/IAircraftUtils.h"

/// The dispatcher's prediction seam answered by the flight-plan library's AircraftUtils.
class AircraftUtilsAdapter final : public IAircraftUtils {
public:
    void setFlightPlan(const TFlightPlanElements& plan) override { mUtils.setFlightPlan(plan); }
    void markDirty() override { mUtils.markDirty(); }
    bool isDirty() const override { return mUtils.isDirty(); }
    void updatePosition(const PositionFix& fix) override { mUtils.updatePosition(fix); }
    int predictPosition(std::int64_t now, LatLon& position, double& bearing) override {
        return mUtils.predictPosition(now, position, bearing);
    }

private:
    AircraftUtils mUtils;
};

/// The factory the stores use unless a test hands them another.
AircraftUtilsFactory defaultAircraftUtilsFactory();
