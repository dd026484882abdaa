/*
 * Gathers label quads in two parallel vertex arrays and sends them off in one tinted triangle
 * draw. Adding a label can itself trigger that draw: when the colour changes, when the atlas is
 * full, or when a label has to draw on its own. The owner calls draw after the last add, or the
 * remaining quads stay queued.
 */
#include "Zava/Graphics/Drawer/LabelBatch.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/LabelAtlas.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/TextTexture.h"

#include <cmath>

namespace {

bool sameColour(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void LabelBatch::add(TextTexture& text, float x, float y, const Color& colour) {
    // One draw carries a single tint, so quads of another colour have to go out first.
    if (!positions.empty() && !sameColour(colour, tint)) {
        draw();
    }
    float place[4] = {};
    LabelAtlas::Placement placement =
        atlas != nullptr ? atlas->place(text, place) : LabelAtlas::Placement::UNAVAILABLE;
    if (placement == LabelAtlas::Placement::FULL) {
        // The labels gathered so far read the atlas as it is: draw them before it is cleared.
        draw();
        atlas->clear();
        // Tried once more only: any result but PLACED, even a second FULL, ends in the separate
        // draw below.
        placement = atlas->place(text, place);
    }
    if (placement != LabelAtlas::Placement::PLACED) {
        // The queued quads go first so that this label still covers them.
        draw();
        text.drawTinted(x, y, colour.r, colour.g, colour.b, colour.a);
        return;
    }
    tint = colour;
    const auto [width, height] = text.getSize();
    // Only the corner is rounded, so the quad keeps the text's exact size: x = 10.4 with width 20
    // spans 10 to 30.
    const float left = std::round(x);
    const float bottom = std::round(y);
    const float right = left + width;
    const float top = bottom + height;
    // The two triangles of the single quad's fan, corner for corner.
    positions.insert(positions.end(), {left, bottom, left, top, right, top, left, bottom, right, top, right, bottom});
    // place[0] and place[1] belong to the left bottom corner, place[2] and place[3] to the right
    // top one.
    texCoords.insert(texCoords.end(), {place[0], place[1], place[0], place[3], place[2], place[3], place[0], place[1],
                                       place[2], place[3], place[2], place[1]});
}

void LabelBatch::draw() {
    if (positions.empty() || glState == nullptr) {
        positions.clear();
        texCoords.clear();
        return;
    }
    glState->setBlendMode(1);
    PlainTextureShader* shader = glState->getPlainTextureShader();
    glState->useShader(shader);
    // A triangle takes six floats, so the 12 floats of one label count as 2 triangles.
    shader->drawTexturedTrianglesTinted(positions.data(), texCoords.data(), static_cast<int>(positions.size() / 6),
                                        atlas->getTexture(), tint.data());
    positions.clear();
    texCoords.clear();
}
