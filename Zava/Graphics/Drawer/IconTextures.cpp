/*
 * Paints small white symbols into textures and hands out their GL names. A getter passes its kind
 * and pixel size to getIcon, which returns the cached texture or, on a miss, has icons::draw paint
 * a transparent canvas and turns that into a texture. The textures live until releaseIconTextures
 * deletes them, so a caller must not keep a name past that call. The white texture stands apart:
 * initIconTextures has to make it before getWhiteTexture returns anything but 0.
 */
#include "Zava/Graphics/Drawer/IconTextures.h"

#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/WindBarbTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t kNoCap = 2;

// One map per kind, from pixel size to texture name. KindCount closes the enum and so sizes the
// array; a new kind has to go before it.
std::array<std::map<int, unsigned int>, icons::KindCount> iconCaches;
unsigned int whiteTexture = 0;

// Walks points and caps in step, so caps needs at least one entry per point; a shorter list would
// be read past its end.
void polyline(Canvas& canvas, std::initializer_list<std::array<float, 2>> points, float lineWidth,
              std::initializer_list<std::int32_t> caps) {
    CanvasPointList list;
    auto cap = caps.begin();
    for (const auto& p : points) {
        list.addPoint(p[0], p[1], lineWidth, *cap);
        ++cap;
    }
    canvas.strokePolyline(list, false, kWhite);
}

void polygon(Canvas& canvas, std::initializer_list<std::array<float, 2>> points) {
    CanvasPointList list;
    for (const auto& p : points) {
        list.addPoint(p[0], p[1], 1.0f, 0);
    }
    canvas.fillPolygon(list, kWhite);
}

void tri(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3) {
    canvas.fillTriangle(x1, y1, x2, y2, x3, y3, kWhite);
}

void rect(Canvas& canvas, float x0, float y0, float x1, float y1) {
    canvas.fillRect(x0, y0, x1, y1, kWhite);
}

/// A three-point chevron with a rounded joint.
void chevron(Canvas& canvas, float s, std::array<float, 6> f, float lineWidth) {
    // f holds three (x, y) pairs as fractions of s. The check mark at size 21 has s = 20 and runs
    // through (4, 10), (8, 14) and (16, 5).
    polyline(canvas, {{f[0] * s, f[1] * s}, {f[2] * s, f[3] * s}, {f[4] * s, f[5] * s}}, lineWidth,
             {kNoCap, Canvas::ROUND_CAP, kNoCap});
}

// Paints only when the kind's map lacks the size. Nothing is evicted before releaseIconTextures,
// so each distinct size asked for costs one more texture until then.
unsigned int getIcon(icons::Kind kind, int size) {
    // Negative sizes share the entry of size 0 instead of giving the canvas a negative extent.
    size = std::max(size, 0);
    auto& cache = iconCaches[kind];
    const auto found = cache.find(size);
    if (found != cache.end()) {
        return found->second;
    }
    Canvas canvas(icons::canvasWidth(kind, size), size, NamedColors::transparent);
    icons::draw(kind, size, canvas);
    const unsigned int texture = canvas.createTexture(true);
    cache.emplace(size, texture);
    return texture;
}
}  // namespace

namespace icons {

// Adding 0.5 before the cast rounds to the nearest pixel: size 20 gives 26 for the wide chevron
// and 6 for the narrow kinds. getIcon sizes the canvas and draw finds its right edge through this
// one function, so the two agree.
int canvasWidth(Kind kind, int size) {
    switch (kind) {
        case WideChevron:
            return static_cast<int>(1.3 * size + 0.5);
        case NarrowChevron:
        case NarrowBoldChevron:
        case PathNotch:
        case PathArrow:
            return static_cast<int>(0.3 * size + 0.5);
        default:
            return size;
    }
}

// Places the shapes by fractions of the canvas extent, so one set of numbers serves every size;
// mainly the line thicknesses are rounded, fixed or held to a minimum.
void draw(Kind kind, int size, Canvas& c) {
    // The far edge lies at the index of the last pixel: size 32 gives s = 31. w is the same for
    // the width and differs from s on the kinds that are not square.
    const float s = static_cast<float>(size - 1);
    const float w = static_cast<float>(canvasWidth(kind, size) - 1);
    const float third = s / 3.0f;
    const float line = 0.1f * s;
    // Half the bar thickness of minus and plus, in whole pixels but at least 0.5. s = 20 gives
    // 0.6, rounded to 1, a bar from 9 to 11. s = 10 gives 0.3, rounded to 0, and only the minimum
    // keeps a bar from 4.5 to 5.5.
    const float g = std::max(0.5f, std::round(0.03f * s));
    switch (kind) {
        case CheckMark:
            chevron(c, s, {0.2f, 0.5f, 0.4f, 0.7f, 0.8f, 0.25f}, line);
            break;
        case WideChevron:
            polygon(c, {{0, s}, {w / 2, 0}, {w, s}});
            break;
        case Cross:
            polyline(c, {{0.3f * s, 0.3f * s}, {0.7f * s, 0.7f * s}}, line, {0, 0});
            polyline(c, {{0.3f * s, 0.7f * s}, {0.7f * s, 0.3f * s}}, line, {0, 0});
            break;
        case DownArrow:
            tri(c, 1.5f * third, s, third, 2 * third, 2 * third, 2 * third);
            rect(c, 4 * third / 3, 0, 5 * third / 3, 2 * third);
            break;
        case SmallRightTriangle:
            tri(c, 0.2f * s, 0.1f * s, 0.8f * s, 0.5f * s, 0.2f * s, 0.9f * s);
            break;
        case UpDownTriangles:
            tri(c, 0.1f * s, 0.4f * s, 0.5f * s, 0, 0.9f * s, 0.4f * s);
            tri(c, 0.1f * s, 0.6f * s, 0.5f * s, s, 0.9f * s, 0.6f * s);
            break;
        case AircraftFrame: {
            // Rounded up so that small icons keep a full pixel: size 32 gives 0.64 and so 1, size
            // 64 gives 1.28 and so 2. The eight bars form four corner brackets with arms a third
            // of the side long.
            const float t = std::ceil(0.02f * static_cast<float>(size));
            rect(c, 0, 0, s / 3, t);
            rect(c, 2 * s / 3, 0, s, t);
            rect(c, 0, s - t, s / 3, s);
            rect(c, 2 * s / 3, s - t, s, s);
            rect(c, 0, 0, t, s / 3);
            rect(c, 0, 2 * s / 3, t, s);
            rect(c, s - t, 0, s, s / 3);
            rect(c, s - t, 2 * s / 3, s, s);
            polyline(c, {{0.5f * s, 0.2f * s}, {0.5f * s, 0.75f * s}}, 4 * t, {Canvas::ROUND_CAP, Canvas::ROUND_CAP});
            // Wings, then tail: each pair of triangles is mirrored about x = 0.5 * s, the line the
            // body is stroked on.
            tri(c, 0.2f * s, 0.65f * s, 0.5f * s, 0.4f * s, 0.5f * s, 0.55f * s);
            tri(c, 0.8f * s, 0.65f * s, 0.5f * s, 0.4f * s, 0.5f * s, 0.55f * s);
            tri(c, 0.35f * s, 0.85f * s, 0.5f * s, 0.7f * s, 0.5f * s, 0.8f * s);
            tri(c, 0.65f * s, 0.85f * s, 0.5f * s, 0.7f * s, 0.5f * s, 0.8f * s);
            break;
        }
        case BackChevron:
            chevron(c, s, {0.7f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f}, line);
            break;
        case LeftArrow:
            tri(c, third, 2 * third, 0, 1.5f * third, third, third);
            rect(c, third, 4 * third / 3, s, 5 * third / 3);
            break;
        case BarbedArrow: {
            // Snaps a fraction of s to a whole pixel: with s = 31, 0.8 gives 24.8 and becomes 25.
            // The shaft and both barbs take their common points through it and so meet exactly.
            const auto n = [s](float f) { return static_cast<float>(static_cast<int>(f * s + 0.5f)); };
            const float t = std::ceil(0.03f * static_cast<float>(size));
            polyline(c, {{n(0.1f), n(0.5f)}, {n(0.8f), n(0.5f)}}, t, {kNoCap, kNoCap});
            polygon(c, {{n(0.8f), n(0.5f)}, {n(0.75f), n(0.42f)}, {n(0.81f), n(0.42f)}, {n(0.9f), n(0.5f)}});
            polygon(c, {{n(0.8f), n(0.5f)}, {n(0.75f), n(0.58f)}, {n(0.81f), n(0.58f)}, {n(0.9f), n(0.5f)}});
            break;
        }
        case Minus:
            rect(c, 0, s / 2 - g, s, s / 2 + g);
            break;
        case RightTriangle:
            tri(c, 0, 0, s, 0.5f * s, 0, s);
            break;
        case Plus:
            rect(c, 0, s / 2 - g, s, s / 2 + g);
            rect(c, s / 2 - g, 0, s / 2 + g, s);
            break;
        case ForwardChevron:
            chevron(c, s, {0.3f, 0.1f, 0.7f, 0.5f, 0.3f, 0.9f}, line);
            break;
        case RightArrow:
            tri(c, 2 * third, third, s, 1.5f * third, 2 * third, 2 * third);
            rect(c, 0, 4 * third / 3, 2 * third, 5 * third / 3);
            break;
        case NarrowChevron:
        case NarrowBoldChevron:
            // The thickness is fixed instead of growing with the size, and x ends at w because
            // this canvas is narrower than it is high.
            polyline(c, {{0, 0}, {w, 0.5f * s}, {0, s}}, kind == NarrowChevron ? 1.0f : 2.0f,
                     {kNoCap, Canvas::ROUND_CAP, kNoCap});
            break;
        case PathNotch:
            // Fills the two corners that PathArrow leaves open. Both kinds are cut along the lines
            // from (0, 0) and (0, s) to (w, 0.5 * s), which the narrow chevron strokes, so the
            // three fit together at equal size.
            tri(c, 0, 0, w, 0, w, 0.5f * s);
            tri(c, 0, s, w, s, w, 0.5f * s);
            break;
        case PathArrow:
            tri(c, 0, 0, w, 0.5f * s, 0, s);
            break;
        case UpArrowBlock:
            tri(c, s / 2, 0, 0, s / 2, s, s / 2);
            rect(c, s / 6, s / 2, 5 * s / 6, 5 * s / 6);
            break;
        case Square:
            rect(c, 0, 0, s, s);
            break;
        case Chevron:
            chevron(c, s, {0.05f, 0.7f, 0.5f, 0.3f, 0.95f, 0.7f}, line);
            break;
        case UpArrow:
            tri(c, 1.5f * third, 0, third, third, 2 * third, third);
            rect(c, 4 * third / 3, third, 5 * third / 3, s);
            break;
        // A count, not a picture. Naming it instead of adding a default lets a compiler warn about
        // a kind that has no drawing.
        case KindCount:
            break;
    }
}

}  // namespace icons

unsigned int getCheckMarkIcon(int size) { return getIcon(icons::CheckMark, size); }
unsigned int getWideChevronIcon(int size) { return getIcon(icons::WideChevron, size); }
unsigned int getCrossIcon(int size) { return getIcon(icons::Cross, size); }
unsigned int getDownArrowIcon(int size) { return getIcon(icons::DownArrow, size); }
unsigned int getSmallRightTriangleIcon(int size) { return getIcon(icons::SmallRightTriangle, size); }
unsigned int getUpDownTrianglesIcon(int size) { return getIcon(icons::UpDownTriangles, size); }
unsigned int getAircraftFrameIcon(int size) { return getIcon(icons::AircraftFrame, size); }
unsigned int getBackChevronIcon(int size) { return getIcon(icons::BackChevron, size); }
unsigned int getLeftArrowIcon(int size) { return getIcon(icons::LeftArrow, size); }
unsigned int getBarbedArrowIcon(int size) { return getIcon(icons::BarbedArrow, size); }
unsigned int getMinusIcon(int size) { return getIcon(icons::Minus, size); }
unsigned int getRightTriangleIcon(int size) { return getIcon(icons::RightTriangle, size); }
unsigned int getPlusIcon(int size) { return getIcon(icons::Plus, size); }
unsigned int getForwardChevronIcon(int size) { return getIcon(icons::ForwardChevron, size); }
unsigned int getRightArrowIcon(int size) { return getIcon(icons::RightArrow, size); }
unsigned int getNarrowChevronIcon(int size) { return getIcon(icons::NarrowChevron, size); }
unsigned int getNarrowBoldChevronIcon(int size) { return getIcon(icons::NarrowBoldChevron, size); }
unsigned int getPathNotchIcon(int size) { return getIcon(icons::PathNotch, size); }
unsigned int getPathArrowIcon(int size) { return getIcon(icons::PathArrow, size); }
// Uses the narrow chevron's kind, so both getters return the same texture for a size.
unsigned int getPathEdgeIcon(int size) { return getNarrowChevronIcon(size); }
unsigned int getPathEdgeBoldIcon(int size) { return getNarrowBoldChevronIcon(size); }
unsigned int getUpArrowBlockIcon(int size) { return getIcon(icons::UpArrowBlock, size); }
unsigned int getSquareIcon(int size) { return getIcon(icons::Square, size); }
unsigned int getChevronIcon(int size) { return getIcon(icons::Chevron, size); }
unsigned int getUpArrowIcon(int size) { return getIcon(icons::UpArrow, size); }

unsigned int getWhiteTexture() {
    return whiteTexture;
}

// Makes the white texture only; icons follow when first asked for. A repeated call keeps the
// existing texture instead of leaking it.
void initIconTextures() {
    if (whiteTexture != 0) {
        return;
    }
    whiteTexture = Canvas(1, 1, NamedColors::white).createTexture(true);
}

// Resetting the name and emptying the maps matters as much as deleting: GL may give a deleted name
// to a new texture, and a stale entry would then return a foreign picture. Afterwards
// initIconTextures and the getters can start afresh.
void releaseIconTextures() {
    if (whiteTexture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &whiteTexture);
        whiteTexture = 0;
    }
    for (auto& cache : iconCaches) {
        for (const auto& [size, texture] : cache) {
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &texture);
        }
        cache.clear();
    }
    releaseWindBarbTextures();
}
