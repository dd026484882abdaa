/*
 * Places the symbol of a geographic area and its outline on the map. setArea turns the points into
 * degree offsets from the first point, picks the symbol's geographic position from them and ends
 * in updateLayout, which projects everything again for the current map. The offsets are first
 * point minus point, so they are subtracted wherever a position is rebuilt.
 * updateOutlineVisibility compares the projected area with the symbol's inner box, and the
 * outlineHidden flag it leaves decides whether drawOutline paints anything.
 */
#include "Zava/Graphics/Drawer/Symbols/SigmetSymbol.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zava {

namespace {

// The projection t is clamped to 0..1, so beyond an end the distance is measured to that end
// point. From (6, 1) to the segment (0, 0)-(4, 0), t is 1.5, becomes 1, and the result is 4 + 1 =
// 5.
double squaredDistanceToSegment(double px, double py, const std::pair<double, double>& a,
                                const std::pair<double, double>& b) {
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    // Two equal points give length 0; t then stays 0 and the distance to a is used, without a
    // division by zero.
    if (lengthSquared > 0.0) {
        t = std::clamp(((px - a.first) * dx + (py - a.second) * dy) / lengthSquared, 0.0, 1.0);
    }
    const double ex = a.first + t * dx - px;
    const double ey = a.second + t * dy - py;
    return ex * ex + ey * ey;
}

}  // namespace

SigmetSymbol::SigmetSymbol() {
    outline.setSmooth(true);
}

std::unique_ptr<TextProductSymbol> SigmetSymbol::clone() const {
    return std::make_unique<SigmetSymbol>(*this);
}

bool SigmetSymbol::insidePolygon(double x, double y, const std::vector<std::pair<double, double>>& ring) {
    bool inside = false;
    const std::size_t n = ring.size();
    // With an empty ring n - 1 wraps around, but the body does not run and j is not used.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto& [xi, yi] = ring[i];
        const auto& [xj, yj] = ring[j];
        // The first test passes only edges with one end above y and the other not, so yj - yi is
        // not zero here and a shared corner is not counted twice. In the square (0, 0), (4, 0),
        // (4, 4), (0, 4) the point (1, 1) has only the right edge to its right and is inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

std::pair<double, double> SigmetSymbol::interiorPoint(const std::vector<std::pair<double, double>>& ring,
                                                      const OffsetBox& box) {
    // For a box from 0 to 10 the step is 1 and the candidates lie at 0.5, 1.5 and so on up to 8.5.
    const double stepX = (box.maxX - box.minX) / 10;
    const double stepY = (box.maxY - box.minY) / 10;
    const std::pair<double, double> first{box.minX + stepX / 2, box.minY + stepY / 2};
    std::pair<double, double> best = first;
    double bestScore = -999999.0;
    for (int j = 0; j < 9; ++j) {
        const double x = box.minX + stepX / 2 + j * stepX;
        for (int k = 0; k < 9; ++k) {
            const double y = box.minY + stepY / 2 + k * stepY;
            if (!insidePolygon(x, y, ring)) {
                continue;
            }
            double score = 999999.0;
            // Adds no closing edge, so the ring has to repeat its first point at the end;
            // labelPoint passes only such rings.
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                score = std::min(score, squaredDistanceToSegment(x, y, ring[i], ring[i + 1]));
            }
            if (score > bestScore) {
                bestScore = score;
                best = {x, y};
            }
        }
    }
    return best;
}

// Needs a non-empty area, which setArea checks before calling.
LatLon SigmetSymbol::labelPoint() const {
    const LatLon& first = area.front();
    // The first offset is zero, so a last offset within 0.01 degrees of zero means the first point
    // is repeated. Four points are the least for a closed ring: a triangle and the repeat. Other
    // areas use the middle of the offset box.
    const bool closed = area.size() >= 4 && std::fabs(offsets.back().first) <= 0.01 &&
                        std::fabs(offsets.back().second) <= 0.01;
    if (closed) {
        const auto [px, py] = interiorPoint(offsets, offsetBox);
        return LatLon(first.latitude - py, first.longitude - px);
    }
    return LatLon(first.latitude - (offsetBox.minY + offsetBox.maxY) / 2,
                  first.longitude - (offsetBox.minX + offsetBox.maxX) / 2);
}

void SigmetSymbol::setArea(int type, const std::vector<LatLon>& points) {
    area = points;
    if (!area.empty()) {
        mapProjection().latLonToScreen(area.front().latitude, area.front().longitude, refX, refY);
    }
    offsets.clear();
    offsets.reserve(area.size());
    for (const LatLon& point : area) {
        offsets.emplace_back(wrapLongitude(area.front().longitude - point.longitude),
                             area.front().latitude - point.latitude);
    }
    // Starts inverted so that the first offset replaces all four limits. An empty area leaves it
    // inverted, and the fit test then hides the outline.
    offsetBox = OffsetBox{99999, -99999, 99999, -99999};
    for (const auto& [x, y] : offsets) {
        offsetBox.minX = std::min(offsetBox.minX, x);
        offsetBox.maxX = std::max(offsetBox.maxX, x);
        offsetBox.minY = std::min(offsetBox.minY, y);
        offsetBox.maxY = std::max(offsetBox.maxY, y);
    }
    // An empty area has nowhere to put its symbol; it stays at its old position.
    if (!area.empty()) {
        position = labelPoint();
    }
    projectOutline();
    updateAreaScreenBox();
    // The type comes before setGeoPosition, which measures the symbol's image, and the dirty mark
    // before updateLayout, which otherwise keeps the visibility found for the old area.
    setSymbolType(type);
    setGeoPosition(position);
    markOutlineDirty();
    updateLayout();
}

void SigmetSymbol::projectOutline() {
    const double dpp = mapProjection().getDegreesPerScreenWidth(false);
    outline.vertices.clear();
    outline.vertices.reserve(offsets.size() * 2);
    for (const auto& [x, y] : offsets) {
        // An offset of -2 degrees at 0.01 degrees per pixel lands 200 pixels to the right of refX.
        outline.vertices.push_back(static_cast<float>(refX - x / dpp));
        outline.vertices.push_back(static_cast<float>(refY - y / dpp));
    }
    // An area is closed whether or not its report repeats the first point at the end.
    if (offsets.size() >= 3 && !(std::fabs(offsets.back().first) <= 0.01 && std::fabs(offsets.back().second) <= 0.01)) {
        // The first point's offset is zero, so its screen position is the reference itself.
        outline.vertices.push_back(static_cast<float>(refX));
        outline.vertices.push_back(static_cast<float>(refY));
    }
}

void SigmetSymbol::updateAreaScreenBox() {
    const double dpp = mapProjection().getDegreesPerScreenWidth(false);
    // Subtracting swaps the ends: the largest offsets give the left and bottom edges.
    areaScreenBox = Bounds{refX - offsetBox.maxX / dpp, refX - offsetBox.minX / dpp, refY - offsetBox.maxY / dpp,
                           refY - offsetBox.minY / dpp};
}

void SigmetSymbol::updateLayout() {
    if (!area.empty()) {
        mapProjection().latLonToScreen(area.front().latitude, area.front().longitude, refX, refY);
    }
    mapProjection().latLonToScreen(position.latitude, position.longitude, screenX, screenY);
    // box is relative to the symbol's position, so halved edges give a box of half the size:
    // -16..16 at screen x 100 becomes 92..108. updateOutlineVisibility reads it below.
    innerBox = Bounds{screenX + box.left / 2, screenX + box.right / 2, screenY + box.bottom / 2,
                      screenY + box.top / 2};
    projectOutline();
    // The vertices are rebuilt on each layout, but the visibility and areaScreenBox are renewed
    // here only after markOutlineDirty.
    if (outlineDirty) {
        updateOutlineVisibility();
        outlineDirty = false;
    }
    singleLayout();
}

void SigmetSymbol::updateOutlineVisibility() {
    updateAreaScreenBox();
    bool fits = areaScreenBox.left < innerBox.left && areaScreenBox.right > innerBox.right &&
                areaScreenBox.bottom < innerBox.bottom && areaScreenBox.top > innerBox.top;
    if (fits) {
        std::vector<std::pair<double, double>> ring;
        ring.reserve(outline.vertices.size() / 2);
        for (std::size_t i = 0; i + 1 < outline.vertices.size(); i += 2) {
            ring.emplace_back(outline.vertices[i], outline.vertices[i + 1]);
        }
        const std::array<std::pair<double, double>, 4> corners{{{innerBox.left, innerBox.bottom},
                                                                {innerBox.right, innerBox.bottom},
                                                                {innerBox.right, innerBox.top},
                                                                {innerBox.left, innerBox.top}}};
        // The surrounding box of a concave area can hold the symbol while the area does not, so
        // the corners are tested against the ring too.
        for (const auto& [x, y] : corners) {
            fits = fits && insidePolygon(static_cast<float>(x), static_cast<float>(y), ring);
        }
    }
    outlineHidden = !fits;
}

void SigmetSymbol::drawOutline() {
    if (outlineHidden) {
        return;
    }
    // The black line has to be drawn first; it shows as a rim where the coloured line on top is
    // narrower than 4.
    outline.setColor(NamedColors::black);
    outline.setLineWidth(4.0);
    outline.draw();
    outline.setColor(selected ? MapColors::sigmetSelected : NamedColors::white);
    outline.setLineWidth(lineWidth);
    outline.draw();
}

}  // namespace Zava
