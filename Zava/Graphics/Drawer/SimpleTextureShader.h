#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// One texture through a matrix: the map background ("Terrain", "NoTerrain") and
/// the tile coverage overlay ("Coverage").
class SimpleTextureShader : public GlShaders {
public:
    using GlShaders::GlShaders;

    int drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture, bool bind);

protected:
    std::vector<Variable> variables() override;

private:
    int vertexPosition = -1;
    int vertexTexCoord = -1;
    int mvp = -1;
    int myTexture = -1;
};
