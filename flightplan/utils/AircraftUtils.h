#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <cstdint>

/// One position report of an aircraft.
struct PositionFix {
    std::int64_t time = 0;
    LatLon position;
    /// Track over ground, radians.
    double track = 0.0;
};

/// A flight's plan with the last position fix of its aircraft: where the aircraft is at a
/// given time, with the plan's times corrected by the delay seen at the last fix.
class AircraftUtils {
public:
    enum PredictionResult : int { kNotDeparted = 0, kEnRoute = 1, kArrived = 2, kFailed = 3 };

    void setFlightPlan(const TFlightPlanElements& plan);
    void markDirty() { dirty = true; }
    bool isDirty() const { return dirty; }
    void updatePosition(const PositionFix& fix);
    int predictPosition(std::int64_t now, LatLon& position, double& bearing);
    void recomputeDelayCorrectionByLastPosition(std::int64_t departure, std::int64_t arrival);
    std::int64_t getDelayCorrection() const { return delayCorrection; }

private:
    TFlightPlanElements plan;
    bool planChanged = false;
    bool dirty = true;
    std::int64_t lastFixTime = 0;
    LatLon lastPosition;
    double lastTrack = 0.0;
    bool positionChanged = false;
    std::int64_t delayCorrection = 0;
};
