/*
 * Uploads tint and matrix and passes positions and texture coordinates on to shapes. The methods
 * do not make the program current, so the caller does that first, as LabelBatch does with
 * useShader. Untinted draws use NamedColors::white as their tint, so a configuration that changes
 * that colour changes them too.
 */
#include "Zava/Graphics/Drawer/PlainTextureShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"

std::vector<GlShaders::Variable> PlainTextureShader::ownVariables() {
    // Only the names this class adds; mvp and the vertex attributes come from the base class.
    return {{false, "myTexture", &myTexture}, {false, "color", &color}};
}

void PlainTextureShader::drawTexturedTriangles(const std::vector<float>& positions,
                                               const std::vector<float>& texCoords) {
    // No texture is bound and the sampler is not set here, so both must be in place from before.
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    gl::glUniform4fv(color, 1, NamedColors::white.data());
    shapes.drawTexturedTrianglesStreamed(positions, vertexPosition, texCoords, vertexTexCoord);
}

void PlainTextureShader::drawTexturedQuadTinted(const float* positions, const float* texCoords,
                                                unsigned int texture, const float* tint, bool bind) {
    if (bind) {
        // Binds to the active texture unit, which must be unit 0 to match the sampler value below.
        // Without bind, the texture argument is ignored and the one already bound is used.
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    gl::glUniform1i(myTexture, 0);
    gl::glUniform4fv(color, 1, tint);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
}

void PlainTextureShader::drawTexturedTrianglesTinted(const float* positions, const float* texCoords,
                                                     int triangleCount, const float* tint) {
    gl::glUniform4fv(color, 1, tint);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    // Each triangle has three corners of two floats, so 2 triangles need 12 floats in each array.
    shapes.drawTexturedTriangles(positions, vertexPosition, texCoords, vertexTexCoord, triangleCount);
}

void PlainTextureShader::drawTexturedTrianglesTinted(const float* positions, const float* texCoords,
                                                     int triangleCount, unsigned int texture, const float* tint) {
    glBindTexture(GL_TEXTURE_2D, texture);
    gl::glUniform1i(myTexture, 0);
    // This overload draws at once, so texture and sampler have to be set before it.
    drawTexturedTrianglesTinted(positions, texCoords, triangleCount, tint);
}

void PlainTextureShader::drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture,
                                          bool bind) {
    drawTexturedQuadTinted(positions, texCoords, texture, NamedColors::white.data(), bind);
}
