#pragma once

#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Graphics/GUI/Components/TextShrinkRule.h"

namespace Gui {

/// A string printed shortened by a rule (taken at construction); its text is the full one.
class TextBlockShrinkString : public TextBlockString {
public:
    TextBlockShrinkString(BitmapFont* font, const std::string& text, const Color& color, const TextShrinkRule& rule);

    std::string getText() const override { return mFullText; }
    const std::string& getPrintedText() const { return mText; }

private:
    std::string mFullText;
};

}  // namespace Gui
