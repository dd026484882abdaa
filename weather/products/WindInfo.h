#pragma once

#include <vector>

/// A wind grid query of the map's wind layer: the layer sets the area, the
/// product snaps it to its grid and fills one node per grid point, row after
/// row from the north.
struct WindInfo {
    /// The area in degrees. Out: west and east modulo 360 with east above west
    /// (setArea), so an area across the antimeridian ends beyond 360.
    double south = 0.0;
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;
    /// Knots, one per node.
    std::vector<double> speeds;
    /// Degrees, one per node: the meteorological direction plus 180.
    std::vector<double> directions;
    int rows = 0;
    int columns = 0;

    /// Stores a snapped area: west and east taken modulo 360 into 0..360, east
    /// a turn further when it would lie below west.
    void setArea(double southEdge, double westEdge, double northEdge, double eastEdge);
};

/// The wind of one position at one level.
struct WindSample {
    double speed = 0.0;
    /// Radians, 0 to 2 pi, the direction the wind blows to.
    double direction = 0.0;
    int level = 0;
};
