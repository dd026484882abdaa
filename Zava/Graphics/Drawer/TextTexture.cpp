/*
 * Renders a text through an offscreen buffer into a texture the object owns, then draws that
 * texture as one quad. render asks the virtual measure and textOffset for the size and the start
 * of the text, so a subclass can reserve a margin without repeating the rendering. The size and
 * extents stored by render are what drawQuad later uses.
 */
#include "Zava/Graphics/Drawer/TextTexture.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"

#include <GL/gl.h>

#include <cmath>
#include <exception>
#include <tuple>

TextTexture::TextTexture(BitmapFont* font) : font(font) {}

// Deletes a GL name, so the context must be current here.
TextTexture::~TextTexture() {
    if (texture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
    }
}

std::pair<float, float> TextTexture::measure(const std::string& text) const {
    return {static_cast<float>(font->getTextWidth(text)), static_cast<float>(font->getLineHeight())};
}

std::pair<int, int> TextTexture::textOffset() const {
    return {0, 0};
}

void TextTexture::render(const std::string& text, const Color* color) {
    std::tie(width, height) = measure(text);
    // The picture is about to change, so a copy in the atlas no longer matches it.
    atlasGeneration = 0;
    const auto [ox, oy] = textOffset();
    if (texture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
        // If the buffer throws below, the object holds no texture and the destructor will not
        // delete the old name a second time.
        texture = 0;
    }
    try {
        RenderBuffer buffer;
        buffer.init(static_cast<int>(width), static_cast<int>(height));
        buffer.begin(static_cast<int>(width), static_cast<int>(height));
        font->beginPrint();
        font->print(text, ox, oy, color != nullptr ? *color : NamedColors::white);
        font->endPrint();
        buffer.end();
        // The texture now belongs to this object. The extents are the texture coordinates where
        // the used area ends.
        texture = buffer.takeTexture(extentS, extentT);
    } catch (const std::exception&) {
        // Without framebuffer objects the buffer has logged the reason; the label stays blank.
    }
}

void TextTexture::draw(float x, float y) const {
    drawQuad(x, y, nullptr);
}

void TextTexture::drawTinted(float x, float y, float red, float green, float blue, float alpha) const {
    const float tint[4] = {red, green, blue, alpha};
    drawQuad(x, y, tint);
}

void TextTexture::drawQuad(float x, float y, const float* tint) const {
    // Whole pixels keep the texels aligned with the screen: x = 10.6 with width 40 covers 11 to
    // 51.
    const float left = std::round(x);
    const float bottom = std::round(y);
    const float positions[8] = {left, bottom, left, bottom + height, left + width, bottom + height, left + width,
                                bottom};
    // Same corner order as the positions: bottom-left, top-left, top-right, bottom-right.
    const float texCoords[8] = {0.0f, 0.0f, 0.0f, extentT, extentS, extentT, extentS, 0.0f};
    glState->setBlendMode(1);
    PlainTextureShader* shader = glState->getPlainTextureShader();
    glState->useShader(shader);
    if (tint == nullptr) {
        shader->drawTexturedQuad(positions, texCoords, texture, true);
    } else {
        shader->drawTexturedQuadTinted(positions, texCoords, texture, tint, true);
    }
}
