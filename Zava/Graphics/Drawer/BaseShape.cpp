/*
 * Draws a shape by building, transforming and rendering it, in that order.
 */
#include "Zava/Graphics/Drawer/BaseShape.h"

#include "Zava/Graphics/Drawer/GlState.h"

namespace Zava {

void BaseShape::setOffset(double x, double y) {
    offsetX = x;
    offsetY = y;
    // Stays set even for an offset of zero.
    hasTransform = true;
}

void BaseShape::useShader() {
    glState->usePlainColorShader();
}

void BaseShape::pushTransform() {
    if (!hasTransform) {
        return;
    }
    Matrix4 m = glState->getModelViewMatrix();
    m.translate(static_cast<float>(offsetX), static_cast<float>(offsetY), 0.0f);
    glState->pushModelViewMatrix(m);
}

void BaseShape::draw() {
    if (!visible) {
        return;
    }
    buildVertices();
    pushTransform();
    render();
    // Balances the push in pushTransform, so render must leave hasTransform as it was.
    if (hasTransform) {
        glState->popModelViewMatrix();
    }
}

}  // namespace Zava
