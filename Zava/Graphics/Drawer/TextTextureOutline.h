#pragma once

#include "Zava/Graphics/Drawer/TextTexture.h"

class EdgeShader;

/// A text texture whose glyphs are surrounded by an outline in the map's text
/// border colour, 2 pixels of room on every side.
class TextTextureOutline : public TextTexture {
public:
    TextTextureOutline(BitmapFont* font, EdgeShader* shader);

    void render(const std::string& text, const Color* color) override;
    std::pair<float, float> measure(const std::string& text) const override;
    std::pair<int, int> textOffset() const override;

    /// The outline colour ("mapTextBorder" of the map colours; black until the map sets it).
    static void setBorderColor(const Color& color);
    static const Color& borderColor();

private:
    EdgeShader* shader;
};
