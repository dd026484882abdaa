/*
 * Turns the distance between two fingers into a zoom level: begin stores the starting distance and
 * zoom, and zoomFor adds the change since then.
 */
#include "Zava/Zava_Main/PinchZoom.h"

#include <cmath>

namespace {

constexpr double kCentimetresPerInch = 2.54;

}  // namespace

TouchGesture PinchZoom::measured(const TouchGesture& gesture, double screenHeight) {
    TouchGesture copy = gesture;
    copy.y1 = screenHeight - gesture.y1;
    copy.y2 = screenHeight - gesture.y2;
    copy.centreX = (copy.x1 + copy.x2) / 2;
    copy.centreY = (copy.y1 + copy.y2) / 2;
    copy.distance = std::hypot(copy.x1 - copy.x2, copy.y1 - copy.y2);
    return copy;
}

void PinchZoom::begin(const TouchGesture& measuredGesture, double currentZoom) {
    pinchStartDistance = measuredGesture.distance;
    pinchStartZoom = currentZoom;
}

void PinchZoom::end() {
    pinchStartDistance = 0;
}

double PinchZoom::zoomFor(const TouchGesture& measuredGesture, double pixelsPerInch) const {
    // A display that reports no density gives no measure for the fingers.
    if (!(pixelsPerInch > 0)) {
        return pinchStartZoom;
    }
    // At 254 pixels per inch, going from 200 to 400 pixels is 2 cm, so zoom 5 becomes 7.
    return pinchStartZoom + (measuredGesture.distance - pinchStartDistance) / pixelsPerInch * kCentimetresPerInch;
}
