#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// Outlines of a texture's opaque area in an edge colour, without a matrix
/// ("Edge" for weather patches, "Edge font" for text).
class EdgeShader : public GlShaders {
public:
    using GlShaders::GlShaders;

    void draw(const float* positions, const float* texCoords, const float* edgeColorValue, unsigned int texture,
              int textureWidth, int textureHeight);

protected:
    std::vector<Variable> variables() override;

private:
    int vertexPosition = -1;
    int vertexTexCoord = -1;
    int myTexture = -1;
    int texOffset = -1;
    int edgeColor = -1;
};
