#include "tools/icongen/ShapeFill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace icongen {

namespace {

using Point = std::array<float, 2>;

/// Twice the signed area of the triangle a, b, c; positive when it turns clockwise on the y-down canvas.
float turn(const Point& a, const Point& b, const Point& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

/// Below this (in square pixels) three corners count as on one line.
constexpr float FLAT = 1e-4f;

/// The outline without repeated and straight corners, which would give triangles without an inside.
Outline withoutFlatCorners(const Outline& outline) {
    Outline points;
    for (const Point& p : outline) {
        if (points.empty() || std::hypot(p[0] - points.back()[0], p[1] - points.back()[1]) > 1e-4f) {
            points.push_back(p);
        }
    }
    while (points.size() > 1 &&
           std::hypot(points.front()[0] - points.back()[0], points.front()[1] - points.back()[1]) <= 1e-4f) {
        points.pop_back();
    }
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Point& prev = points[(k + points.size() - 1) % points.size()];
            const Point& next = points[(k + 1) % points.size()];
            if (std::abs(turn(prev, points[k], next)) <= FLAT) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
                removed = true;
                break;
            }
        }
    }
    return points;
}

bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, float sense) {
    return turn(a, b, p) * sense >= 0.0f && turn(b, c, p) * sense >= 0.0f && turn(c, a, p) * sense >= 0.0f;
}

/// Ear clipping: cuts a simple polygon into triangles that together cover it exactly.
std::vector<std::array<Point, 3>> triangles(Outline points) {
    std::vector<std::array<Point, 3>> result;
    float area = 0.0f;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point& a = points[k];
        const Point& b = points[(k + 1) % points.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    const float sense = area > 0.0f ? 1.0f : -1.0f;
    while (points.size() >= 3) {
        const std::size_t n = points.size();
        bool clipped = false;
        for (std::size_t k = 0; k < n && !clipped; ++k) {
            const Point& prev = points[(k + n - 1) % n];
            const Point& ear = points[k];
            const Point& next = points[(k + 1) % n];
            const float t = turn(prev, ear, next) * sense;
            if (t <= FLAT) {
                continue;  // a reflex or straight corner is no ear
            }
            bool empty = true;
            for (std::size_t other = 0; other < n && empty; ++other) {
                if (other != k && other != (k + 1) % n && other != (k + n - 1) % n) {
                    empty = !inTriangle(points[other], prev, ear, next, sense);
                }
            }
            if (empty) {
                result.push_back({prev, ear, next});
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
                clipped = true;
            }
        }
        if (!clipped) {
            break;  // not a simple polygon: what was cut so far is drawn
        }
    }
    return result;
}

}  // namespace

bool isConvex(const Outline& outline) {
    const Outline points = withoutFlatCorners(outline);
    const std::size_t n = points.size();
    float sense = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const float t = turn(points[k], points[(k + 1) % n], points[(k + 2) % n]);
        if (sense == 0.0f) {
            sense = t;
        } else if (t * sense < 0.0f) {
            return false;
        }
    }
    return true;
}

void fillSimplePolygon(Canvas& canvas, const Outline& outline, const Color& color) {
    fillUnion(canvas, {outline}, color);
}

void fillUnion(Canvas& canvas, const std::vector<Outline>& outlines, const Color& color) {
    // The pieces' coverage is gathered first, so that a pixel on a cut or an overlap is blended once.
    Canvas coverage(canvas.getWidth(), canvas.getHeight(), Color{});
    const Color opaque{1.0f, 1.0f, 1.0f, 1.0f};
    for (const Outline& outline : outlines) {
        const Outline points = withoutFlatCorners(outline);
        if (points.size() < 3) {
            continue;
        }
        if (isConvex(points)) {
            CanvasPointList list;
            for (const Point& p : points) {
                list.addPoint(p[0], p[1], 1.0f, 0);
            }
            coverage.fillPolygon(list, opaque);
            continue;
        }
        for (const auto& [a, b, c] : triangles(points)) {
            coverage.fillTriangle(a[0], a[1], b[0], b[1], c[0], c[1], opaque);
        }
    }
    const auto byte = [](float channel) { return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f); };
    for (int i = 0; i < canvas.getHeight(); ++i) {
        for (int j = 0; j < canvas.getWidth(); ++j) {
            const float covered = static_cast<float>(coverage.pixel(j, i)[3]) / 255.0f;
            canvas.blendPixel(j, i, byte(color.r), byte(color.g), byte(color.b), color.a * covered);
        }
    }
}

}  // namespace icongen
