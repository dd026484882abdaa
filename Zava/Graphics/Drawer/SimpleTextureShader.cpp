#include "Zava/Graphics/Drawer/SimpleTextureShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

SimpleTextureShader::SimpleTextureShader(std::string name, std::string vertexPath, std::string fragmentPath)
    : GlShaders(std::move(name), std::move(vertexPath), std::move(fragmentPath)) {}

int SimpleTextureShader::build() {
    const int status = loadAndLink();
    if (status != STATUS_SUCCESS) {
        return status;
    }
    return lookUpVariables({{true, "vertexPosition", &vertexPosition},
                            {true, "vertexTexCoord", &vertexTexCoord},
                            {false, "MVP", &mvp},
                            {false, "myTexture", &myTexture}});
}

int SimpleTextureShader::drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture,
                                          bool bind) {
    glState->useShader(this);
    if (bind) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    gl::glUniform1i(myTexture, 0);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}
