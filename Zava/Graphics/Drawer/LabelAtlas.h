#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"

class TextTexture;

/// One texture holding the pictures of many text textures side by side, so that
/// all labels of a layer draw with one texture in one call. A text texture's
/// picture is copied in at its first placement and stays until the atlas is
/// full and cleared; each text texture remembers its place and the atlas
/// generation it was placed in. GUI thread only; owned by the text cache.
class LabelAtlas : public GlExtensions {
public:
    static constexpr int SIZE = 2048;

    enum class Placement { PLACED, FULL, UNAVAILABLE };

    LabelAtlas() = default;
    ~LabelAtlas() override;
    LabelAtlas(const LabelAtlas&) = delete;
    LabelAtlas& operator=(const LabelAtlas&) = delete;

    /// Copies the picture in unless it is there; texCoords gets its left, bottom,
    /// right and top in the atlas. FULL: nothing placed until clear (what was
    /// placed before stays valid until then); UNAVAILABLE: never placeable here.
    Placement place(TextTexture& text, float texCoords[4]);
    /// Forgets every picture: pictures placed before are copied in again when next placed.
    void clear();
    unsigned int getTexture() const { return texture; }

private:
    bool ensureTexture();

    unsigned int texture = 0;
    unsigned int framebuffer = 0;
    bool failed = false;
    /// Generation 0 is no placement; every clear starts the next.
    int generation = 1;
    /// The shelf being filled: its bottom, height and the next free column.
    int shelfBottom = 0;
    int shelfHeight = 0;
    int nextX = 0;
};
