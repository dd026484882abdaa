/*
 * Blends latitude and longitude linearly; a move from longitude 170 to -170 aims at 190 and passes
 * 180 halfway, so setCenter can receive longitudes beyond 180.
 */
#include "Zava/Map/AnimationMapMove.h"

#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/Geodesy.h"

AnimationMapMove::AnimationMapMove(const LatLon& from, const LatLon& to, MapManager& map)
    : mFrom(from), mTo(to.latitude, alignLongitude(from.longitude, to.longitude)), mMap(map) {}

void AnimationMapMove::apply(double progress) {
    mMap.setCenter(mFrom.latitude * (1.0 - progress) + mTo.latitude * progress,
                   mFrom.longitude * (1.0 - progress) + mTo.longitude * progress);
}
