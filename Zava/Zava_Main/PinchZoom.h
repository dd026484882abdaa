#pragma once

#include "Zava/Zava_Main/interfaces/TouchGesture.h"

/// Two-finger pinch zoom: one centimetre of change in the distance between the
/// fingers is one zoom level, counted from the distance and the zoom at the
/// moment the second finger went down.
class PinchZoom {
public:
    /// A copy of the gesture with y upwards (flipped within the screen height) and
    /// the centre and distance filled.
    static TouchGesture measured(const TouchGesture& gesture, double screenHeight);

    void begin(const TouchGesture& measuredGesture, double currentZoom);
    void end();
    /// The zoom level the fingers ask for in a move.
    double zoomFor(const TouchGesture& measuredGesture, double pixelsPerInch) const;

    double startDistance() const { return pinchStartDistance; }
    double startZoom() const { return pinchStartZoom; }

private:
    double pinchStartDistance = 0;
    double pinchStartZoom = 0;
};
