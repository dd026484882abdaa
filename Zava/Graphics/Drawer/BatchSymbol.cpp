/*
 * Collects quads for one symbol image in two parallel arrays and draws them together. SetSymbol
 * comes before AddSymbol, which takes the quad size from the image. Draw binds the texture and
 * passes the arrays on, while useShader chooses shader and blend mode. Quads already added keep
 * their size when the symbol or the scale changes later.
 */
#include "Zava/Graphics/Drawer/BatchSymbol.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

namespace Zava {

namespace {
using zuz::modules::DRAW;
}

void BatchSymbol::Draw() {
    if (vertices.empty() || texture == -1) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glState->getPlainTextureShader()->drawTexturedTriangles(vertices, texCoords);
}

void BatchSymbol::useShader() {
    glState->usePlainTextureShader();
    glState->setBlendMode(1);
}

void BatchSymbol::SetSymbol(const std::string& imageName) {
    const SymbolImage& image = SymbolManager::instance().getSymbol(imageName);
    const double ratio = DisplayScale::getInstance().getScaleRatio();
    texture = image.texture;
    // The cast drops the fraction: 33 pixels at a ratio of 2 become 16.
    height = static_cast<std::int32_t>(image.height / ratio);
    width = static_cast<std::int32_t>(image.width / ratio);
}

void BatchSymbol::AddSymbol(double x, double y) {
    if (texture == -1) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "ERROR BatchSymbol::AddSymbol() - Set texture first!");
        return;
    }
    const double hw = width * scale / 2;
    const double hh = height * scale / 2;
    const float l = static_cast<float>(x - hw);
    const float r = static_cast<float>(x + hw);
    const float b = static_cast<float>(y - hh);
    const float t = static_cast<float>(y + hh);
    // Two triangles share the edge from bottom right to top left; the texture coordinates below
    // must keep the same vertex order.
    vertices.insert(vertices.end(), {l, b, r, b, l, t, r, b, r, t, l, t});
    texCoords.insert(texCoords.end(), {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1});
}

void BatchSymbol::SetSymbols(const std::vector<std::pair<double, double>>& points) {
    Clear();
    // Six vertices of two floats each make 12 per point.
    vertices.reserve(points.size() * 12);
    texCoords.reserve(points.size() * 12);
    for (const auto& [x, y] : points) {
        AddSymbol(x, y);
    }
}

void BatchSymbol::Clear() {
    vertices.clear();
    texCoords.clear();
}

}  // namespace Zava
