#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// One texture through a matrix: the map background ("Terrain", "NoTerrain") and
/// the tile coverage overlay ("Coverage").
class SimpleTextureShader : public GlShaders {
public:
    SimpleTextureShader(std::string name, std::string vertexPath, std::string fragmentPath);

    int drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture, bool bind);

protected:
    int build() override;

private:
    int vertexPosition = -1;
    int vertexTexCoord = -1;
    int mvp = -1;
    int myTexture = -1;
};
