#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "flightplan/utils/AircraftUtils.h"

#include <cstdint>
#include <functional>
#include <memory>

/// The position prediction along one flight's plan, as the dispatcher stores use it.
/// A seam over AircraftUtils, so the stores can be tested with fixed answers.
class IAircraftUtils {
public:
    enum PredictionResult {
        NotDeparted = AircraftUtils::kNotDeparted,
        EnRoute = AircraftUtils::kEnRoute,
        Arrived = AircraftUtils::kArrived,
        Failed = AircraftUtils::kFailed
    };

    virtual void setFlightPlan(const TFlightPlanElements& plan) = 0;
    virtual void markDirty() = 0;
    virtual bool isDirty() const = 0;
    virtual void updatePosition(const PositionFix& fix) = 0;
    /// bearing in radians.
    virtual int predictPosition(std::int64_t now, LatLon& position, double& bearing) = 0;
    virtual ~IAircraftUtils() = default;
};

/// Makes a fresh (dirty) prediction state for one flight.
using AircraftUtilsFactory = std::function<std::unique_ptr<IAircraftUtils>()>;
