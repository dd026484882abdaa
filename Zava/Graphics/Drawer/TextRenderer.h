#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/TextKey.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class EdgeShader;
class LabelAtlas;
class TextTexture;

struct TextCacheEntry {
    std::unique_ptr<TextTexture> texture;
    std::int64_t lastUsed = 0;
};

/// The process-wide cache of text textures by text, size and style: the same
/// texture while it is in use; textures unused for more than ten seconds are
/// dropped by the purge. Times come from the replaceable time source. GUI thread only.
class TextRenderer {
public:
    /// Made at the first call, after the drawing state exists.
    static TextRenderer& instance();
    /// Deletes the renderer and every cached texture (the context must still be current).
    static void destroyInstance();

    virtual ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Owned by the cache and valid until a purge drops it; a new texture is
    /// rendered in the given colour, a cached one keeps the colour it was made with.
    TextTexture* getOutlinedTextTexture(const std::string& text, double size, int style, const Color* color);
    /// At most once per second: drops what was not used for more than ten seconds.
    void purge();

    std::size_t size() const { return entries.size(); }
    /// The atlas the map's labels draw from, made at the first request.
    LabelAtlas& labelAtlas();

    static constexpr std::int64_t IDLE_SECONDS = 10;

private:
    TextRenderer();

    std::unordered_map<TextKey, TextCacheEntry, TextKeyHash> entries;
    std::int64_t now = 0;
    std::int64_t lastPurge = 0;
    EdgeShader* outlineShader = nullptr;
    std::unique_ptr<LabelAtlas> atlas;
};
