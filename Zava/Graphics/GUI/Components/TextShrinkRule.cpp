/*
 * Shortens a text by giving the fill first claim on the room, then the tail; the start gets what
 * remains.
 */
#include "Zava/Graphics/GUI/Components/TextShrinkRule.h"

#include <algorithm>

namespace Gui {

std::string shortenText(const std::string& text, const TextShrinkRule& rule) {
    const int length = static_cast<int>(text.size());
    if (rule.maxLength >= length) {
        return text;
    }
    const int room = std::max(rule.maxLength, 0);
    const int fill = std::clamp(rule.fillCount, 0, room);
    // Room 10, fill 3 and tail 4 leave a head of 3; room 5 cuts the tail to 2 and the head to 0.
    const int tail = std::clamp(rule.tailLength, 0, room - fill);
    const int head = room - fill - tail;
    return text.substr(0, static_cast<std::size_t>(head)) + std::string(static_cast<std::size_t>(fill), rule.fillChar) +
           text.substr(static_cast<std::size_t>(length - tail));
}

}  // namespace Gui
