/*
 * Draws a textured quad through the matrix that the shared GL state holds at the time of the call.
 */
#include "Zava/Graphics/Drawer/SimpleTextureShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

std::vector<GlShaders::Variable> SimpleTextureShader::ownVariables() {
    return {{false, "myTexture", &myTexture}};
}

int SimpleTextureShader::drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture,
                                          bool bind) {
    glState->useShader(this);
    // When bind is false the texture argument goes unused, and the caller must have bound the
    // texture already.
    if (bind) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    gl::glUniform1i(myTexture, 0);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}
