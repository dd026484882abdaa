/*
 * Uploads the combined matrix, the colour and the dash settings, then streams positions and
 * lengths as two vertex arrays. variables() pairs shader names with the members draw() uses as
 * locations.
 */
#include "Zava/Graphics/Drawer/DashedLineShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

std::vector<GlShaders::Variable> DashedLineShader::variables() {
    return {{false, "u_mvp", &u_mvp},
            {true, "a_position", &a_position},
            {true, "a_lengths", &a_lengths},
            {false, "u_color", &u_color},
            {false, "u_degreesPerPixel", &u_degreesPerPixel},
            {false, "u_segmentLength", &u_segmentLength}};
}

void DashedLineShader::draw(const float* positions, const float* lengths, int floatCount, const float* color,
                            float degreesPerPixel, float segmentLength, unsigned int mode) {
    // Uniform calls act on the program in use, and nothing here selects one, so this shader must
    // be current before the call.
    const Matrix4 matrix = Matrix4::multiply(glState->getProjectionMatrix(), glState->getModelViewMatrix());
    gl::glUniformMatrix4fv(u_mvp, 1, GL_FALSE, matrix.data());
    gl::glUniform4fv(u_color, 1, color);
    gl::glUniform1f(u_degreesPerPixel, degreesPerPixel * 10.0f);
    gl::glUniform1f(u_segmentLength, segmentLength);
    shapes.drawWithValuesStreamed(positions, lengths, a_position, a_lengths, floatCount, mode);
}
