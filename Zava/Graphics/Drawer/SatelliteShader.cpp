/*
 * Adds an edge colour, a highlight value and a texture offset to the base class's palette program
 * and draws one textured quad with it. build has to run first to store the uniform locations.
 */
#include "Zava/Graphics/Drawer/SatelliteShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

int SatelliteShader::build() {
    const int status = InterpolationShader::build();
    if (program == 0) {
        return status;  // nothing was linked: there is nothing to look up
    }
    const int own = lookUpVariables(
        {{false, "edgeColor", &edgeColor}, {false, "highlight", &highlight}, {false, "texOffset", &texOffset}});
    return own != STATUS_SUCCESS ? own : status;
}

int SatelliteShader::draw(const float* positions, const float* texCoords, unsigned int row, int highlightValue,
                          float offsetX, float offsetY) {
    // Valid rows are 0 to PALETTE_ROWS - 1; others return before any GL state changes.
    if (row >= PALETTE_ROWS) {
        return STATUS_FAILURE;
    }
    glState->useShader(this);
    uploadCommon(row);
    // Fixed here, whereas RadarShader takes its edge colour from the caller.
    gl::glUniform4f(edgeColor, 0.275f, 0.14f, 0.45f, 1.0f);
    gl::glUniform1i(highlight, highlightValue);
    gl::glUniform2f(texOffset, offsetX, offsetY);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}
