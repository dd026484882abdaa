#pragma once

#include "Zava/Graphics/GUI/Components/TextBlock.h"

namespace Gui {

/// A line break: the next block starts at the left end of the next line.
class TextBlockNewLine : public TextBlock {
public:
    explicit TextBlockNewLine(BitmapFont* font) : TextBlock(font) {}

    Point layout(Point start) override;
    std::string getText() const override { return "\n"; }
};

}  // namespace Gui
