#pragma once

#include "Zava/Graphics/Drawer/BaseShape.h"

namespace Zava {

/// A filled triangle fan with a closed outline around its vertices.
class TriangleFan : public BaseShape {
public:
    void setVertices(const std::vector<float>& values);
    void setFillColor(const Color& value) { fillColour = value; }
    void setOutlineAndFill(bool outlineOn, bool fillOn);
    void buildVertices() override;
    void render() override;
    const std::vector<float>& getOutline() const { return outline; }

private:
    bool drawOutline = true;
    bool drawFill = true;
    Color fillColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> outline;
};

}  // namespace Zava
