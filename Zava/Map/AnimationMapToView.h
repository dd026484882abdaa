#pragma once

// The animated move of the map to a centre at a zoom, as the map takes it to a loaded plan's extent or
// to the own position. It is built here, apart from the controller that queues it, so that the map's
// render tests step the very animation the program runs.

#include "Zava/Map/Base/AnimationComposite.h"
#include "flightplan/geodesy/LatLon.h"

class ApplicationDelegate;
class MapManager;

/// Moves the map from the view it shows when made to a centre at a zoom: out a little, across, and back
/// in, as the move reads better from further away. The centre slides evenly over half a second; in the
/// first quarter the zoom eases out by two levels (to no less than 0), in the second it eases to the
/// asked zoom, starting at the step after the first quarter ended. It keeps the start view read at
/// construction, because the move is planned from where the map stood when it was asked, not from where
/// a step left it. Zooms go through the controller, so that the vertical profile zooms with the map;
/// they keep the layers and leave the zoom slider, which the caller sets once. GUI thread only.
class AnimationMapToView : public Animation {
public:
    AnimationMapToView(const LatLon& centre, double zoom, MapManager& map, ApplicationDelegate& controller);
    AnimationMapToView(const AnimationMapToView&) = delete;
    AnimationMapToView& operator=(const AnimationMapToView&) = delete;

    /// The zoom the move passes through from the start zoom.
    static double intermediateZoom(double startZoom);

    bool step(double seconds) override;
    bool isRunning() const override { return mParts.isRunning(); }

private:
    /// The two zooms one after the other, beside the move of the centre.
    AnimationComposite mParts;
};
