#pragma once

#include "Zava/Graphics/Drawer/TexturedShader.h"

/// Widget frames: a shape texture (unit 0) shaded by a second texture (unit 1) over a box ("GUI" program).
class GuiShader : public TexturedShader {
public:
    using TexturedShader::TexturedShader;

    void setShadingTexture(unsigned int texture, float x, float y, float width, float height);
    void setShapeTexture(unsigned int texture);
    void drawTriangles(const float* positions, const float* texCoords, int triangleCount, const float* color);

protected:
    std::vector<Variable> ownVariables() override;

private:
    int shapeTexture = -1;
    int shadingTexture = -1;
    int color = -1;
    int shadingBox = -1;
};
