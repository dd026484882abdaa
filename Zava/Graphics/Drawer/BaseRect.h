#pragma once

#include "Zava/Graphics/Drawer/BaseShape.h"
#include "Zava/Graphics/Drawer/Bounds.h"

namespace Zava {

/// A shape with an axis-aligned rectangle; the edges are before the offset.
class BaseRect : public BaseShape {
public:
    virtual void storeFourCoordinates(double l, double r, double b, double t);
    /// Edges given as the top-left and bottom-right corners.
    virtual void setCorners(double l, double t, double r, double b);
    /// (x, y) is the top-left corner.
    virtual void setRect(double x, double y, double width, double height);
    /// The edges with the offset.
    virtual Bounds getBounds() const;
    /// Edges and offset included.
    virtual bool contains(double x, double y) const;

    double getWidth() const { return right - left; }
    double getHeight() const { return top - bottom; }
    double getLeft() const { return left; }
    double getRight() const { return right; }
    double getBottom() const { return bottom; }
    double getTop() const { return top; }

protected:
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
};

}  // namespace Zava
