/*
 * Builds the variable table of a textured program: the three vertex-stage entries, each with its
 * member's address, then those of ownVariables().
 */
#include "Zava/Graphics/Drawer/TexturedShader.h"

std::vector<GlShaders::Variable> TexturedShader::variables() {
    std::vector<Variable> table = {
        {true, "vertexPosition", &vertexPosition}, {true, "vertexTexCoord", &vertexTexCoord}, {false, "MVP", &mvp}};
    const std::vector<Variable> own = ownVariables();
    table.insert(table.end(), own.begin(), own.end());
    return table;
}
