/*
 * Paints a filled background and a border line from two rounded rectangles. Colours, textures,
 * line width and corner choices go straight to the two shapes, while position, size, radii and
 * border thickness are held here until layout works out both geometries. draw runs layout first,
 * so changed geometry needs no separate call.
 */
#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"

#include <algorithm>

BorderedRoundedRect::BorderedRoundedRect() {
    outer.setFilled(true);
}

void BorderedRoundedRect::setPosition(int px, int py) {
    x = px;
    y = py;
}

void BorderedRoundedRect::setSize(int w, int h) {
    width = w;
    height = h;
}

void BorderedRoundedRect::setColors(const Color& outerColor, const Color& innerColor) {
    outer.setColor(outerColor);
    inner.setColor(innerColor);
}

void BorderedRoundedRect::setTextures(unsigned int outerTexture, unsigned int innerTexture) {
    outer.setTexture(outerTexture);
    inner.setTexture(innerTexture);
}

void BorderedRoundedRect::setCornerRadii(int outerR, int innerR) {
    outerRadius = outerR;
    innerRadius = innerR;
}

void BorderedRoundedRect::setBorder(double innerLineWidth, int thickness) {
    inner.setLineWidth(innerLineWidth);
    border = thickness;
}

void BorderedRoundedRect::setVisibleParts(bool o, bool i) {
    outerShown = o;
    innerShown = i;
}

void BorderedRoundedRect::setRoundedCorners(bool all) {
    outer.setRoundedCorners(all);
    inner.setRoundedCorners(all);
}

void BorderedRoundedRect::setRoundedCorners(bool topLeft, bool topRight, bool bottomRight, bool bottomLeft) {
    outer.setRoundedCorners(topLeft, topRight, bottomRight, bottomLeft);
    inner.setRoundedCorners(topLeft, topRight, bottomRight, bottomLeft);
}

void BorderedRoundedRect::layout() {
    // With a positive border, or with the line hidden, the background takes the full box.
    if (outerShown && (!innerShown || border > 0)) {
        outer.setPosition(x, y);
        outer.setSize(width, height);
        outer.setCornerRadius(outerRadius);
    } else if (outerShown) {
        // Without a border the background stays inside the line, so its corners must not show outside it.
        outer.setPosition(x + 1, y - 1);
        outer.setSize(width - 2, height - 2);
        // Equal radii of 8 give a background radius of 6; differing radii are used as set.
        outer.setCornerRadius(outerRadius == innerRadius ? std::max(outerRadius - 2, 0) : outerRadius);
    }
    // y is the top edge, so the inset goes down: y 100, height 30 and border 4 put the line's box
    // at 96 with height 22.
    inner.setPosition(x + border, y - border);
    inner.setSize(width - 2 * border, height - 2 * border);
    inner.setCornerRadius(innerRadius);
}

void BorderedRoundedRect::draw() {
    layout();
    // The background goes first so that the line is painted over it.
    if (outerShown) {
        outer.draw();
    }
    if (innerShown) {
        inner.draw();
    }
}
