#pragma once

#include <string>

namespace Gui {

/// How a long text is shortened: at most maxLength characters, keeping its
/// start and its last tailLength characters with fillCount fill characters
/// between them.
struct TextShrinkRule {
    int maxLength = 0;
    int tailLength = 0;
    int fillCount = 0;
    char fillChar = '.';
};

/// The text itself when it is no longer than the maximum; otherwise its start,
/// the fill and its tail, exactly maxLength characters (bytes). When the
/// maximum leaves no room for all of fill and tail, the start goes first, then
/// the tail, then the fill; a maximum below 1 gives the empty text.
std::string shortenText(const std::string& text, const TextShrinkRule& rule);

}  // namespace Gui
