#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <memory>
#include <string>
#include <vector>

typedef struct tagSHPObject SHPObject;  // shapelib's own spelling, so both declarations agree

/// One polygon ring of a shapefile: its bounding box and its vertices as
/// longitude, latitude float pairs in degrees.
struct ShapefileOutline {
    LatLonBox box;
    std::vector<float> vertices;

    /// The number of floats, two per vertex.
    int floatCount() const { return static_cast<int>(vertices.size()); }
};

/// The ring `part` of the shape, or nullptr when the part's start offsets run
/// outside the shape's vertices, it has no vertices, or a coordinate is not a
/// finite longitude in -180..180 or latitude in -90..90. Coordinates within
/// 1e-9 degrees beyond those limits are rounding noise and land on the limit.
std::unique_ptr<ShapefileOutline> makeShapefileOutline(const SHPObject& shape, int part);

/// Appends every ring of every polygon record of folder + name + "." +
/// extension (with its .shx beside it). A file that cannot be opened or is
/// not of polygon type adds nothing; a damaged record is skipped. Each skip
/// logs one line.
void readShapefileOutlines(const std::string& folder, const std::string& name, const std::string& extension,
                           std::vector<std::unique_ptr<ShapefileOutline>>& out);
