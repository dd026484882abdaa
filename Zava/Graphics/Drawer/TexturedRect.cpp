/*
 * Computes the edges of a textured quad from an anchor, a pixel size and a scale. Changes of
 * anchor, size or scale go through placeAt, which marks the vertices stale; buildVertices then
 * turns the edges into floats. Until a texture is set, placeAt leaves the edges alone.
 */
#include "Zava/Graphics/Drawer/TexturedRect.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"

namespace Zava {

void TexturedRect::useShader() {
    glState->usePlainTextureShader();
    glState->setBlendMode(1);
}

void TexturedRect::buildVertices() {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    vertices.clear();
    vertices.reserve(8);
    // Counterclockwise from the bottom-left corner; texture coordinates must use the same order.
    vertices.insert(vertices.end(), {l, b, r, b, r, t, l, t});
    verticesValid = true;
}

void TexturedRect::setAnchor(double x, double y) {
    anchorX = x;
    anchorY = y;
    placeAt(x, y);
}

void TexturedRect::setTexture(int textureName, float w, float h, bool dpiScaled) {
    // Set before the size, because placeAt does nothing while the texture is -1.
    texture = textureName;
    setSize(static_cast<int>(w), static_cast<int>(h), dpiScaled);
}

void TexturedRect::setSymbol(const std::string& imageName) {
    const SymbolImage& image = SymbolManager::instance().getSymbol(imageName);
    texture = image.texture;
    setSize(image.width, image.height, true);
}

// Only stores the angle; the edges stay unrotated.
void TexturedRect::setRotation(double degrees) {
    rotation = degrees;
    hasTransform = true;
}

void TexturedRect::setScale(double value) {
    scale = value;
    placeAt(anchorX, anchorY);
    verticesValid = false;
}

// The y axis points up. A 40 by 20 image at scale 0.5 and anchor (100, 100) spans x 100 to 120 and
// y 90 to 100, or 90 to 110 and 95 to 105 when centred.
void TexturedRect::placeAt(double x, double y) {
    if (texture == -1) {
        return;
    }
    const double w = width * scale;
    const double h = height * scale;
    if (centred) {
        left = x - w / 2;
        right = x + w / 2;
        bottom = y - h / 2;
        top = y + h / 2;
    } else {
        left = x;
        right = x + w;
        top = y;
        bottom = y - h;
    }
    verticesValid = false;
}

void TexturedRect::setSize(int w, int h, bool dpiScaled) {
    if (dpiScaled) {
        // At a ratio of 2, a width of 25 becomes 12.
        const double ratio = DisplayScale::getInstance().getScaleRatio();
        h = static_cast<int>(h / ratio);
        w = static_cast<int>(w / ratio);
    }
    width = w;
    height = h;
    placeAt(anchorX, anchorY);
}

}  // namespace Zava
