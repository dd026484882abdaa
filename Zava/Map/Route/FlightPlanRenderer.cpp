/*
 * Keeps a route's points and clip boxes under a mutex and brings the line geometry up to date only
 * when it is needed. The setters store new input and raise flags; prepare, which draw calls first,
 * turns raised flags into rebuilt legs and vertices and lowers them. Several changes between two
 * draws therefore cost one rebuild.
 */
#include "Zava/Map/Route/FlightPlanRenderer.h"

void FlightPlanRenderer::setPoints(const std::vector<LatLon>& newPoints) {
    // Copied before the lock is taken, so that the allocation for a long route does not hold up
    // the drawing thread.
    std::vector<LatLon> copy = newPoints;
    const std::lock_guard<std::mutex> lock(mutex);
    points = std::move(copy);
    pointsChanged = true;
    boxesChanged = true;
}

void FlightPlanRenderer::setClipBoxes(const LatLonBox& view, const LatLonBox& start, const LatLonBox& end) {
    const std::lock_guard<std::mutex> lock(mutex);
    viewBox = view;
    startBox = start;
    endBox = end;
    boxesChanged = true;
}

void FlightPlanRenderer::markChanged() {
    const std::lock_guard<std::mutex> lock(mutex);
    pointsChanged = true;
    boxesChanged = true;
}

void FlightPlanRenderer::resetPoints() {
    const std::lock_guard<std::mutex> lock(mutex);
    points.clear();
    geometry.setLineWidth(4.0);
}

void FlightPlanRenderer::prepare() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (pointsChanged) {
        geometry.reset();
        for (std::size_t i = 1; i < points.size(); ++i) {
            geometry.addLeg(points[i - 1], points[i]);
        }
        pointsChanged = false;
    }
    // Comes after the legs, since the vertices are picked from the stored chunks; a moved view
    // alone reuses those chunks.
    if (boxesChanged) {
        geometry.buildVertices(viewBox, startBox, endBox);
        boxesChanged = false;
    }
}

void FlightPlanRenderer::draw(const Color& color) {
    prepare();
    // Only the GUI thread rebuilds or draws the geometry; other threads only
    // replace the points and flags, so drawing needs no lock.
    geometry.draw(color);
}

double FlightPlanRenderer::getVisibleMiddleKm() {
    const std::lock_guard<std::mutex> lock(mutex);
    return geometry.getVisibleMiddleKm();
}

std::vector<float> FlightPlanRenderer::copyVertices() {
    const std::lock_guard<std::mutex> lock(mutex);
    return geometry.getVertices();
}
