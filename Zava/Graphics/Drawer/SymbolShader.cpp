/*
 * Lists the symbol program's uniforms and vertex attributes with the members that receive their
 * locations.
 */
#include "Zava/Graphics/Drawer/SymbolShader.h"

std::vector<GlShaders::Variable> SymbolShader::variables() {
    return {{false, "MVP", &mvp},
            {false, "symbolTexture", &symbolTexture},
            {false, "iconSize", &iconSize},
            {true, "vertexPosition", &vertexPosition},
            {true, "vertexTexCoord", &vertexTexCoord}};
}
