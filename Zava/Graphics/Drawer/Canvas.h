#pragma once

#include "Zava/Graphics/Drawer/Color.h"

#include <cstdint>
#include <vector>

/// A vertex of a polygon or polyline; cap 3 asks for a rounded cap at this point.
struct CanvasPoint {
    float x = 0.0f;
    float y = 0.0f;
    float lineWidth = 1.0f;
    std::int32_t cap = 0;
};

/// A growable list of canvas points.
class CanvasPointList {
public:
    void addPoint(float x, float y, float lineWidth, std::int32_t cap) { points.push_back({x, y, lineWidth, cap}); }
    void clear() { points.clear(); }
    std::size_t size() const { return points.size(); }
    const CanvasPoint& operator[](std::size_t index) const { return points[index]; }

private:
    std::vector<CanvasPoint> points;
};

/// A small RGBA pixel canvas with anti-aliased fills and strokes (a one-pixel
/// linear ramp at every edge), uploaded once as a texture. Pixel (j, i) is
/// evaluated at the point (j, i); row 0 comes first in memory.
class Canvas {
public:
    static constexpr std::int32_t ROUND_CAP = 3;

    struct HalfPlane {
        float px = 0.0f;
        float py = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        float nx = 0.0f;
        float ny = 0.0f;
        /// False for a zero-length edge, whose coverage is ignored.
        bool valid = false;

        /// The edge from (x1, y1) to (x2, y2), its normal pointing towards (rx, ry).
        HalfPlane(float x1, float y1, float x2, float y2, float rx, float ry);
        float coverage(int j, int i) const;
    };

    struct Bounds {
        int x0;
        int y0;
        int x1;  // exclusive
        int y1;  // exclusive
    };

    Canvas(int width, int height, Color background);

    void fillRect(float x0, float y0, float x1, float y1, Color color);
    void fillCircle(float cx, float cy, float radius, Color color);
    void fillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color color);
    void fillPolygon(const CanvasPointList& points, Color color);
    void strokePolyline(const CanvasPointList& points, bool closed, Color color);

    /// Uploads the pixels as a new texture owned by the caller.
    unsigned int createTexture(bool nearest) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels; }
    /// The four bytes of pixel (x, y).
    const std::uint8_t* pixel(int x, int y) const;

    Bounds pixelBounds(float minX, float minY, float maxX, float maxY) const;
    void blendPixel(int j, int i, std::uint8_t r, std::uint8_t g, std::uint8_t b, float a);

private:
    void fillConvex(const std::vector<HalfPlane>& planes, const Bounds& bounds, Color color);
    void fillPolygonPoints(const std::vector<CanvasPoint>& points, Color color);
    void drawSegment(const CanvasPoint& a, const CanvasPoint& b, Color color);

    std::vector<std::uint8_t> pixels;
    int width;
    int height;
};
