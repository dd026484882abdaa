#pragma once

#include "Zava/Map/Base/AnimationDuration.h"
#include "flightplan/geodesy/LatLon.h"

class MapManager;

/// Moves the map centre from one position to another, the short way round.
class AnimationMapMove : public AnimationDuration {
public:
    /// to's longitude is shifted by a turn when it lies more than 180 degrees from from's.
    AnimationMapMove(const LatLon& from, const LatLon& to, MapManager& map);

    const LatLon& getFrom() const { return mFrom; }
    const LatLon& getTo() const { return mTo; }

protected:
    void apply(double progress) override;

private:
    LatLon mFrom;
    LatLon mTo;
    MapManager& mMap;
};
