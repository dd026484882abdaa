/*
 * Draws a wind barb as a textured quad, choosing the texture by speed from a table shared by all
 * barbs. The constructor fills that table when it is empty, and setWind reads it without a check,
 * so after resetBarbTable a new WindBarb has to be constructed before setWind is called again.
 * setWind picks the texture and the visible part of it, setAnchor then fits the quad to that part,
 * and transformOf shifts and turns the result.
 */
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/WindBarbTexture.h"
#include "framework/display/DisplayScale.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zava {

namespace {

std::vector<WindBarb::BarbEntry> table;
// Margins of the barb inside its texture in percent; each texture built overwrites them, so one
// pair serves the whole table.
float pctX = 0.0f;
float pctY = 0.0f;

void buildTable() {
    const float h = static_cast<float>(55.0 / DisplayScale::getInstance().getScaleRatio());
    // Gives 29 entries in steps of 5 knots; setWind computes its index from this layout.
    for (int speed = 5; speed <= 145; speed += 5) {
        float barbLength = 0.0f;
        const unsigned int texture = getWindBarbTexture(speed, h, barbLength, &pctX, &pctY);
        table.push_back({static_cast<std::int32_t>(barbLength), static_cast<std::int32_t>(h),
                         static_cast<std::int32_t>(texture)});
    }
}

struct CropRow {
    double below;
    double vStart;
    double vEnd;
};

// Has to stay sorted by below, because cropFor takes the first row whose limit exceeds the speed:
// 47 knots gets 0.0 to 0.7, 100 knots gets 0.2 to 0.6.
constexpr CropRow CROP_ROWS[] = {
    {10, 0.2, 0.65},   {22.5, 0.0, 0.5},  {32.5, 0.0, 0.55}, {42.5, 0.0, 0.65}, {47.5, 0.0, 0.7},
    {62.5, 0.2, 0.45}, {72.5, 0.2, 0.55}, {82.5, 0.2, 0.65}, {90.5, 0.2, 0.7},  {97.5, 0.2, 0.8},
    {102.5, 0.2, 0.6}, {112.5, 0.2, 0.65}, {122.5, 0.2, 0.75}, {132.5, 0.2, 0.8}, {142.5, 0.2, 0.9},
};

}  // namespace

const std::vector<WindBarb::BarbEntry>& WindBarb::barbTable() {
    return table;
}

void WindBarb::resetBarbTable() {
    table.clear();
}

float WindBarb::marginXPercent() {
    return pctX;
}

float WindBarb::marginYPercent() {
    return pctY;
}

WindBarb::CropRange WindBarb::cropFor(double speedKnots) {
    const double speed = std::clamp(speedKnots, 5.0, 145.0);
    for (const CropRow& row : CROP_ROWS) {
        if (speed < row.below) {
            return {row.vStart, row.vEnd};
        }
    }
    // Reached from 142.5 knots up to the clamp at 145.
    return {0.2, 0.98};
}

WindBarb::WindBarb() {
    if (table.empty()) {
        buildTable();
    }
    setTinted(true);
}

void WindBarb::setWind(double speedKnots, bool tintBySpeed, bool crop) {
    cropped = crop;
    // Keeps the table index in range; a calm wind of 0 therefore shows the 5-knot barb.
    const double speed = std::clamp(speedKnots, 5.0, 145.0);
    if (cropped) {
        const CropRange range = cropFor(speed);
        vStart = range.vStart;
        vEnd = range.vEnd;
    } else {
        vEnd = 1.0;
        vStart = 0.0;
    }
    // Entries 1 and 3 are v at the top corners, 5 and 7 at the bottom ones, matching the vertex
    // order in buildVertices.
    texCoords[1] = texCoords[3] = static_cast<float>(vStart);
    texCoords[5] = texCoords[7] = static_cast<float>(vEnd);
    // Rounds down to a step of 5: 47 knots gives 9 and so entry 8, the 45-knot barb.
    const int index = static_cast<int>(std::floor(speed / 5) + 0.5);
    const BarbEntry& entry = table[static_cast<std::size_t>(index - 1)];
    width = entry.width;
    height = entry.height;
    texture = entry.texture;
    placeAt(anchorX, anchorY);
    if (tintBySpeed) {
        // The limits belong to the upper band: 50 knots already takes the second colour and 100
        // the third. Without tintBySpeed the previous colour stays.
        setColor(speed < 50 ? MapColors::wind0_50 : speed < 100 ? MapColors::wind50_100 : MapColors::wind100plus);
    }
}

// Has to follow setWind when the crop changes, because the bottom edge is computed here from
// vStart and vEnd. A height of 55 showing 0.2 to 0.65 shrinks to 24.75 while the top stays.
void WindBarb::setAnchor(double x, double y) {
    anchorX = x;
    anchorY = y;
    placeAt(x, y);
    verticesValid = false;
    if (cropped) {
        // Keeps the texture's proportions for the shown range.
        bottom = top - (top - bottom) * (vEnd - vStart);
    }
}

void WindBarb::buildVertices() {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    vertices.clear();
    vertices.reserve(8);
    // Top corners first, so that texture v grows downwards on screen.
    vertices.insert(vertices.end(), {l, t, r, t, r, b, l, b});
    verticesValid = true;
}

void WindBarb::render() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    PlainTextureShader* shader = glState->getPlainTextureShader();
    if (tinted) {
        shader->drawTexturedQuadTinted(vertices.data(), texCoords.data(), static_cast<unsigned>(texture),
                                       colour.data(), false);
    } else {
        shader->drawTexturedQuad(vertices.data(), texCoords.data(), static_cast<unsigned>(texture), false);
    }
}

Matrix4 WindBarb::transformOf(const Matrix4& base) const {
    const double w = right - left;
    const double h = top - bottom;
    Matrix4 m = base;
    // Moves the barb by its vertical margin: with h = 40 and a margin of 10 percent the shift is 4
    // when cropped and 36 when not.
    const double ty = cropped ? h * pctY / 100 : h - h * pctY / 100;
    m.translate(static_cast<float>(-(w * pctX / 100)), static_cast<float>(ty), 0.0f);
    if (rotation != 0.0) {
        // The pivot lies one quad height below the anchor; h is the cropped height once setAnchor
        // has shortened the quad.
        const float cx = static_cast<float>(anchorX);
        const float cy = static_cast<float>(anchorY - h);
        m.translate(cx, cy, 0.0f);
        // rotation is in degrees and positive clockwise, while the matrix takes radians
        // counterclockwise, hence the minus sign.
        m.rotate(static_cast<float>(-(rotation * std::numbers::pi / 180.0)), 0.0f, 0.0f, 1.0f);
        m.translate(-cx, -cy, 0.0f);
    }
    if (offsetX != 0.0 || offsetY != 0.0) {
        m.translate(static_cast<float>(offsetX), static_cast<float>(offsetY), 0.0f);
    }
    return m;
}

void WindBarb::pushTransform() {
    // Nothing is pushed without a transform, so nothing may be popped for it either.
    if (!hasTransform) {
        return;
    }
    glState->pushModelViewMatrix(transformOf(glState->getModelViewMatrix()));
}

}  // namespace Zava
