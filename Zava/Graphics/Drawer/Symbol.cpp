/*
 * Draws a whole texture over one quad, tinted or plain, and works out the rotation and offset that
 * place it. render does not apply the transform itself, so pushTransform has to come before it.
 */
#include "Zava/Graphics/Drawer/Symbol.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"

#include <GL/gl.h>
#include <numbers>

namespace Zava {

const float FULL_TEXTURE_COORDS[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

void Symbol::render() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    PlainTextureShader* shader = glState->getPlainTextureShader();
    if (tinted) {
        shader->drawTexturedQuadTinted(vertices.data(), FULL_TEXTURE_COORDS, static_cast<unsigned>(texture),
                                       colour.data(), false);
    } else {
        shader->drawTexturedQuad(vertices.data(), FULL_TEXTURE_COORDS, static_cast<unsigned>(texture), false);
    }
}

Matrix4 Symbol::transformOf(const Matrix4& base) const {
    Matrix4 m = base;
    if (rotation != 0.0) {
        const float cx = static_cast<float>((left + right) / 2);
        const float cy = static_cast<float>((bottom + top) / 2);
        // For a vertex these steps work from last to first: the centre moves to the origin, the
        // quad turns, and the centre moves back.
        m.translate(cx, cy, 0.0f);
        // Negative: positive rotations turn clockwise on screen.
        m.rotate(static_cast<float>(-(rotation * std::numbers::pi / 180.0)), 0.0f, 0.0f, 1.0f);
        m.translate(-cx, -cy, 0.0f);
    }
    // Coming after the rotation, the offset follows the turned axes, not those of the base matrix.
    if (offsetX != 0.0 || offsetY != 0.0) {
        m.translate(static_cast<float>(offsetX), static_cast<float>(offsetY), 0.0f);
    }
    return m;
}

void Symbol::pushTransform() {
    // Nothing is pushed in this case, so a matching pop has to depend on the same flag.
    if (!hasTransform) {
        return;
    }
    glState->pushModelViewMatrix(transformOf(glState->getModelViewMatrix()));
}

}  // namespace Zava
