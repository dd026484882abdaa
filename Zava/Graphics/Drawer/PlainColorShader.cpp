/*
 * Draws flat-coloured shapes by uploading matrix and colour and then streaming the positions.
 * Quads can be held back in shapes and drawn together, so the uniforms must stay unchanged until
 * the held quads are out. That is why pending quads are flushed before a uniform is written, while
 * a quad with the same matrix and colour joins the held ones without an upload. The CurrentColor
 * methods leave the colour uniform as it was.
 */
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

std::vector<GlShaders::Variable> PlainColorShader::variables() {
    // The flag is true for the vertex attribute and false for uniforms; each pointer names the
    // member that receives the location.
    return {{true, "vertexPosition", &vertexPosition}, {false, "MVP", &mvp}, {false, "myColor", &myColor}};
}

void PlainColorShader::uploadMatrixAndColor(const float* color) {
    // GL reads uniforms at the time of the draw, so held quads would otherwise appear with the new
    // matrix and colour.
    GlShapes::flushPendingQuads();
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    gl::glUniform4fv(myColor, 1, color);
}

void PlainColorShader::drawTriangleFan(const std::vector<float>& positions, const float* color) {
    uploadMatrixAndColor(color);
    shapes.drawFanStreamed(positions, vertexPosition);
}

void PlainColorShader::drawTriangles(const float* positions, int triangleCount, const float* color) {
    uploadMatrixAndColor(color);
    shapes.drawTriangles(positions, vertexPosition, triangleCount);
}

void PlainColorShader::drawLine(float x1, float y1, float x2, float y2, const float* color) {
    const float positions[4] = {x1, y1, x2, y2};
    uploadMatrixAndColor(color);
    // The 4 counts floats, not points: two end points of x and y.
    shapes.drawStreamed(positions, vertexPosition, 4, GL_LINES);
}

void PlainColorShader::drawLineStrip(const float* positions, int floatCount, const float* color) {
    // Multiplies the two matrices here instead of taking getMvpMatrix; the model-view acts on a
    // point first, then the projection.
    const Matrix4 matrix = Matrix4::multiply(glState->getProjectionMatrix(), glState->getModelViewMatrix());
    GlShapes::flushPendingQuads();
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, matrix.data());
    gl::glUniform4fv(myColor, 1, color);
    shapes.drawStreamed(positions, vertexPosition, floatCount, GL_LINE_STRIP);
}

void PlainColorShader::drawLines(const float* positions, int floatCount, const float* color) {
    uploadMatrixAndColor(color);
    shapes.drawStreamed(positions, vertexPosition, floatCount, GL_LINES);
}

void PlainColorShader::drawLinesCurrentColor(const float* positions, int floatCount) {
    GlShapes::flushPendingQuads();
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
    shapes.drawStreamed(positions, vertexPosition, floatCount, GL_LINES);
}

namespace {

// Equal bits upload equal uniforms, which is all a quad needs to join a batch.
template <std::size_t FLOATS>
bool sameBits(const float* a, const float* b) {
    // The loop reads two floats at a time as one 64-bit word, so an odd count would read past the
    // end.
    static_assert(FLOATS % 2 == 0);
    std::uint64_t difference = 0;
    for (std::size_t k = 0; k < FLOATS; k += 2) {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        // memcpy reads the bits without the alignment and aliasing rules a pointer cast would
        // break.
        std::memcpy(&left, a + k, sizeof left);
        std::memcpy(&right, b + k, sizeof right);
        // XOR leaves zero only for equal words, and OR keeps any difference found. 0.0f and -0.0f
        // count as different, which costs just one more upload.
        difference |= left ^ right;
    }
    return difference == 0;
}

}  // namespace

bool PlainColorShader::heldQuadsUse(const Matrix4& matrix, const float* color) const {
    // The held values mean something only while quads are pending, so that is asked first.
    if (!shapes.hasPendingQuads() || !sameBits<16>(matrix.data(), heldMatrix.data())) {
        return false;
    }
    // A null colour means the quad takes whatever the uniform holds, so an equal matrix is enough.
    return color == nullptr || (heldColorKnown && sameBits<4>(color, heldColor.data()));
}

void PlainColorShader::drawQuad(const float* positions, const float* color) {
    const Matrix4& matrix = glState->getMvpMatrix();
    if (!heldQuadsUse(matrix, color)) {
        // Flushes the older quads under their own uniforms, so the held values may be replaced
        // only from here on.
        uploadMatrixAndColor(color);
        heldMatrix = matrix;
        std::copy_n(color, heldColor.size(), heldColor.begin());
        heldColorKnown = true;
    }
    shapes.drawQuadStreamed(positions, vertexPosition);
}

void PlainColorShader::drawQuadCurrentColor(const float* positions) {
    const Matrix4& matrix = glState->getMvpMatrix();
    if (!heldQuadsUse(matrix, nullptr)) {
        GlShapes::flushPendingQuads();
        gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, matrix.data());
        heldMatrix = matrix;
        // The colour in the uniform was not given here, so a following drawQuad cannot match and
        // uploads its own.
        heldColorKnown = false;
    }
    shapes.drawQuadStreamed(positions, vertexPosition);
}

void PlainColorShader::prepareBufferDraw(const float* color) {
    uploadMatrixAndColor(color);
    gl::glEnableVertexAttribArray(static_cast<GLuint>(vertexPosition));
    // With a vertex buffer bound, the null pointer is offset 0 into it, so the caller must bind
    // the buffer before this call. Stride 0 means tightly packed x, y pairs.
    gl::glVertexAttribPointer(static_cast<GLuint>(vertexPosition), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}
