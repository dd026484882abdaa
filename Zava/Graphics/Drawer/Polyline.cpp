/*
 * Draws the points in vertices as a solid or dashed strip, with line smoothing switched on just
 * for the draw. A dashed draw recomputes the cumulative lengths first, so they follow whatever the
 * owner last wrote. dashScale is shared by all polylines and rewritten by each constructor, so
 * building a new line also changes the dashes of older ones.
 */
#include "Zava/Graphics/Drawer/Polyline.h"

#include "Zava/Graphics/Drawer/DashedLineShader.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "framework/display/DisplayScale.h"

#include <GL/gl.h>
#include <cmath>

namespace Zava {

float Polyline::dashScale = 2.0f;

Polyline::Polyline() {
    // A display scale ratio of 2 gives a dash scale of 1.
    dashScale = static_cast<float>(2.0 / DisplayScale::getInstance().getScaleRatio());
}

void Polyline::setDashed(bool on, bool scaledByZoom) {
    dashed = on;
    dashScaledByZoom = scaledByZoom;
}

void Polyline::setAlphaOverride(bool on, float alpha) {
    alphaOverride = on;
    overrideAlpha = alpha;
}

void Polyline::updateLengths() {
    lengths.clear();
    lengths.reserve(vertices.size() / 2);
    // The first point lies at length 0, giving one entry per point: (0, 0), (3, 4), (3, 10) yield
    // 0, 5, 11. Without points this entry still stands.
    lengths.push_back(0.0f);
    totalLength = 0.0f;
    for (std::size_t i = 2; i + 1 < vertices.size(); i += 2) {
        const float dx = vertices[i] - vertices[i - 2];
        const float dy = vertices[i + 1] - vertices[i - 1];
        totalLength += std::sqrt(dx * dx + dy * dy);
        lengths.push_back(totalLength);
    }
}

float Polyline::segmentLength() const {
    const double factor = dashScaledByZoom ? mapProjection().getZoom() / ZOOM_LEVEL_COUNT : 1.0;
    return static_cast<float>(dashScale * factor);
}

void Polyline::render() {
    if (smooth) {
        glState->setBlendMode(1);
        // Held quads go out before the GL state changes, under the state they were added with.
        GlShapes::flushPendingQuads();
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    // A copy, so the override leaves the shape's own colour alone.
    Color c = colour;
    if (alphaOverride) {
        c.a = overrideAlpha;
    }
    GlShaders::setLineWidth(static_cast<float>(lineWidth));
    const int floatCount = static_cast<int>(vertices.size());
    if (!dashed) {
        glState->getPlainColorShader()->drawLineStrip(vertices.data(), floatCount, c.data());
    } else if (floatCount >= 4) {
        // Reached with at least two points; a single point has no segment to dash.
        updateLengths();
        glState->getDashedLineShader()->draw(vertices.data(), lengths.data(), floatCount, c.data(),
                                             static_cast<float>(mapProjection().getDegreesPerPixel()),
                                             segmentLength(), GL_LINE_STRIP);
    }
    if (smooth) {
        // Anything still held back has to be drawn before smoothing is switched off.
        GlShapes::flushPendingQuads();
        glDisable(GL_LINE_SMOOTH);
    }
}

}  // namespace Zava
