/*
 * Shortens the text before the base stores it, so measuring and printing use the short form only.
 */
#include "Zava/Graphics/GUI/Components/TextBlockShrinkString.h"

namespace Gui {

TextBlockShrinkString::TextBlockShrinkString(BitmapFont* font, const std::string& text, const Color& color,
                                             const TextShrinkRule& rule)
    : TextBlockString(font, shortenText(text, rule), color), mFullText(text) {}

}  // namespace Gui
