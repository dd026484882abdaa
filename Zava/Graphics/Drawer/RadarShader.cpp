/*
 * Adds coverage uniforms to the base class's palette program and draws one textured quad with it.
 * build has to run before draw, which sets uniforms through the locations stored there.
 */
#include "Zava/Graphics/Drawer/RadarShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

int RadarShader::build() {
    const int status = InterpolationShader::build();
    if (program == 0) {
        return status;  // nothing was linked: there is nothing to look up
    }
    const int own = lookUpVariables({{false, "coverageSampler", &coverageSampler},
                                     {false, "edgeColor", &edgeColor},
                                     {false, "texOffset", &texOffset},
                                     {false, "drawCoverage", &drawCoverage}});
    // A failed lookup of these four takes precedence; otherwise the base class's status is passed
    // on unchanged.
    return own != STATUS_SUCCESS ? own : status;
}

int RadarShader::draw(const float* positions, const float* texCoords, unsigned int row, bool drawCoverageFlag,
                      float offsetX, float offsetY, const float* edgeColorValue) {
    // Refused before the program or a uniform changes, so a bad row leaves the GL state as it was.
    if (row >= PALETTE_ROWS) {
        return STATUS_FAILURE;
    }
    glState->useShader(this);
    uploadCommon(row);
    gl::glUniform1i(coverageSampler, 1);
    gl::glUniform4fv(edgeColor, 1, edgeColorValue);
    gl::glUniform2f(texOffset, offsetX, offsetY);
    gl::glUniform1i(drawCoverage, drawCoverageFlag ? 1 : 0);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}
