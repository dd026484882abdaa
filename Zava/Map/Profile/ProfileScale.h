#pragma once

/// The horizontal scale of the vertical profile: nautical miles per grid step
/// and the padding that makes the scale end on an even grid line.
namespace ProfileScale {

/// Rounds a raw number of miles per step to a readable one: multiples of 10
/// above 100, of 5 above 10, even numbers below, and 1 at least.
int roundDistancePerStep(double raw);

/// The smallest even number of steps that is more than the route's length.
int evenStepCount(double totalDistance, double distancePerStep);

/// Miles per step for the map's scale: a grid step of stepPx pixels at the
/// given latitude and longitude span of one map pixel.
int distancePerStepForMap(int stepPx, double latitude, double degreesPerPixel);

}  // namespace ProfileScale
