#pragma once

#include "Zava/Map/Proj.h"
#include "flightplan/geodesy/LatLon.h"

/// The map's equirectangular view: x is longitude and y latitude in degrees,
/// with equal degrees per pixel on both axes, centred on the projection centre.
class ProjOrtho : public Proj {
public:
    /// Replaces the top projection matrix with one showing degreesAcross of
    /// longitude over the view's width, and the top model-view matrix with one
    /// that moves the centre to the middle. Longitudes are not wrapped here.
    void apply(int width, int height, double degreesAcross) const;

    const LatLon& getCenter() const { return mCenter; }
    void setCenter(const LatLon& center) { mCenter = center; }

    /// Degrees of latitude that fit the view's height at degreesAcross of
    /// longitude across its width (the same degrees per pixel on both axes).
    static double degreesHigh(int width, int height, double degreesAcross);

private:
    LatLon mCenter;
};
