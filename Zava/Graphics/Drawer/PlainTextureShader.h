/*
 * Offers textured draws that differ mainly in whether they bind the texture or rely on the one
 * already bound. Positions and texture coordinates are x, y pairs that must match corner for
 * corner.
 */
#pragma once

#include "Zava/Graphics/Drawer/TexturedShader.h"

#include <vector>

/// Textured triangles and quads with a tint ("Texture" program); the texture is on unit 0.
class PlainTextureShader : public TexturedShader {
public:
    using TexturedShader::TexturedShader;

    void drawTexturedTriangles(const std::vector<float>& positions, const std::vector<float>& texCoords);
    // tint points to four floats; texture matters only when bind is true.
    void drawTexturedQuadTinted(const float* positions, const float* texCoords, unsigned int texture,
                                const float* tint, bool bind);
    // Sets tint and matrix only, so the caller has bound the texture and set the sampler.
    void drawTexturedTrianglesTinted(const float* positions, const float* texCoords, int triangleCount,
                                     const float* tint);
    /// Binds the texture to unit 0 first.
    void drawTexturedTrianglesTinted(const float* positions, const float* texCoords, int triangleCount,
                                     unsigned int texture, const float* tint);
    void drawTexturedQuad(const float* positions, const float* texCoords, unsigned int texture, bool bind);

protected:
    std::vector<Variable> ownVariables() override;

private:
    // -1 until the lookup has run; GL ignores uniform uploads to location -1.
    int myTexture = -1;
    int color = -1;
};
