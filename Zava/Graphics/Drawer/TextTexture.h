#pragma once

#include "Zava/Graphics/Drawer/Color.h"

#include <string>
#include <utility>

class BitmapFont;

/// One text rendered once into its own texture and afterwards drawn as a single
/// textured quad (map labels). Owns its texture. GUI thread only.
class TextTexture {
public:
    explicit TextTexture(BitmapFont* font);
    virtual ~TextTexture();
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    /// Renders the text into a new texture; a null colour renders white.
    virtual void render(const std::string& text, const Color* color);
    /// Size of the texture's used area for the text.
    virtual std::pair<float, float> measure(const std::string& text) const;
    /// Where the text's line box starts inside the texture.
    virtual std::pair<int, int> textOffset() const;

    std::pair<float, float> getSize() const { return {width, height}; }
    unsigned int getTexture() const { return texture; }
    float getExtentS() const { return extentS; }
    float getExtentT() const { return extentT; }

    /// Where the label atlas holds this picture, and in which of its generations (0: nowhere).
    int getAtlasGeneration() const { return atlasGeneration; }
    std::pair<int, int> getAtlasPosition() const { return {atlasX, atlasY}; }
    void setAtlasPlace(int generation, int x, int y) {
        atlasGeneration = generation;
        atlasX = x;
        atlasY = y;
    }

    /// Bottom-left corner at (x, y) rounded to whole pixels, blend mode 1.
    void draw(float x, float y) const;
    void drawTinted(float x, float y, float red, float green, float blue, float alpha) const;

protected:
    void drawQuad(float x, float y, const float* tint) const;

    BitmapFont* font;
    float width = 0.0f;
    float height = 0.0f;
    float extentS = 0.0f;
    float extentT = 0.0f;
    unsigned int texture = 0;
    int atlasGeneration = 0;
    int atlasX = 0;
    int atlasY = 0;
};
