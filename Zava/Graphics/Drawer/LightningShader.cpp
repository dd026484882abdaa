/*
 * Draws a textured quad with the common interpolation uniforms plus the placement, zoom and fade
 * of an icon. build has to find the uniform locations before draw can use them, and draw uploads
 * the tile size last stored by setTileTextureSize, which is 0 by 0 until that is called.
 */
#include "Zava/Graphics/Drawer/LightningShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

namespace {
constexpr unsigned int LIGHTNING_ROW = 5;
}

int LightningShader::build() {
    const int status = InterpolationShader::build();
    if (program == 0) {
        return status;  // nothing was linked: there is nothing to look up
    }
    const int own = lookUpVariables({{false, "iconTexture", &iconTexture},
                                     {false, "iconFade", &iconFade},
                                     {false, "tileTexSize", &tileTexSize},
                                     {false, "texOffset", &texOffset},
                                     {false, "zoom", &zoom}});
    // A failed lookup here wins; otherwise the base class's status is passed on, so its error is
    // not lost.
    return own != STATUS_SUCCESS ? own : status;
}

void LightningShader::setTileTextureSize(int width, int height) {
    tileTextureWidth = width;
    tileTextureHeight = height;
}

int LightningShader::draw(const float* positions, const float* texCoords, float iconFadeValue, float offsetX,
                          float offsetY, float zoomValue) {
    // glUniform calls write to the program in use, so this one must be current before the uploads.
    glState->useShader(this);
    uploadCommon(LIGHTNING_ROW);
    // A sampler uniform takes a texture unit index, not a texture name.
    gl::glUniform1i(iconTexture, 1);
    gl::glUniform2f(tileTexSize, static_cast<float>(tileTextureWidth), static_cast<float>(tileTextureHeight));
    gl::glUniform2f(texOffset, offsetX, offsetY);
    gl::glUniform1f(zoom, zoomValue);
    gl::glUniform1f(iconFade, iconFadeValue);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}
