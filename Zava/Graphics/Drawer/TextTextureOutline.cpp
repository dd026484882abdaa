/*
 * Adds an outline to a rendered text by running the edge shader over it twice, each pass reading
 * one texture and drawing into another buffer. The base class renders the plain glyphs first, with
 * the margin that measure and textOffset reserve. The final texture replaces the plain one only
 * after both passes are drawn.
 */
#include "Zava/Graphics/Drawer/TextTextureOutline.h"

#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"

#include <GL/gl.h>

#include <exception>

namespace {

Color& borderColorSetting() {
    static Color color = NamedColors::black;
    return color;
}

}  // namespace

TextTextureOutline::TextTextureOutline(BitmapFont* font, EdgeShader* shader) : TextTexture(font), shader(shader) {}

// The colour is read while rendering, so textures already made keep their old outline.
void TextTextureOutline::setBorderColor(const Color& color) {
    borderColorSetting() = color;
}

const Color& TextTextureOutline::borderColor() {
    return borderColorSetting();
}

// A text of 50 by 14 needs 54 by 18. The added 4 is twice the offset in textOffset; change both
// together, or the margin becomes uneven.
std::pair<float, float> TextTextureOutline::measure(const std::string& text) const {
    const auto [w, h] = TextTexture::measure(text);
    return {w + 4.0f, h + 4.0f};
}

std::pair<int, int> TextTextureOutline::textOffset() const {
    return {2, 2};
}

void TextTextureOutline::render(const std::string& text, const Color* color) {
    TextTexture::render(text, color);
    // Without a shader the plain glyphs stay, margin included.
    if (texture == 0 || shader == nullptr) {
        return;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The whole target, counterclockwise from the bottom-left corner; both coordinate arrays below
    // follow this order.
    const float positions[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    const Color& edge = borderColor();
    try {
        RenderBuffer first;
        RenderBuffer second;
        first.init(w, h);
        second.init(w, h);

        const float glyphCoords[8] = {0.0f, 0.0f, extentS, 0.0f, extentS, extentT, 0.0f, extentT};
        second.begin(w, h);
        shader->draw(positions, glyphCoords, edge.data(), texture, w - 2, h - 2);
        second.end();
        // This overwrites the extents, so glyphCoords had to be built before it and widenedCoords
        // after it.
        unsigned int widened = second.takeTexture(extentS, extentT);

        const float widenedCoords[8] = {0.0f, 0.0f, extentS, 0.0f, extentS, extentT, 0.0f, extentT};
        first.begin(w, h);
        shader->draw(positions, widenedCoords, edge.data(), widened, w, h);
        first.end();

        FrameRecorder::noteTextureContent();
        // Deleted before texture is overwritten below, since this is the only place its name is
        // held.
        glDeleteTextures(1, &texture);
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &widened);
        texture = first.takeTexture(extentS, extentT);
    } catch (const std::exception&) {
        // Logged by the render buffer; the plain glyphs stay.
    }
}
