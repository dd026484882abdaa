#pragma once

#include "Zava/Graphics/Drawer/BaseRect.h"

namespace Zava {

/// A rectangle with a fill and an outline, the fill drawn first.
class Rect : public BaseRect {
public:
    Rect() = default;
    Rect(double l, double r, double b, double t);
    /// From the top-left and bottom-right corners.
    static Rect fromCorners(double leftX, double topY, double rightX, double bottomY);
    /// From the top-left corner and the size.
    static Rect fromRect(double x, double y, double width, double height);

    virtual void setOutlineAndFill(bool outlineOn, bool fillOn);
    virtual void setFillColor(const Color& value) { fillColour = value; }
    void buildVertices() override;
    void render() override;

    bool isOutlineDrawn() const { return drawOutline; }
    bool isFillDrawn() const { return drawFill; }
    const Color& getFillColor() const { return fillColour; }
    const std::vector<float>& getOutline() const { return outline; }

private:
    bool drawOutline = true;
    bool drawFill = true;
    Color fillColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> outline;
};

}  // namespace Zava
