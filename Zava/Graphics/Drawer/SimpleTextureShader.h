#pragma once

#include "Zava/Graphics/Drawer/TexturedShader.h"

/// One texture through a matrix: the map background ("Terrain", "NoTerrain") and
/// the tile coverage overlay ("Coverage").
class SimpleTextureShader : public TexturedShader {
public:
    using TexturedShader::TexturedShader;

    int drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture, bool bind);

protected:
    std::vector<Variable> ownVariables() override;

private:
    int myTexture = -1;
};
