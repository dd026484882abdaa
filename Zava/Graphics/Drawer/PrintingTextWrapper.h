#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/Drawer/TextWrapper.h"

/// Lays every wrapped line out one line height below the previous one and
/// draws them all in one call.
class PrintingTextWrapper : public TextWrapper {
public:
    PrintingTextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth);
    PrintingTextWrapper(const ITextFont* font, std::string&& text, int maxLineWidth) = delete;

    /// Draws with the caller's program and texture; returns line height x lines.
    int print(int x, int y, const Color& color);

    const GlyphQuads& getQuads() const { return quads; }

protected:
    void emitLine() override;

private:
    GlyphQuads quads;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
