#pragma once

#include "Zava/Graphics/Drawer/BitmapFontFormat.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlExtensions.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/Drawer/ITextFont.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One pre-rendered glyph sheet of a ".bff" file with its advance widths,
/// uploaded as a texture and drawn as textured triangles with the "Texture"
/// program. Fonts come from the font cache (FontCache.h). GUI thread only.
class BitmapFont final : public GlExtensions, public ITextFont {
public:
    BitmapFont();
    ~BitmapFont() override;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    /// Picks the file whose line height is nearest to the request (ties keep the
    /// smaller key) and loads it.
    void selectSize(int pixels);
    /// Loads "Data/fonts/DINPro-Medium-<key>.bff" of the installation tree.
    void load(int key);
    /// False (logged) when the file is missing, unreadable or malformed.
    bool loadFile(const std::string& path);
    /// The whole file; throws std::runtime_error when it cannot be read.
    static void readFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    /// Takes the header fields and checks that the file holds exactly the sheet
    /// it announces; throws std::runtime_error otherwise.
    void parseHeader(const std::vector<std::uint8_t>& bytes, int& imageWidth, int& imageHeight);
    static unsigned int createTexture(int width, int height, const std::uint8_t* pixels, int format);
    /// 8 gives 1 (luminance), 24 gives 2 (RGB), 32 gives 4 (RGBA); throws otherwise.
    static int formatOfBitsPerPixel(int bits);

    int getLineHeight() const override { return lineHeight; }
    int getDescent() const { return descent; }
    int getCharWidth(unsigned char character) const override { return charWidths[character]; }
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }
    int getCellOffset() const { return cellOffset; }
    int getColumns() const { return columns; }
    int getFormat() const { return format; }
    int getBaseChar() const { return baseChar; }
    unsigned int getTexture() const { return texture; }
    const std::map<std::int32_t, FontSizeEntry>& getSizeTable() const { return sizeTable; }

    int getTextWidth(const std::string& text) const override;
    void layoutText(const std::string& text, int x, int y, GlyphQuads& quads) const override;
    void drawQuads(const GlyphQuads& quads, const Color& color) const override;
    void print(const std::string& text, int x, int y, const Color& color) const;

    void bindTexture() const;
    /// Pixel projection of the current viewport (origin bottom-left), glyph sheet
    /// bound, blend mode of the sheet's pixel format, "Texture" program current.
    void beginPrint() const;
    void endPrint() const;

    /// Width of the widest line after splitting at line breaks.
    int getMaxLineWidth(const std::string& text) const;
    int getWrappedLineCount(const std::string& text, int maxWidth) const;
    int getWrappedHeight(const std::string& text, int maxWidth) const;
    /// Appends the wrapped lines; returns the vector's size afterwards.
    int wrapLines(const std::string& text, int maxWidth, int mode, std::vector<std::string>& lines) const;
    /// Returns the printed height; the first line's box starts at (x, y), further lines lie lower.
    int printWrapped(const std::string& text, int x, int y, const Color& color, int maxWidth, int mode) const;

private:
    unsigned int texture = 0;
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    float texStepS = 0.0f;
    float texStepT = 0.0f;
    std::int32_t columns = 0;
    std::int32_t cellOffset = 0;
    std::int32_t format = 0;
    std::int8_t baseChar = 0;
    std::array<std::int8_t, 256> charWidths{};
    std::int32_t descent = 0;
    std::int32_t lineHeight = 0;
    std::int32_t cellReference = 0;
    std::map<std::int32_t, FontSizeEntry> sizeTable;
};
