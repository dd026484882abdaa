#pragma once

#include "Zava/Graphics/Drawer/BaseShape.h"

namespace Zava {

/// One straight line in the shape colour.
class Line : public BaseShape {
public:
    Line() = default;
    Line(double x1, double y1, double x2, double y2);
    /// Moves the end points.
    void storeFourCoordinates(double x1, double y1, double x2, double y2);
    void buildVertices() override;
    void render() override;

private:
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

}  // namespace Zava
