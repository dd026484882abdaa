#pragma once

#include "Zava/Map/Route/RouteChunk.h"

#include <vector>

struct Color;

/// A route line cut into short great-circle pieces, so that it follows the
/// earth's curvature at every zoom, and the vertex list of the pieces that the
/// view shows. Vertices are (longitude, latitude) pairs, two per piece.
class RouteGeometry {
public:
    /// Empties the line: no legs, no vertices, distance 0.
    void reset();
    /// Appends one leg; a leg of length 0 adds nothing.
    void addLeg(const LatLon& start, const LatLon& end);
    /// Collects the pieces with an end inside the view, their ends moved next
    /// to the view centre, and stops the line at the rim of the departure and
    /// destination symbols (a box of all zeros clips nothing).
    void buildVertices(const LatLonBox& view, const LatLonBox& startBox, const LatLonBox& endBox);
    /// The line with a black halo; needs the GL state.
    void draw(const Color& color) const;

    void setLineWidth(double width) { lineWidth = width; }
    double getLineWidth() const { return lineWidth; }
    double getRouteDistanceKm() const { return routeDistanceKm; }
    /// Along-route km of the middle of the part seen last; -1 until a part was seen.
    double getVisibleMiddleKm() const { return visibleMiddleKm; }
    const std::vector<RouteChunk>& getChunks() const { return chunks; }
    const std::vector<float>& getVertices() const { return vertices; }

private:
    void storeChunk(RouteChunk& chunk);

    double lineWidth = 2.0;
    double routeDistanceKm = 0.0;
    double visibleMiddleKm = -1.0;
    std::vector<RouteChunk> chunks;
    std::vector<float> vertices;
};
