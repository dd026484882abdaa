#pragma once

#include "Zava/Map/Route/RouteGeometry.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <mutex>
#include <vector>

struct Color;

/// The active route's line on the map. A new plan may hand over its points
/// from another thread while the GUI thread draws: the change flags, boxes and
/// the geometry rebuild are guarded by one mutex, and the drawing reads the
/// geometry the rebuild left.
class FlightPlanRenderer {
public:
    void setPoints(const std::vector<LatLon>& newPoints);
    void setClipBoxes(const LatLonBox& view, const LatLonBox& start, const LatLonBox& end);
    /// The next draw rebuilds both the legs and the vertices.
    void markChanged();
    /// No points and the route's line width; once, before any drawing.
    void resetPoints();
    /// Rebuilds what changed, then draws the line; GUI thread.
    void draw(const Color& color);

    /// Rebuilds what changed without drawing (what draw does first).
    void prepare();
    /// Along-route km of the middle of the part the view showed last; -1 until measured.
    double getVisibleMiddleKm();
    /// A copy of the current vertex list (tests and diagnostics).
    std::vector<float> copyVertices();

private:
    std::mutex mutex;
    bool pointsChanged = false;
    bool boxesChanged = false;
    RouteGeometry geometry;
    std::vector<LatLon> points;
    LatLonBox startBox;
    LatLonBox endBox;
    LatLonBox viewBox;
};
