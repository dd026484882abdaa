#pragma once

#include "tools/icongen/LandMask.h"

#include <vector>

namespace shapegen {

/// The points of the line that Douglas-Peucker keeps at the tolerance (degrees):
/// every dropped point lies within the tolerance of the kept line. The first and
/// last points are always kept; a tolerance of 0 drops only repeated points and
/// points on the kept line.
icongen::Ring simplifyLine(const icongen::Ring& line, double tolerance);

/// The ring cut into open lines wherever one step jumps more than 180 degrees
/// of longitude (a ring cut at the antimeridian), so that no drawn segment
/// spans the world.
std::vector<icongen::Ring> splitAtAntimeridian(const icongen::Ring& ring);

}  // namespace shapegen
