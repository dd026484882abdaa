#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"

/// A filled background with an outlined border line inset by a border thickness.
class BorderedRoundedRect {
public:
    BorderedRoundedRect();

    void setPosition(int x, int y);
    void setSize(int width, int height);
    void resize(int width, int height) { setSize(width, height); }
    void setColors(const Color& outerColor, const Color& innerColor);
    void setTextures(unsigned int outerTexture, unsigned int innerTexture);
    void setCornerRadii(int outerRadius, int innerRadius);
    void setBorder(double innerLineWidth, int thickness);
    void setVisibleParts(bool outerShown, bool innerShown);
    void setRoundedCorners(bool all);
    void setRoundedCorners(bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);

    /// Lays the two rectangles out for the current geometry (draw does it too).
    void layout();
    void draw();

    const RoundedRect& outerRect() const { return outer; }
    const RoundedRect& innerRect() const { return inner; }

private:
    RoundedRect outer;
    RoundedRect inner;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int border = 0;
    int outerRadius = 0;
    int innerRadius = 0;
    bool outerShown = true;
    bool innerShown = true;
};
