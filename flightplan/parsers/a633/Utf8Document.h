#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace zuz::fplparser::a633 {

/// A document's bytes as the one UTF-8 text that is both looked at and handed to libxml2, so
/// that no byte order mark or declaration can make libxml2 read characters the look did not
/// see. Plans are written in UTF-8, ASCII, ISO-8859-1 or windows-1252 (under any of their
/// registered names); anything else is refused, not guessed.
class Utf8Document {
public:
    /// Decodes by the UTF-8 byte order mark, else by the encoding the XML declaration names
    /// (UTF-8 when it names none). Text already in UTF-8 (or ASCII) is checked, not copied: the
    /// document then refers to `bytes`, which must outlive it.
    static Utf8Document decode(const std::string& bytes);
    static Utf8Document decode(std::string&& bytes) = delete;

    /// The document as UTF-8, without a byte order mark; empty when refused.
    std::string_view text() const {
        return std::visit([](const auto& text) { return std::string_view(text); }, mText);
    }
    /// Empty when the document was decoded; otherwise why it is not read.
    const std::string& refusal() const { return mRefusal; }

private:
    /// The caller's text, borrowed, or the text converted from it.
    std::variant<std::string_view, std::string> mText;
    std::string mRefusal;
};

}  // namespace zuz::fplparser::a633
