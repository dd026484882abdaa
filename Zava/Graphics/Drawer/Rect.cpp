/*
 * Turns the rectangle's edges into two vertex lists, one for the fill and one for the outline, and
 * draws whichever is switched on. render reads the lists as they stand, so buildVertices has to
 * run first, and again after an edge changes. Switching outline or fill needs no rebuild.
 */
#include "Zava/Graphics/Drawer/Rect.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include <GL/gl.h>

namespace Zava {

Rect::Rect(double l, double r, double b, double t) {
    storeFourCoordinates(l, r, b, t);
}

Rect Rect::fromCorners(double leftX, double topY, double rightX, double bottomY) {
    Rect rect;
    rect.setCorners(leftX, topY, rightX, bottomY);
    return rect;
}

Rect Rect::fromRect(double x, double y, double width, double height) {
    Rect rect;
    rect.setRect(x, y, width, height);
    return rect;
}

void Rect::setOutlineAndFill(bool outlineOn, bool fillOn) {
    drawOutline = outlineOn;
    drawFill = fillOn;
}

void Rect::buildVertices() {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    vertices.clear();
    vertices.reserve(8);
    vertices.insert(vertices.end(), {l, b, r, b, r, t, l, t});
    outline.clear();
    outline.reserve(10);
    outline = vertices;
    // Repeats the first corner so that the strip closes along the left edge: five points, 10
    // floats.
    outline.push_back(l);
    outline.push_back(b);
    verticesValid = true;
}

void Rect::render() {
    if (drawFill) {
        glState->getPlainColorShader()->drawQuad(vertices.data(), fillColour.data());
    }
    // Drawn after the fill, which would otherwise cover the inner half of a wide line.
    if (drawOutline) {
        GlShaders::setLineWidth(static_cast<float>(lineWidth));
        // The count passed is of floats (10), not of points (5).
        glState->getPlainColorShader()->drawLineStrip(outline.data(), static_cast<int>(outline.size()),
                                                      colour.data());
    }
}

}  // namespace Zava
