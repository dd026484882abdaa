/*
 * Cuts route legs into short great-circle pieces and turns those in view into line vertices.
 * addLeg stores the pieces in chunks with their distance along the route and adds the leg to a
 * running total, so legs must come in route order. buildVertices reads the chunks, trims the line
 * at the symbols and records the middle of the visible stretch; it has to run again after the legs
 * or the view change, before draw. The piece length is read from RouteStepParameters when a leg is
 * added, so a later zoom does not recut stored legs.
 */
#include "Zava/Map/Route/RouteGeometry.h"

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Map/Route/RouteStepParameters.h"
#include "flightplan/geodesy/Geodesy.h"
#include "framework/display/DisplayScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;
// Used when a probe step measures nothing (a step along a pole).
constexpr double KM_PER_DEGREE = 111.195;
constexpr int MAX_SHRINKS = 100;

bool isFinite(const LatLon& p) { return std::isfinite(p.latitude) && std::isfinite(p.longitude); }

LatLon unwrappedNear(LatLon p, double referenceLongitude) {
    p.unwrapLongitudeNear(referenceLongitude);
    return p;
}

// A single zero side makes this false, which switches off the clipping at that symbol.
bool allNonZero(const LatLonBox& box) {
    return box.south != 0.0 && box.west != 0.0 && box.north != 0.0 && box.east != 0.0;
}

bool insideView(const LatLonBox& view, const LatLon& p) {
    // Route longitudes run on past ±180, so the point is tried up to two turns either way: 190
    // also counts as -170, 550, -530 and 910.
    for (const double shift : {0.0, -360.0, 360.0, -720.0, 720.0}) {
        if (view.contains(p.latitude, p.longitude + shift)) {
            return true;
        }
    }
    return false;
}

void extendBox(LatLonBox& box, const LatLon& p) { box.extend(p.longitude, p.latitude); }

/// The part [t0, t1] of the segment a..b inside the box; false when none.
bool clipToBox(const LatLonBox& box, const LatLon& a, const LatLon& b, double& t0, double& t1) {
    // The clip works in fractions of the segment and narrows [t0, t1] axis by axis. From longitude
    // -5 to 15 in a box from 0 to 10, d is 20, enter is 5 / 20 = 0.25 and leave is 15 / 20 = 0.75.
    t0 = 0.0;
    t1 = 1.0;
    const double d[2] = {b.longitude - a.longitude, b.latitude - a.latitude};
    const double lo[2] = {box.west - a.longitude, box.south - a.latitude};
    const double hi[2] = {box.east - a.longitude, box.north - a.latitude};
    for (int axis = 0; axis < 2; ++axis) {
        // Without movement along this axis there is nothing to divide by: the segment lies wholly
        // outside the box's band or is not limited by it.
        if (d[axis] == 0.0) {
            if (lo[axis] > 0.0 || hi[axis] < 0.0) {
                return false;
            }
            continue;
        }
        double enter = lo[axis] / d[axis];
        double leave = hi[axis] / d[axis];
        if (enter > leave) {
            std::swap(enter, leave);
        }
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    return t0 <= t1;
}

/// A point inside the symbol's circle moves to its rim, on the side of the other point.
LatLon clipToSymbolCircle(const LatLonBox& box, const LatLon& point, const LatLon& other) {
    const LatLon centre = unwrappedNear(box.center(), point.longitude);
    double width = box.east - box.west;
    // A box across the antimeridian, west 179 to east -179, gives -358 + 360 = 2 degrees, so a
    // radius of 1.
    if (width < 0.0) {
        width += 360.0;
    }
    const double radius = width / 2.0;
    if (planarDistanceDeg(centre, point) > radius) {
        return point;
    }
    const double bearing = (initialBearingDeg(centre, other) + 360.0) * DEG_TO_RAD;
    if (!std::isfinite(bearing)) {
        return point;
    }
    return {centre.latitude + radius * std::cos(bearing), centre.longitude + radius * std::sin(bearing)};
}

}  // namespace

void RouteGeometry::reset() {
    routeDistanceKm = 0.0;
    chunks.clear();
    vertices.clear();
}

// Moves the chunk into the list and hands it back empty, with a fresh box, so that old extents do
// not leak into the next run.
void RouteGeometry::storeChunk(RouteChunk& chunk) {
    if (!chunk.points.empty()) {
        chunks.push_back(std::move(chunk));
    }
    chunk = RouteChunk{};
}

void RouteGeometry::addLeg(const LatLon& start, const LatLon& endPoint) {
    if (!isFinite(start) || !isFinite(endPoint)) {
        return;
    }
    const double legKm = haversineKm(start, endPoint);
    if (!(legKm > 0.0) || !std::isfinite(legKm)) {
        return;
    }
    const double legBearing = initialBearingDeg(start, endPoint);
    const double maxDeg = RouteStepParameters::getMaxSegmentDegrees();
    const double inverseScale = RouteStepParameters::getInverseScale();

    RouteChunk chunk;
    extendBox(chunk.box, start);
    LatLon previous = start;
    double travelled = 0.0;
    double direction = legBearing;
    while (travelled < legKm) {
        // Ending when the leg's end is within reach of the last point, rather
        // than of the next one, keeps the closing piece within the limit too.
        const LatLon end = unwrappedNear(endPoint, previous.longitude);
        if (planarDistanceDeg(previous, end) * inverseScale <= maxDeg) {
            chunk.points.push_back({previous, routeDistanceKm + travelled});
            chunk.points.push_back({end, routeDistanceKm + legKm});
            extendBox(chunk.box, previous);
            extendBox(chunk.box, end);
            break;
        }
        const LatLon probe(previous.latitude + maxDeg * std::cos(direction * DEG_TO_RAD),
                           previous.longitude + maxDeg * std::sin(direction * DEG_TO_RAD));
        // Measures how many km maxDeg plane degrees make in this direction: at latitude 60 heading
        // east, 1.1 degrees is only about 61 km.
        double step = haversineKm(previous, probe);
        if (!(step > 0.0) || !std::isfinite(step)) {
            step = maxDeg * KM_PER_DEGREE;
        }
        LatLon candidate;
        // Measured from the leg's start instead of the previous point, so that errors do not add
        // up from piece to piece.
        destinationPoint(start, legBearing, travelled + step, candidate);
        candidate.unwrapLongitudeNear(previous.longitude);
        // The great circle can bend away from the straight probe, strongly so near a pole, so the
        // step shrinks by a tenth until the piece fits. The cap keeps this loop finite; even after
        // 100 cuts the step is above zero.
        for (int shrink = 0; shrink < MAX_SHRINKS && planarDistanceDeg(previous, candidate) * inverseScale > maxDeg;
             ++shrink) {
            step *= 0.9;
            destinationPoint(start, legBearing, travelled + step, candidate);
            candidate.unwrapLongitudeNear(previous.longitude);
        }
        if (travelled + step >= legKm) {
            chunk.points.push_back({previous, routeDistanceKm + travelled});
            chunk.points.push_back({end, routeDistanceKm + legKm});
            extendBox(chunk.box, previous);
            extendBox(chunk.box, end);
            break;
        }
        chunk.points.push_back({previous, routeDistanceKm + travelled});
        chunk.points.push_back({candidate, routeDistanceKm + travelled + step});
        travelled += step;
        extendBox(chunk.box, previous);
        extendBox(chunk.box, candidate);
        if (chunk.points.size() >= RouteChunk::MAX_POINTS) {
            storeChunk(chunk);
        }
        // The next probe follows the piece just made; two nearly equal points give no usable
        // bearing, so the old direction stays.
        const double next = initialBearingDeg(previous, candidate);
        if (std::isfinite(next) && !previous.isNear(candidate, 1e-12)) {
            direction = next;
        }
        previous = candidate;
    }
    storeChunk(chunk);
    // Added only after the loop, because the pieces above count their distances from the total at
    // the leg's start.
    routeDistanceKm += legKm;
}

void RouteGeometry::buildVertices(const LatLonBox& view, const LatLonBox& startBox, const LatLonBox& endBox) {
    vertices.clear();
    const bool clipStart = allNonZero(startBox);
    const bool clipEnd = allNonZero(endBox);
    const double centreLongitude = (view.west + view.east) / 2.0;
    double nearest = std::numeric_limits<double>::max();
    double farthest = std::numeric_limits<double>::lowest();
    for (const RouteChunk& chunk : chunks) {
        if (!chunk.box.overlaps(view)) {
            continue;
        }
        for (std::size_t k = 0; k + 1 < chunk.points.size(); k += 2) {
            const RoutePoint& first = chunk.points[k];
            const RoutePoint& second = chunk.points[k + 1];
            if (!insideView(view, first.position) && !insideView(view, second.position)) {
                continue;
            }
            // The second end follows the first, so a piece never spans the whole world.
            LatLon a = unwrappedNear(first.position, centreLongitude);
            LatLon b = unwrappedNear(second.position, a.longitude);
            double t0 = 0.0;
            double t1 = 1.0;
            // Measured before the symbols trim the line. A piece from 100 to 120 km with t0 0.25
            // and t1 0.75 contributes the stretch from 105 to 115.
            if (clipToBox(view, a, b, t0, t1)) {
                const double span = second.distanceKm - first.distanceKm;
                nearest = std::min(nearest, first.distanceKm + t0 * span);
                farthest = std::max(farthest, first.distanceKm + t1 * span);
            }
            if (clipStart) {
                a = clipToSymbolCircle(startBox, a, b);
            }
            if (clipEnd) {
                b = clipToSymbolCircle(endBox, b, a);
            }
            vertices.insert(vertices.end(), {static_cast<float>(b.longitude), static_cast<float>(b.latitude),
                                             static_cast<float>(a.longitude), static_cast<float>(a.latitude)});
        }
    }
    // With nothing in view, nearest stays above farthest and the last measured middle is kept.
    if (nearest <= farthest) {
        visibleMiddleKm = (nearest + farthest) / 2.0;
    }
}

void RouteGeometry::draw(const Color& color) const {
    if (vertices.empty()) {
        return;
    }
    glState->setBlendMode(1);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glState->usePlainColorShader();
    PlainColorShader& shader = *glState->getPlainColorShader();
    const double ratio = DisplayScale::getInstance().getScaleRatio();
    // Counts floats, four per piece, not vertices.
    const int count = static_cast<int>(vertices.size());
    // The black pass goes first and is 2 wider, so a rim of 1 stays visible on each side of the
    // coloured line.
    glLineWidth(static_cast<float>(lineWidth / ratio + 2.0));
    shader.drawLines(vertices.data(), count, NamedColors::black.data());
    glLineWidth(static_cast<float>(lineWidth / ratio));
    shader.drawLines(vertices.data(), count, color.data());
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}
