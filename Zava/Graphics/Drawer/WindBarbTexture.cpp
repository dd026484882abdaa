/*
 * Paints wind barbs in white and keeps each finished texture under its speed and length.
 * getWindBarbTexture() fills its outputs on every call, but only on a cache miss does it size a
 * canvas, let windbarb::draw() paint it and create a texture. The measures of the barb derive from
 * d, a fifth of the staff length. releaseWindBarbTextures() empties the shared cache, so texture
 * names handed out before it must not be used afterwards.
 */
#include "Zava/Graphics/Drawer/WindBarbTexture.h"

#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/NamedColors.h"

#include <GL/gl.h>

#include <algorithm>
#include <map>

namespace {
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t kNoCap = 2;
constexpr float m = windbarb::MARGIN;

std::map<int, std::map<int, unsigned int>> barbCache;

void line(Canvas& canvas, float x1, float y1, float x2, float y2, float width) {
    CanvasPointList points;
    points.addPoint(x1, y1, width, kNoCap);
    points.addPoint(x2, y2, width, kNoCap);
    canvas.strokePolyline(points, false, kWhite);
}

// Draws one full stroke per 10 knots and a single shorter one for whatever remains. With 25 knots,
// d = 10 and offset 0, full strokes leave the staff at m + 10 and m + 15, and the short one at m +
// 20, reaching 9 across instead of 15.
void feathers(Canvas& canvas, int knots, float offset, float d) {
    const int n = knots / 10;
    const int h = knots % 10;
    const float e = 0.5f * d;
    const float width = d / 6.0f;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        line(canvas, m, m + offset + d + fi * e, m + 1.5f * d, m + offset + fi * e, width);
    }
    if (h != 0) {
        const float y = m + offset + d + static_cast<float>(n) * e;
        line(canvas, m, y, m + 0.6f * 1.5f * d, y - 0.6f * d, width);
    }
}
}  // namespace

namespace windbarb {

// The 8 is the margin on both sides: a length of 50 gives 15 + 8 = 23 pixels. Negative results
// become 0.
int canvasWidth(float length) {
    return std::max(0, static_cast<int>(1.5f * (length / 5.0f) + 8.0f));
}

int canvasHeight(float length) {
    return std::max(0, static_cast<int>(length + 8.0f));
}

void draw(int speed, float length, Canvas& canvas) {
    const float d = length / 5.0f;
    const float b = 1.5f * d;
    const float staff = d / 6.0f * 1.5f;
    if (speed >= 50) {
        line(canvas, m, m, m, m + length, staff);
        const int q = speed / 50;
        const int r = speed % 50;
        for (int i = 0; i < q; ++i) {
            const float fi = static_cast<float>(i);
            canvas.fillTriangle(m, m + fi * d, m, m + (fi + 1.0f) * d, m + b, m + fi * d, kWhite);
        }
        // The first stroke meets the staff half a step past the last triangle: at 65 knots one
        // triangle fills 0 to d, and the remaining 15 knots start at 1.5 d.
        feathers(canvas, r, static_cast<float>(q - 1) * d + 0.5f * d, d);
    } else {
        line(canvas, m, m + d, m, m + length, staff);
        if (speed < 10) {
            // Below 10 knots, 0 included, there is one stroke, set in from the end of the staff.
            line(canvas, m, m + 2.0f * d, m + b, m + b, staff);
        } else {
            feathers(canvas, speed, 0.0f, d);
        }
    }
}

}  // namespace windbarb

unsigned int getWindBarbTexture(int speed, float length, float& barbLength, float* marginXPercent,
                                float* marginYPercent) {
    const float b = 1.5f * (length / 5.0f);
    barbLength = b;
    if (marginXPercent != nullptr) {
        *marginXPercent = m / ((b + 8.0f) / 100.0f);
    }
    if (marginYPercent != nullptr) {
        *marginYPercent = m / ((length + 8.0f) / 100.0f);
    }
    auto& sizes = barbCache[speed];
    // The fraction is cut off, so lengths 50.2 and 50.9 share the texture drawn for whichever came
    // first.
    const int key = static_cast<int>(length);
    const auto found = sizes.find(key);
    if (found != sizes.end()) {
        return found->second;
    }
    Canvas canvas(windbarb::canvasWidth(length), windbarb::canvasHeight(length), NamedColors::transparent);
    windbarb::draw(speed, length, canvas);
    const unsigned int texture = canvas.createTexture(false);
    sizes.emplace(key, texture);
    return texture;
}

void releaseWindBarbTextures() {
    for (auto& [speed, sizes] : barbCache) {
        for (const auto& [length, texture] : sizes) {
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &texture);
        }
        sizes.clear();
    }
}
