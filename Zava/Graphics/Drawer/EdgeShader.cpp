/*
 * Selects its program, binds the source texture, sets the uniforms and draws one textured quad,
 * whose positions reach the shader with no matrix applied here.
 */
#include "Zava/Graphics/Drawer/EdgeShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

std::vector<GlShaders::Variable> EdgeShader::variables() {
    return {{true, "vertexPosition", &vertexPosition},
            {true, "vertexTexCoord", &vertexTexCoord},
            {false, "myTexture", &myTexture},
            {false, "edgeColor", &edgeColor},
            {false, "texOffset", &texOffset}};
}

void EdgeShader::draw(const float* positions, const float* texCoords, const float* edgeColorValue,
                      unsigned int texture, int textureWidth, int textureHeight) {
    glState->useShader(this);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The sampler reads unit 0, so the bind above relies on unit 0 being active.
    gl::glUniform1i(myTexture, 0);
    // One texel in texture coordinates: a 256 by 128 texture gives 0.00390625 and 0.0078125.
    gl::glUniform2f(texOffset, 1.0f / static_cast<float>(textureWidth), 1.0f / static_cast<float>(textureHeight));
    gl::glUniform4fv(edgeColor, 1, edgeColorValue);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
}
