/*
 * Feeds the GUI program its uniforms and passes the triangles on to the shape drawer. The setters
 * and drawTriangles write to whichever program is current, so this shader must be in use before
 * any of them runs.
 */
#include "Zava/Graphics/Drawer/GuiShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

std::vector<GlShaders::Variable> GuiShader::ownVariables() {
    return {{false, "shapeTexture", &shapeTexture},
            {false, "shadingTexture", &shadingTexture},
            {false, "color", &color},
            {false, "shadingBox", &shadingBox}};
}

void GuiShader::setShadingTexture(unsigned int texture, float x, float y, float width, float height) {
    activeTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl::glUniform1i(shadingTexture, 1);
    // Unit 0 becomes active again, so a later bind that selects no unit cannot replace the shading
    // texture on unit 1.
    activeTexture(GL_TEXTURE0);
    gl::glUniform4f(shadingBox, x, y, width, height);
}

void GuiShader::setShapeTexture(unsigned int texture) {
    activeTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl::glUniform1i(shapeTexture, 0);
}

void GuiShader::drawTriangles(const float* positions, const float* texCoords, int triangleCount,
                              const float* drawColor) {
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    gl::glUniform4fv(color, 1, drawColor);
    shapes.drawTexturedTriangles(positions, vertexPosition, texCoords, vertexTexCoord, triangleCount);
}
