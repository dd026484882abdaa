#pragma once

/// The piece length of every route line in the program: one set of values,
/// so that all route geometry cuts its legs alike. The step follows the
/// display density and the zoom, so a piece spans the same few pixels at any
/// scale. GUI thread only.
class RouteStepParameters {
public:
    static constexpr int DEFAULT_STEP_PIXELS = 22;
    static constexpr double DEFAULT_DEGREES_PER_PIXEL = 0.0125;

    /// From the display's pixels per inch: a tenth of it, made even (at least 2).
    static void setRouteStepPixels(double pixelsPerInch);
    /// From the display scale ratio; a ratio that is not positive is ignored.
    static void setRouteScaleRatio(double scaleRatio);
    /// The longitude span of one map pixel; 0 (and anything not positive) is ignored.
    static void setRouteDegreesPerPixel(double degreesPerPixel);

    static int getStepPixels();
    static double getInverseScale();
    static double getDegreesPerPixel();
    static double getStepDegrees();
    /// The longest route piece in plane degrees: four steps.
    static double getMaxSegmentDegrees();

    /// Back to the start values (tests).
    static void reset();
};
