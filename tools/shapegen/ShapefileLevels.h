#pragma once

#include "tools/icongen/LandMask.h"

#include <array>
#include <string>
#include <vector>

namespace shapegen {

/// One border file of the map: its name, the world-atlas topology it is drawn
/// from and the Douglas-Peucker tolerance in degrees.
struct ShapefileLevel {
    const char* name;
    const char* topology;
    double tolerance;
};

/// The eight levels, coarsest first. The map shows a level down to a width of
/// the screen in nautical miles (6000, 3000, 2000, 1500, 750, 300, 150, then
/// closer); each tolerance is about one pixel of a 1280-pixel screen at that
/// width: miles / 1280 / 60 degrees.
const std::array<ShapefileLevel, 8>& shapefileLevels();

/// Writes folder + name + ".shp"/".shx" as a polygon shapefile with one record
/// per line, each line one part (open lines are fine: the map draws parts as
/// line strips). No lines writes a valid empty file. False when it cannot be written.
bool writePolygonShapefile(const std::string& folder, const std::string& name,
                           const std::vector<icongen::Ring>& lines);

/// The rings as runs in which every segment appears once: a border that two
/// countries share comes only with the first of them.
std::vector<icongen::Ring> sharedBordersOnce(const std::vector<icongen::Ring>& rings);

/// The borders of the rings, each once, cut at the antimeridian and simplified
/// at the tolerance; closed rings that shrink below a triangle are dropped.
std::vector<icongen::Ring> levelOutlines(const std::vector<icongen::Ring>& rings, double tolerance);

}  // namespace shapegen
