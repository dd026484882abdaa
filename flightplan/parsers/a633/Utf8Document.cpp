#include "flightplan/parsers/a633/Utf8Document.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>
#include <type_traits>

namespace zuz::fplparser::a633 {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kReadableEncodings = "a flight plan is read only in UTF-8, ASCII or ISO-8859-1";

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

/// The name iconv knows for a declared encoding a plan may be written in; none for any other.
std::optional<const char*> readableEncoding(std::string_view declared) {
    const std::string name = upper(declared);
    if (name == "UTF-8" || name == "UTF8") {
        return "UTF-8";
    }
    if (name == "US-ASCII" || name == "ASCII") {
        return "ASCII";
    }
    if (name == "ISO-8859-1" || name == "ISO_8859-1" || name == "ISO8859-1" || name == "ISO-LATIN-1" ||
        name == "LATIN1") {
        return "ISO-8859-1";
    }
    return std::nullopt;
}

/// The value of `encoding` in the XML declaration that opens the text; empty when the text
/// has no declaration or the declaration names no encoding. A declaration too malformed to
/// read is left to libxml2, which refuses it.
std::string_view declaredEncoding(std::string_view text) {
    if (!text.starts_with("<?xml") || text.size() < 6 || !isXmlSpace(text[5])) {
        return {};
    }
    const std::size_t end = text.find("?>");
    const std::string_view declaration = text.substr(5, end == std::string_view::npos ? text.size() : end - 5);
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < declaration.size() && isXmlSpace(declaration[at])) {
            ++at;
        }
    };
    while (true) {
        skipSpace();
        const std::size_t nameStart = at;
        while (at < declaration.size() && std::isalpha(static_cast<unsigned char>(declaration[at])) != 0) {
            ++at;
        }
        const std::string_view name = declaration.substr(nameStart, at - nameStart);
        skipSpace();
        if (name.empty() || at >= declaration.size() || declaration[at] != '=') {
            return {};
        }
        ++at;
        skipSpace();
        if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
            return {};
        }
        const std::size_t close = declaration.find(declaration[at], at + 1);
        if (close == std::string_view::npos) {
            return {};
        }
        if (name == "encoding") {
            return declaration.substr(at + 1, close - at - 1);
        }
        at = close + 1;
    }
}

/// The declared name as it may stand in a log line.
std::string shown(std::string_view name) {
    std::string text;
    for (const char c : name.substr(0, 40)) {
        text += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return name.size() > 40 ? text + "..." : text;
}

struct IconvCloser {
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

/// The text converted to UTF-8; none when a byte sequence is not of the encoding.
std::optional<std::string> toUtf8(std::string_view text, const char* encoding, std::size_t& badByte) {
    const Converter converter(iconv_open("UTF-8", encoding));
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        badByte = 0;
        return std::nullopt;
    }
    // ISO-8859-1 takes at most two UTF-8 bytes a character; the others keep their length.
    std::string out(text.size() * 2, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    if (iconv(converter.get(), &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1)) {
        badByte = text.size() - inLeft;
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

Utf8Document Utf8Document::decode(std::string_view bytes) {
    Utf8Document document;
    const auto refuse = [&document](std::string reason) {
        document.mRefusal = std::move(reason);
        return document;
    };
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return refuse(std::string("the document is in UTF-16 or UTF-32; ") + kReadableEncodings);
    }
    // libxml2 would take these first bytes for EBCDIC ("<?xm").
    if (bytes.starts_with("\x4C\x6F\xA7\x94")) {
        return refuse(std::string("the document is in EBCDIC; ") + kReadableEncodings);
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return refuse(std::string("the document holds NUL bytes, as UTF-16 or UTF-32 text does; ") +
                      kReadableEncodings);
    }
    const bool marked = bytes.starts_with(kUtf8Bom);
    const std::string_view text = marked ? bytes.substr(kUtf8Bom.size()) : bytes;
    const std::string_view declared = declaredEncoding(text);
    const char* encoding = "UTF-8";
    if (!declared.empty()) {
        const std::optional<const char*> readable = readableEncoding(declared);
        if (!readable) {
            return refuse("the document is declared in \"" + shown(declared) + "\"; " + kReadableEncodings);
        }
        // A byte order mark is surer of the bytes than a declaration an editor did not rewrite.
        encoding = marked ? "UTF-8" : *readable;
    }
    std::size_t badByte = 0;
    std::optional<std::string> utf8 = toUtf8(text, encoding, badByte);
    if (!utf8) {
        return refuse("the document is not valid " + std::string(encoding) + " (at byte " +
                      std::to_string(badByte + (marked ? kUtf8Bom.size() : 0)) + ")");
    }
    document.mText = std::move(*utf8);
    return document;
}

}  // namespace zuz::fplparser::a633
