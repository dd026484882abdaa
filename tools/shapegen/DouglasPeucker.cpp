/*
 * Thins polylines and cuts them at the antimeridian, in functions that share no state.
 * simplifyLine removes repeated neighbours, then splits spans at their farthest point and marks
 * what to keep, with distanceToSegment as the measure. The marks are read back in index order, so
 * the order in which spans are handled does not change the result.
 */
#include "tools/shapegen/DouglasPeucker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace shapegen {

namespace {

double distanceToSegment(const std::array<double, 2>& p, const std::array<double, 2>& a,
                         const std::array<double, 2>& b) {
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        // The clamp holds the nearest point on the segment, so beyond an end the distance is to
        // that end. When a equals b, as in the first span of a closed ring, t stays 0 and the
        // distance is to that one point, without a division by zero.
        t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

}  // namespace

icongen::Ring simplifyLine(const icongen::Ring& line, double tolerance) {
    icongen::Ring points;
    points.reserve(line.size());
    for (const auto& point : line) {
        if (points.empty() || point != points.back()) {
            points.push_back(point);
        }
    }
    if (points.size() < 3) {
        return points;
    }
    // An explicit stack instead of recursion: a 10m coastline has rings of tens of thousands of points.
    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = -1.0;
        std::size_t index = first;
        for (std::size_t k = first + 1; k < last; ++k) {
            const double distance = distanceToSegment(points[k], points[first], points[last]);
            if (distance > farthest) {
                farthest = distance;
                index = k;
            }
        }
        // A span without inner points leaves index at first and is finished. Otherwise both halves
        // share the kept point as an end.
        if (index != first && farthest > tolerance) {
            keep[index] = true;
            spans.emplace_back(first, index);
            spans.emplace_back(index, last);
        }
    }
    icongen::Ring kept;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (keep[k]) {
            kept.push_back(points[k]);
        }
    }
    return kept;
}

std::vector<icongen::Ring> splitAtAntimeridian(const icongen::Ring& ring) {
    std::vector<icongen::Ring> lines;
    icongen::Ring current;
    for (const auto& point : ring) {
        if (!current.empty() && std::abs(point[0] - current.back()[0]) > 180.0) {
            lines.push_back(std::move(current));
            // A moved-from vector has unspecified contents, so it is emptied before the next line
            // starts.
            current.clear();
        }
        current.push_back(point);
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

}  // namespace shapegen
