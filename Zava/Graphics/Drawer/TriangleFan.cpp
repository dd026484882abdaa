/*
 * Draws a fan of x, y pairs as a fill with a closed line around it. setVertices() only marks the
 * outline stale, so buildVertices() has to run before render() for the line to match the fill,
 * which reads the vertices directly.
 */
#include "Zava/Graphics/Drawer/TriangleFan.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include <GL/gl.h>

namespace Zava {

void TriangleFan::setVertices(const std::vector<float>& values) {
    vertices = values;
    verticesValid = false;
}

void TriangleFan::setOutlineAndFill(bool outlineOn, bool fillOn) {
    drawOutline = outlineOn;
    drawFill = fillOn;
}

void TriangleFan::buildVertices() {
    if (verticesValid || vertices.size() < 2) {
        return;
    }
    outline = vertices;
    // Repeating the first pair closes the strip: a triangle of 6 floats gives an outline of 8.
    outline.push_back(vertices[0]);
    outline.push_back(vertices[1]);
    verticesValid = true;
}

void TriangleFan::render() {
    if (drawFill) {
        glState->getPlainColorShader()->drawTriangleFan(vertices, fillColour.data());
    }
    if (drawOutline) {
        GlShaders::setLineWidth(static_cast<float>(lineWidth));
        glState->getPlainColorShader()->drawLineStrip(outline.data(), static_cast<int>(outline.size()),
                                                      colour.data());
    }
}

}  // namespace Zava
