/*
 * Keeps one renderer per process that hands out text textures and reuses them. A lookup either
 * returns a stored texture and refreshes its time stamp, or renders a new one and stores it. The
 * purge reads the clock into now, and later hits use that value as their stamp, so the purge has
 * to run regularly for the idle times to be right.
 */
#include "Zava/Graphics/Drawer/TextRenderer.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/LabelAtlas.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "Zava/Graphics/Drawer/TextTextureOutline.h"
#include "framework/time/CurrentTime.h"

namespace {

std::unique_ptr<TextRenderer>& renderer() {
    static std::unique_ptr<TextRenderer> single;
    return single;
}

}  // namespace

TextRenderer& TextRenderer::instance() {
    auto& single = renderer();
    if (!single) {
        single.reset(new TextRenderer());
    }
    return *single;
}

void TextRenderer::destroyInstance() {
    renderer().reset();
}

// lastPurge can copy now because now is declared before it. Without a drawing state the shader
// stays null, and outlined textures then keep their plain glyphs.
TextRenderer::TextRenderer() : now(currentTime()), lastPurge(now) {
    if (glState != nullptr) {
        outlineShader = glState->getEdgeFontShader();
    }
}

TextRenderer::~TextRenderer() = default;

LabelAtlas& TextRenderer::labelAtlas() {
    if (!atlas) {
        atlas = std::make_unique<LabelAtlas>();
    }
    return *atlas;
}

TextTexture* TextRenderer::getOutlinedTextTexture(const std::string& text, double size, int style,
                                                  const Color* color) {
    TextKey key{text, size, style};
    const auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.lastUsed = now;
        return found->second.texture.get();
    }
    BitmapFont* font = getFontByPixels(size);
    std::unique_ptr<TextTexture> texture;
    if ((style & 1) != 0) {
        texture = std::make_unique<TextTextureOutline>(font, outlineShader);
    } else {
        texture = std::make_unique<TextTexture>(font);
    }
    texture->render(text, color);
    // Taken before the move below empties the unique_ptr.
    TextTexture* result = texture.get();
    entries.emplace(std::move(key), TextCacheEntry{std::move(texture), currentTime()});
    return result;
}

void TextRenderer::purge() {
    const std::int64_t t = currentTime();
    now = t;
    if (t - lastPurge < 1) {
        return;
    }
    lastPurge = t;
    // A texture last used at second 100 survives a purge at 110 and goes at 111; pointers handed
    // out for it dangle from then on.
    std::erase_if(entries, [t](const auto& entry) { return t - entry.second.lastUsed > IDLE_SECONDS; });
}
