/*
 * Holds one shared set of route step values and keeps their product up to date. Each setter stores
 * its own factor and recomputes stepDegrees, so the setters can be called in any order; refused
 * input leaves the old values in place.
 */
#include "Zava/Map/Route/RouteStepParameters.h"

#include <algorithm>
#include <cmath>

namespace {

struct Values {
    int stepPixels = RouteStepParameters::DEFAULT_STEP_PIXELS;
    double inverseScale = 1.0;
    double degreesPerPixel = RouteStepParameters::DEFAULT_DEGREES_PER_PIXEL;
    double stepDegrees = RouteStepParameters::DEFAULT_STEP_PIXELS * RouteStepParameters::DEFAULT_DEGREES_PER_PIXEL;
};

Values& values() {
    static Values v;
    return v;
}

void recompute() {
    Values& v = values();
    // With the defaults this is 22 * 1 * 0.0125 = 0.275 degrees, which makes the longest piece 4 *
    // 0.275 = 1.1.
    v.stepDegrees = v.stepPixels * v.inverseScale * v.degreesPerPixel;
}

}  // namespace

void RouteStepParameters::setRouteStepPixels(double pixelsPerInch) {
    if (!std::isfinite(pixelsPerInch) || pixelsPerInch < 0.0) {
        return;
    }
    // 96 pixels per inch gives 9, made even 8; 15 gives 1, made even 0, and is raised to 2 below.
    int pixels = static_cast<int>(pixelsPerInch / 10.0);
    pixels -= pixels % 2;
    // A step of nothing would cut a leg into endless pieces.
    pixels = std::max(pixels, 2);
    values().stepPixels = pixels;
    recompute();
}

void RouteStepParameters::setRouteScaleRatio(double scaleRatio) {
    if (!std::isfinite(scaleRatio) || scaleRatio <= 0.0) {
        return;
    }
    values().inverseScale = 1.0 / scaleRatio;
    recompute();
}

void RouteStepParameters::setRouteDegreesPerPixel(double degreesPerPixel) {
    if (!std::isfinite(degreesPerPixel) || degreesPerPixel <= 0.0) {
        return;
    }
    values().degreesPerPixel = degreesPerPixel;
    recompute();
}

int RouteStepParameters::getStepPixels() { return values().stepPixels; }
double RouteStepParameters::getInverseScale() { return values().inverseScale; }
double RouteStepParameters::getDegreesPerPixel() { return values().degreesPerPixel; }
double RouteStepParameters::getStepDegrees() { return values().stepDegrees; }
double RouteStepParameters::getMaxSegmentDegrees() { return 4.0 * values().stepDegrees; }

// The initial stepDegrees already matches the other start values, so no recompute is needed.
void RouteStepParameters::reset() { values() = Values{}; }
