#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/TextBlock.h"

namespace Gui {

/// A coloured string; the next block continues on the same line.
class TextBlockString : public TextBlock {
public:
    TextBlockString(BitmapFont* font, const std::string& text, const Color& color);

    Point layout(Point start) override;
    void drawText() override;
    std::string getText() const override { return mText; }

protected:
    /// Prints the string at the box's lower left.
    void printIn(const Color& color) const;

    std::string mText;
    Color mColor;
};

}  // namespace Gui
