#include "Zava/Graphics/Drawer/RoundedRect.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/GuiShader.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include <algorithm>
#include <cmath>

namespace {
struct Quad {
    float x0, y0, x1, y1;
    // Texture coordinates at the four vertices (x0,y0), (x1,y0), (x1,y1), (x0,y1).
    float u[4];
    float v[4];
};

/// Where the quads go: positions and texture coordinates, and, when given, the
/// positions of the quads that sample only opaque white texels.
struct Sink {
    std::vector<float>& positions;
    std::vector<float>& tex;
    std::vector<float>* plain;
};

void addQuad(const Quad& q, const Sink& sink, bool opaqueWhite = false) {
    const float px[4] = {q.x0, q.x1, q.x1, q.x0};
    const float py[4] = {q.y0, q.y0, q.y1, q.y1};
    if (opaqueWhite && sink.plain != nullptr) {
        for (int index : {0, 1, 2, 0, 2, 3}) {
            sink.plain->push_back(px[index]);
            sink.plain->push_back(py[index]);
        }
        return;
    }
    for (int index : {0, 1, 2, 0, 2, 3}) {
        sink.positions.push_back(px[index]);
        sink.positions.push_back(py[index]);
        sink.tex.push_back(q.u[index]);
        sink.tex.push_back(q.v[index]);
    }
}

/// The colour for the flat program that gives the 8-bit levels the widget program gives.
/// The widget program rounds its computed colour to the nearest level; llvmpipe's flat path
/// truncates a constant colour instead. A quarter level above the nearest one is that level
/// either way.
Color flatLevel(const Color& c) {
    const auto level = [](float value) {
        const float nearest = std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f);
        return nearest >= 255.0f ? 1.0f : (nearest + 0.25f) / 255.0f;
    };
    return Color{level(c.r), level(c.g), level(c.b), level(c.a)};
}

/// A quad with one constant texture coordinate (bands and edges).
Quad flat(float x0, float y0, float x1, float y1, float u, float v) {
    return {x0, y0, x1, y1, {u, u, u, u}, {v, v, v, v}};
}
}  // namespace

RoundedRect::RoundedRect() : colour(NamedColors::white) {}

void RoundedRect::setPosition(int px, int py) {
    x = px;
    y = py;
}

void RoundedRect::setSize(int w, int h) {
    width = w;
    height = h;
}

void RoundedRect::setColor(float r, float g, float b, float a) {
    colour = Color{r, g, b, a};
}

void RoundedRect::setTopGap(int start, int w) {
    gapStart = start;
    gapWidth = w;
}

void RoundedRect::setCornerRadius(double pixels) {
    key.radius = static_cast<std::int32_t>(pixels * 10.0);
}

void RoundedRect::setLineWidth(double pixels) {
    key.lineWidth = static_cast<std::int32_t>(pixels * 10.0);
}

void RoundedRect::setFilled(bool filled) {
    key.filled = filled;
}

void RoundedRect::setRoundedCorners(bool all) {
    rounded.fill(all);
}

void RoundedRect::setRoundedCorners(bool topLeft, bool topRight, bool bottomRight, bool bottomLeft) {
    rounded = {topLeft, topRight, bottomRight, bottomLeft};
}

void RoundedRect::setTexture(unsigned int t) {
    texture = t;
}

void RoundedRect::buildGeometry(std::vector<float>& positions, std::vector<float>& tex) const {
    build(positions, tex, nullptr);
}

bool RoundedRect::hasPlainPart() const {
    // Only a filled key's square corners and inner bands read opaque white texels, and only
    // quads that do not overlap (a rectangle of at least a cell each way) may be drawn apart in
    // any order. An opaque colour leaves nothing to the blending's rounding, which differs
    // between the programs by a level for translucent colours.
    const int cells = frametexture::cellSize(key);
    return key.filled && texture == 0 && colour.a >= 1.0f && cells > 0 && width >= 2 * cells && height >= 2 * cells;
}

void RoundedRect::buildSplitGeometry(std::vector<float>& plainPositions, std::vector<float>& positions,
                                     std::vector<float>& texCoords) const {
    build(positions, texCoords, hasPlainPart() ? &plainPositions : nullptr);
}

void RoundedRect::build(std::vector<float>& positions, std::vector<float>& tex, std::vector<float>* plain) const {
    const Sink sink{positions, tex, plain};
    const int cells = frametexture::cellSize(key);
    const float n = static_cast<float>(cells);
    const float G = cells > 0 ? 0.5f - 1.0f / (4.0f * n) : 0.5f;
    const float H = cells > 0 ? 0.5f + 1.0f / (4.0f * n) : 0.5f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);

    // u runs from the corner's inner side to its outer side, v likewise across the other axis.
    const auto corner = [&](Corner c, float x0, float y0, float x1, float y1, bool outerLeft, bool outerTop) {
        const float inU = rounded[c] ? 0.0f : H;
        const float outU = rounded[c] ? G : 1.0f;
        const float uLeft = outerLeft ? outU : inU;
        const float uRight = outerLeft ? inU : outU;
        const float vBottom = outerTop ? 0.0f : 1.0f;
        const float vTop = outerTop ? 1.0f : 0.0f;
        // A filled key's square corner cell is opaque white throughout.
        addQuad({x0, y0, x1, y1, {uLeft, uRight, uRight, uLeft}, {vBottom, vBottom, vTop, vTop}}, sink,
                key.filled && !rounded[c]);
    };
    corner(TopLeft, fx, fy - n, fx + n, fy, true, true);
    corner(TopRight, fx + w - n, fy - n, fx + w, fy, false, true);
    corner(BottomRight, fx + w - n, fy - h, fx + w, fy - h + n, false, false);
    corner(BottomLeft, fx, fy - h, fx + n, fy - h + n, true, false);

    if (key.filled) {
        addQuad(flat(fx + n, fy - n, fx + w - n, fy, 1.0f, 1.0f), sink, true);
        addQuad(flat(fx, fy - h + n, fx + w, fy - n, 1.0f, 1.0f), sink, true);
        addQuad(flat(fx + n, fy - h, fx + w - n, fy - h + n, 1.0f, 1.0f), sink, true);
        return;
    }
    // Edges: v is 0 on the inner side and 1 on the outline.
    const auto horizontal = [&](float x0, float x1, float yInner, float yOuter) {
        const float y0 = std::min(yInner, yOuter);
        const float y1 = std::max(yInner, yOuter);
        const float v0 = y0 == yInner ? 0.0f : 1.0f;
        const float v1 = 1.0f - v0;
        addQuad({x0, y0, x1, y1, {H, H, H, H}, {v0, v0, v1, v1}}, sink);
    };
    const auto vertical = [&](float xInner, float xOuter, float y0, float y1) {
        const float x0 = std::min(xInner, xOuter);
        const float x1 = std::max(xInner, xOuter);
        const float v0 = x0 == xInner ? 0.0f : 1.0f;
        const float v1 = 1.0f - v0;
        addQuad({x0, y0, x1, y1, {H, H, H, H}, {v0, v1, v1, v0}}, sink);
    };
    if (2 * cells < width) {
        const float gapLeft = fx + n + static_cast<float>(gapStart);
        horizontal(fx + n, gapWidth > 0 ? gapLeft : fx + w - n, fy - n, fy);
        if (gapWidth > 0) {
            horizontal(gapLeft + static_cast<float>(gapWidth), fx + w - n, fy - n, fy);
        }
        horizontal(fx + n, fx + w - n, fy - h + n, fy - h);
    }
    if (2 * cells < height) {
        vertical(fx + n, fx, fy - h + n, fy - n);
        vertical(fx + w - n, fx + w, fy - h + n, fy - n);
    }
}

void RoundedRect::draw() const {
    if (glState == nullptr) {
        return;
    }
    GuiShader* shader = glState->getGuiShader();
    if (shader == nullptr) {
        return;
    }
    // Reused: the windows draw hundreds of these a frame.
    static thread_local std::vector<float> plain;
    static thread_local std::vector<float> positions;
    static thread_local std::vector<float> tex;
    plain.clear();
    positions.clear();
    tex.clear();
    // Without the white texture the widget program reads no texel, and blend modes that add
    // the colour to what lies beneath round apart; there the flat program would differ.
    const int blend = glState->getBlendMode();
    if (getWhiteTexture() != 0 && (blend == 0 || blend == 1 || blend == 3)) {
        buildSplitGeometry(plain, positions, tex);
    } else {
        buildGeometry(positions, tex);
    }
    if (!plain.empty()) {
        // Colour times opaque white texels is the colour: the flat program gives the same
        // pixels at less than half the cost of two texture reads a pixel.
        glState->usePlainColorShader();
        if (PlainColorShader* flat = glState->getPlainColorShader(); flat != nullptr) {
            const Color level = flatLevel(colour);
            flat->drawTriangles(plain.data(), static_cast<int>(plain.size() / 6), level.data());
        }
    }
    // The widget program stays current afterwards, as callers expect.
    glState->useShader(shader);
    if (positions.empty()) {
        return;
    }
    shader->setShapeTexture(getFrameTexture(key));
    shader->setShadingTexture(texture != 0 ? texture : getWhiteTexture(), static_cast<float>(x),
                              static_cast<float>(y), static_cast<float>(width), static_cast<float>(-height));
    shader->drawTriangles(positions.data(), tex.data(), static_cast<int>(positions.size() / 6), colour.data());
}

void drawFilledRect(unsigned int texture, int x, int y, int width, int height, const Color& color) {
    RoundedRect rect;
    rect.setTexture(texture);
    rect.setPosition(x, y);
    rect.setSize(width, height);
    rect.setColor(color);
    rect.setFilled(true);
    rect.draw();
}
