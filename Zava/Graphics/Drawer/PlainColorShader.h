#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/Matrix4.h"

#include <array>
#include <vector>

/// Flat-coloured fans, triangles, lines and quads ("Color" program).
class PlainColorShader : public GlShaders {
public:
    using GlShaders::GlShaders;

    void drawTriangleFan(const std::vector<float>& positions, const float* color);
    void drawTriangles(const float* positions, int triangleCount, const float* color);
    void drawLine(float x1, float y1, float x2, float y2, const float* color);
    void drawLineStrip(const float* positions, int floatCount, const float* color);
    void drawLines(const float* positions, int floatCount, const float* color);
    void drawLinesCurrentColor(const float* positions, int floatCount);
    void drawQuad(const float* positions, const float* color);
    void drawQuadCurrentColor(const float* positions);
    /// Uploads matrix and colour and points the positions at the caller's bound vertex buffer.
    void prepareBufferDraw(const float* color);

protected:
    std::vector<Variable> variables() override;

private:
    void uploadMatrixAndColor(const float* color);
    /// Whether held-back quads were drawn with this matrix (and colour, when given),
    /// so that one more quad may join them without new uniforms.
    bool heldQuadsUse(const Matrix4& matrix, const float* color) const;

    // The uniforms of the quads held back in shapes; valid while it holds any.
    Matrix4 heldMatrix;
    std::array<float, 4> heldColor{};
    bool heldColorKnown = false;

    int vertexPosition = -1;
    int mvp = -1;
    int myColor = -1;
};
