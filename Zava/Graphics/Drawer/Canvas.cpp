/*
 * Rasterises rectangles, circles and convex polygons into an RGBA buffer on the CPU and uploads it
 * as an OpenGL texture. Each fill clamps its outline to a pixel box, computes a coverage from 0 to
 * 1 per pixel and hands alpha times coverage to blendPixel. Triangles, polygons and line bodies
 * share one path built on half planes. Shapes blend over what is already there, so call order
 * matters, and later drawing does not reach a texture already created.
 */
#include "Zava/Graphics/Drawer/Canvas.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

using zuz::modules::DRAW;

// Truncates rather than rounds, so 0.5 becomes 127; components are expected in 0 to 1.
std::uint8_t toByte(float component) {
    return static_cast<std::uint8_t>(static_cast<int>(component * 255.0f));
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// Builds a unit normal and flips it if the reference point lies on its negative side, so polygons
// may have either winding. For the edge (0, 0) to (10, 0) the first normal is (0, -1); reference
// (5, 5) gives s = -4, and the flip makes it (0, 1).
Canvas::HalfPlane::HalfPlane(float x1, float y1, float x2, float y2, float rx, float ry) : px(x1), py(y1) {
    const float length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0.0f) {
        return;
    }
    valid = true;
    dx = (x2 - x1) / length;
    dy = (y2 - y1) / length;
    nx = dy;
    ny = -dx;
    const float s = (ry - py) * ny + (rx - px) * nx + 1.0f;
    if (s == 1.0f) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Canvas halfplane - can not determine side.");
    } else if (s < 1.0f) {
        nx = -nx;
        ny = -ny;
    }
}

// Signed distance to the line plus one: 1 on the edge and inside, 0.5 half a pixel outside, 0 from
// one pixel outwards.
float Canvas::HalfPlane::coverage(int j, int i) const {
    return clamp01((static_cast<float>(i) - py) * ny + (static_cast<float>(j) - px) * nx + 1.0f);
}

Canvas::Canvas(int width, int height, Color background)
    : pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4, 0),
      width(std::max(width, 0)),
      height(std::max(height, 0)) {
    // The buffer starts fully transparent, so blending stores the background colour undiluted,
    // with its own alpha. The names here are the unclamped parameters; a negative size gives an
    // empty pixel box.
    fillRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), background);
}

const std::uint8_t* Canvas::pixel(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) * 4];
}

Canvas::Bounds Canvas::pixelBounds(float minX, float minY, float maxX, float maxY) const {
    // Clamped in float first, so that huge or non-finite coordinates cannot overflow the conversion.
    const auto lower = [](float value, int limit) {
        const float f = std::floor(value);
        // The negated comparison sends NaN to 0 as well.
        return !(f > 0.0f) ? 0 : (f >= static_cast<float>(limit) ? limit : static_cast<int>(f));
    };
    const auto upper = [](float value, int limit) {
        const float c = std::ceil(value);
        return !(c > 0.0f) ? 0 : (c >= static_cast<float>(limit) ? limit : static_cast<int>(c));
    };
    return Bounds{lower(minX, width), lower(minY, height), upper(maxX, width), upper(maxY, height)};
}

// Source-over blending with colour stored unmultiplied by alpha. d is the new colour's share: a on
// an opaque pixel, 1 on a fully transparent one, whose old colour must not show through. An opaque
// channel of 100 painted with 200 at a = 0.5 becomes 150. j and i must lie inside the canvas.
void Canvas::blendPixel(int j, int i, std::uint8_t r, std::uint8_t g, std::uint8_t b, float a) {
    // Not just a shortcut: on a fully transparent pixel d is 1 even for a = 0, so the stored
    // colour would be replaced.
    if (a <= 0.0f) {
        return;
    }
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * static_cast<std::size_t>(width)) * 4];
    const float c = static_cast<float>(p[3]) / 255.0f;
    const float d = c * a + (1.0f - c);
    const std::uint8_t colour[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
        p[k] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(colour[k]) * d +
                                                          static_cast<float>(p[k]) * (1.0f - d)));
    }
    p[3] = static_cast<std::uint8_t>(static_cast<int>(((1.0f - a) * c + a) * 255.0f));
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Color color) {
    const Bounds bounds = pixelBounds(x0, y0, x1 + 1.0f, y1 + 1.0f);
    const std::uint8_t r = toByte(color.r);
    const std::uint8_t g = toByte(color.g);
    const std::uint8_t b = toByte(color.b);
    for (int i = bounds.y0; i < bounds.y1; ++i) {
        for (int j = bounds.x0; j < bounds.x1; ++j) {
            const float fj = static_cast<float>(j);
            const float fi = static_cast<float>(i);
            // The largest overshoot past a side sets the falloff: with x0 = 2.5, pixel 2 lies half
            // a pixel outside and gets 0.5.
            const float coverage = std::max(0.0f, 1.0f + std::min({0.0f, fj - x0, x1 - fj, fi - y0, y1 - fi}));
            blendPixel(j, i, r, g, b, color.a * coverage);
        }
    }
}

void Canvas::fillCircle(float cx, float cy, float radius, Color color) {
    const Bounds bounds = pixelBounds(cx - radius, cy - radius, cx + radius, cy + radius);
    const std::uint8_t r = toByte(color.r);
    const std::uint8_t g = toByte(color.g);
    const std::uint8_t b = toByte(color.b);
    for (int i = bounds.y0; i < bounds.y1; ++i) {
        for (int j = bounds.x0; j < bounds.x1; ++j) {
            const float distance = std::hypot(static_cast<float>(j) - cx, static_cast<float>(i) - cy);
            // Here the ramp lies inside the radius, unlike the other fills: with radius 3,
            // distance 2 is full, 2.5 half and 3 empty.
            blendPixel(j, i, r, g, b, color.a * clamp01(radius - distance));
        }
    }
}

// Taking the minimum over the edges intersects their half planes, which is why the outline must be
// convex.
void Canvas::fillConvex(const std::vector<HalfPlane>& planes, const Bounds& bounds, Color color) {
    const std::uint8_t r = toByte(color.r);
    const std::uint8_t g = toByte(color.g);
    const std::uint8_t b = toByte(color.b);
    for (int i = bounds.y0; i < bounds.y1; ++i) {
        for (int j = bounds.x0; j < bounds.x1; ++j) {
            float coverage = 1.0f;
            for (const HalfPlane& plane : planes) {
                if (plane.valid) {
                    coverage = std::min(coverage, plane.coverage(j, i));
                }
            }
            blendPixel(j, i, r, g, b, color.a * coverage);
        }
    }
}

void Canvas::fillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color color) {
    const float rx = (x1 + x2 + x3) / 3.0f;
    const float ry = (y1 + y2 + y3) / 3.0f;
    const std::vector<HalfPlane> planes = {HalfPlane(x1, y1, x2, y2, rx, ry), HalfPlane(x2, y2, x3, y3, rx, ry),
                                           HalfPlane(x3, y3, x1, y1, rx, ry)};
    const Bounds bounds = pixelBounds(std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}) + 1.0f,
                                      std::max({y1, y2, y3}) + 1.0f);
    fillConvex(planes, bounds, color);
}

void Canvas::fillPolygonPoints(const std::vector<CanvasPoint>& points, Color color) {
    if (points.size() < 3) {
        return;
    }
    float minX = static_cast<float>(width);
    float minY = static_cast<float>(height);
    float maxX = 0.0f;
    float maxY = 0.0f;
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const CanvasPoint& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        sumX += p.x;
        sumY += p.y;
    }
    // The mean of the vertices lies inside a convex polygon, so it shows each edge which side to
    // fill.
    const float rx = sumX / static_cast<float>(points.size());
    const float ry = sumY / static_cast<float>(points.size());
    const Bounds bounds = pixelBounds(minX, minY, maxX + 2.0f, maxY + 2.0f);
    std::vector<HalfPlane> planes;
    planes.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CanvasPoint& a = points[k];
        const CanvasPoint& b = points[(k + 1) % points.size()];
        planes.emplace_back(a.x, a.y, b.x, b.y, rx, ry);
    }
    fillConvex(planes, bounds, color);
}

void Canvas::fillPolygon(const CanvasPointList& points, Color color) {
    std::vector<CanvasPoint> copy;
    copy.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        copy.push_back(points[k]);
    }
    fillPolygonPoints(copy, color);
}

// Paints the cap at a but not at b, then a body that tapers from a's width to b's. Polygon edges
// fade over one pixel outside, hence the 1 taken off: width 3 gives ha = 1, with full coverage up
// to 1 and half coverage at 1.5 from the centre line.
void Canvas::drawSegment(const CanvasPoint& a, const CanvasPoint& b, Color color) {
    const float ha = (a.lineWidth - 1.0f) * 0.5f;
    const float hb = (b.lineWidth - 1.0f) * 0.5f;
    if (a.cap == ROUND_CAP) {
        // The extra 1 makes up for the circle's inward ramp, so full coverage reaches ha as in the
        // body.
        fillCircle(a.x, a.y, ha + 1.0f, color);
    }
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0.0f) {
        return;  // no direction, no body: only the cap
    }
    const float nx = (b.y - a.y) / length;
    const float ny = -(b.x - a.x) / length;
    fillPolygonPoints({{a.x + nx * ha, a.y + ny * ha, 1.0f, 0},
                       {a.x - nx * ha, a.y - ny * ha, 1.0f, 0},
                       {b.x - nx * hb, b.y - ny * hb, 1.0f, 0},
                       {b.x + nx * hb, b.y + ny * hb, 1.0f, 0}},
                      color);
}

void Canvas::strokePolyline(const CanvasPointList& points, bool closed, Color color) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        drawSegment(points[k], points[k + 1], color);
    }
    // A segment caps its start point, so the closing segment also handles the last point, while an
    // open line has to cap it separately.
    if (closed) {
        drawSegment(points[n - 1], points[0], color);
    } else if (points[n - 1].cap == ROUND_CAP) {
        fillCircle(points[n - 1].x, points[n - 1].y, (points[n - 1].lineWidth - 1.0f) * 0.5f, color);
    }
}

unsigned int Canvas::createTexture(bool nearest) const {
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and OpenGL's default minification filter expects mipmaps, so the
    // texture would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FrameRecorder::noteTextureContent();
    // Rows of four-byte pixels meet the default unpack alignment of 4 at every width.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}
