/*
 * Holds an axis-aligned rectangle; the setters all pass through storeFourCoordinates, which marks
 * the vertices as stale.
 */
#include "Zava/Graphics/Drawer/BaseRect.h"

namespace Zava {

void BaseRect::storeFourCoordinates(double l, double r, double b, double t) {
    left = l;
    right = r;
    bottom = b;
    top = t;
    verticesValid = false;
}

void BaseRect::setCorners(double l, double t, double r, double b) {
    storeFourCoordinates(l, r, b, t);
}

// The y axis points up: setRect(10, 50, 20, 30) gives left 10, right 30, bottom 20, top 50.
void BaseRect::setRect(double x, double y, double width, double height) {
    storeFourCoordinates(x, x + width, y - height, y);
}

Bounds BaseRect::getBounds() const {
    return Bounds{left + offsetX, right + offsetX, bottom + offsetY, top + offsetY};
}

bool BaseRect::contains(double x, double y) const {
    const Bounds b = getBounds();
    return b.left <= x && x <= b.right && b.bottom <= y && y <= b.top;
}

}  // namespace Zava
