#pragma once

#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/GUI/Components/ButtonBase.h"

#include <string>
#include <vector>

namespace Gui {

/// A button with one or more text lines (split at line breaks), each centred,
/// the block centred vertically. The glyphs are laid out once per layout and
/// only re-coloured per frame.
class TextButton : public ButtonBase {
public:
    TextButton(const std::string& text, const ButtonStyle& style, std::function<void()> onClick);

    std::string className() const override;
    /// Re-applies the style's text height.
    void rescale() override;
    void drawSelf() override;
    int layout() override;
    const ButtonStyle& getStyle() const override { return mStyle; }
    /// Where a line starts: centred in the button.
    virtual int getLineX(const std::string& line) const;

    void setText(const std::string& text);
    std::string getText() const { return mText; }
    const std::vector<std::string>& getLines() const { return mLines; }
    /// The widest line and a margin each side.
    int getPreferredWidth() const;
    /// The standard button height for one line; otherwise the lines and four margins.
    int getPreferredHeight() const;
    void fitToText();

private:
    std::string mText;
    std::vector<std::string> mLines;
    GlyphQuads mGlyphs;
    ButtonStyle mStyle;
};

}  // namespace Gui
