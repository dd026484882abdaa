#pragma once

#include <string>
#include <string_view>

namespace zuz::fplparser::a633 {

/// A document's bytes as the one UTF-8 text that is both looked at and handed to libxml2, so
/// that no byte order mark or declaration can make libxml2 read characters the look did not
/// see. Plans are written in UTF-8, ASCII or ISO-8859-1; anything else is refused, not guessed.
class Utf8Document {
public:
    /// Decodes by the UTF-8 byte order mark, else by the encoding the XML declaration names
    /// (UTF-8 when it names none).
    static Utf8Document decode(std::string_view bytes);

    /// The document as UTF-8, without a byte order mark; empty when refused.
    const std::string& text() const { return mText; }
    /// Empty when the document was decoded; otherwise why it is not read.
    const std::string& refusal() const { return mRefusal; }

private:
    std::string mText;
    std::string mRefusal;
};

}  // namespace zuz::fplparser::a633
