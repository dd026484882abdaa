/*
 * Keeps two end points as doubles and draws them as a line from four floats. Moving the points
 * only marks the vertices as stale: buildVertices has to run again before render, which reads the
 * vertices and not the end points.
 */
#include "Zava/Graphics/Drawer/Line.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

namespace Zava {

Line::Line(double ax, double ay, double bx, double by) : x1(ax), y1(ay), x2(bx), y2(by) {}

void Line::storeFourCoordinates(double ax, double ay, double bx, double by) {
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    verticesValid = false;
}

void Line::buildVertices() {
    vertices.clear();
    vertices.reserve(4);
    vertices.insert(vertices.end(), {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                     static_cast<float>(y2)});
    verticesValid = true;
}

void Line::render() {
    GlShaders::setLineWidth(static_cast<float>(lineWidth));
    // Needs the four floats from buildVertices; the indices are not checked.
    glState->getPlainColorShader()->drawLine(vertices[0], vertices[1], vertices[2], vertices[3], colour.data());
}

}  // namespace Zava
