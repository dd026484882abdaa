#pragma once

#include "Zava/Graphics/Drawer/Color.h"

#include <vector>

namespace Zava {

/// A small retained 2D object in screen pixels (origin bottom-left) that keeps
/// its geometry, colour and visibility and draws itself with the drawing state.
/// The caller makes the shader current before draw; drawing never switches it.
class BaseShape {
public:
    BaseShape() = default;
    virtual ~BaseShape() = default;
    BaseShape(const BaseShape&) = default;
    BaseShape& operator=(const BaseShape&) = default;

    virtual void setColor(const Color& value) { colour = value; }
    virtual void setLineWidth(double width) { lineWidth = width; }
    virtual void setOffset(double x, double y);
    virtual bool isVisible() const { return visible; }
    virtual Color getColor() const { return colour; }
    virtual void show() { visible = true; }
    virtual void hide() { visible = false; }
    virtual void useShader();
    virtual void buildVertices() = 0;
    virtual void render() = 0;
    virtual void pushTransform();

    /// Builds, transforms and renders; a hidden shape does nothing at all.
    void draw();

    double getLineWidth() const { return lineWidth; }
    double getOffsetX() const { return offsetX; }
    double getOffsetY() const { return offsetY; }
    bool hasTransformSet() const { return hasTransform; }
    bool areVerticesValid() const { return verticesValid; }

    /// x and y of each vertex in turn, as the shaders take them.
    std::vector<float> vertices;

protected:
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    double lineWidth = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    bool visible = true;
    bool hasTransform = false;
    bool verticesValid = false;
};

}  // namespace Zava
