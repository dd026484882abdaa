#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz::fplparser::a633 {

/// The characters XML 1.0 allows, looked at before libxml2 reads the text. libxml2 raises an
/// error for each character it forbids (the C0 controls but tab, line feed and carriage return,
/// U+FFFE and U+FFFF) and for each character reference that stands for one or is not complete,
/// and goes on reading after each: a plan full of them cost two and a half times a real route of
/// its size before it was refused. No plan holds any of them, so the first refuses the document.
/// The text is UTF-8 as libxml2 is made to read it (see Utf8Document), which holds no surrogate.
class XmlCharacters {
public:
    /// Empty when the text holds only characters XML allows; otherwise which one it does not.
    static std::string refusal(std::string_view text);

    /// Empty when `reference`, which begins with "&#", is a complete character reference to a
    /// character XML allows, as libxml2 reads it (the hexadecimal form with a small 'x' only);
    /// otherwise why it is not.
    static std::string referenceRefusal(std::string_view reference);

    static bool isAllowed(char32_t character);
};

}  // namespace zuz::fplparser::a633
