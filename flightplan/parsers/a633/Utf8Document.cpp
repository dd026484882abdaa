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
constexpr const char* kReadableEncodings = "a flight plan is read only in UTF-8, ASCII, ISO-8859-1 or windows-1252";

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

struct Encoding {
    /// The name iconv knows it by.
    const char* iconvName;
    /// The name a refusal shows.
    const char* shownName;
    /// Whether its valid text is UTF-8 already, byte for byte.
    bool utf8Already;
};

constexpr Encoding kUtf8{"UTF-8", "UTF-8", true};
constexpr Encoding kAscii{"ASCII", "ASCII", true};
constexpr Encoding kLatin1{"ISO-8859-1", "ISO-8859-1", false};
constexpr Encoding kWindows1252{"WINDOWS-1252", "windows-1252", false};

/// The encoding a declared name stands for, when a plan may be written in it: the names and
/// aliases the IANA registers for UTF-8, US-ASCII, ISO-8859-1 and windows-1252, and the
/// spellings Windows and common libraries write (compared without case, as the registry's
/// names are). The two names with a colon cannot stand in a well-formed declaration; libxml2
/// refuses such a document.
std::optional<Encoding> readableEncoding(std::string_view declared) {
    static const std::array<std::pair<std::string_view, const Encoding*>, 27> names{{
        {"UTF-8", &kUtf8},
        {"UTF8", &kUtf8},
        {"US-ASCII", &kAscii},
        {"ASCII", &kAscii},
        {"ANSI_X3.4-1968", &kAscii},
        {"ANSI_X3.4-1986", &kAscii},
        {"ISO-IR-6", &kAscii},
        {"ISO_646.IRV:1991", &kAscii},
        {"ISO646-US", &kAscii},
        {"US", &kAscii},
        {"IBM367", &kAscii},
        {"CP367", &kAscii},
        {"CSASCII", &kAscii},
        {"ISO-8859-1", &kLatin1},
        {"ISO_8859-1", &kLatin1},
        {"ISO_8859-1:1987", &kLatin1},
        {"ISO8859-1", &kLatin1},
        {"ISO-LATIN-1", &kLatin1},
        {"ISO-IR-100", &kLatin1},
        {"LATIN1", &kLatin1},
        {"L1", &kLatin1},
        {"IBM819", &kLatin1},
        {"CP819", &kLatin1},
        {"CSISOLATIN1", &kLatin1},
        {"WINDOWS-1252", &kWindows1252},
        {"CSWINDOWS1252", &kWindows1252},
        {"CP1252", &kWindows1252},
    }};
    const std::string name = upper(declared);
    for (const auto& [known, encoding] : names) {
        if (name == known) {
            return *encoding;
        }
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

/// Converts the text to UTF-8 through a small buffer at a time, handing each piece to `take`;
/// false, with the offset of the first byte that is not of the encoding, when one is not.
template <typename Take>
bool convert(std::string_view text, const char* encoding, std::size_t& badByte, Take&& take) {
    const Converter converter(iconv_open("UTF-8", encoding));
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        badByte = 0;
        return false;
    }
    std::array<char, 16 * 1024> buffer;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* next = buffer.data();
        std::size_t outLeft = buffer.size();
        const bool stopped = iconv(converter.get(), &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1);
        const int error = errno;
        take(std::string_view(buffer.data(), buffer.size() - outLeft));
        if (stopped && error != E2BIG) {
            badByte = text.size() - inLeft;
            return false;
        }
    }
    return true;
}

/// The UTF-8 bytes the text takes: exact for ISO-8859-1, at most one byte over a character for
/// windows-1252, whose 0x80 to 0x9F stand for characters of two or three bytes.
std::size_t utf8Size(std::string_view text) {
    std::size_t size = text.size();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        size += byte >= 0x80 ? 1 : 0;
        size += byte >= 0x80 && byte <= 0x9F ? 1 : 0;
    }
    return size;
}

}  // namespace

Utf8Document Utf8Document::decode(const std::string& whole) {
    const std::string_view bytes = whole;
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
    Encoding encoding = kUtf8;
    if (!declared.empty()) {
        const std::optional<Encoding> readable = readableEncoding(declared);
        if (!readable) {
            return refuse("the document is declared in \"" + shown(declared) + "\"; " + kReadableEncodings);
        }
        // A byte order mark is surer of the bytes than a declaration an editor did not rewrite.
        encoding = marked ? kUtf8 : *readable;
    }
    std::size_t badByte = 0;
    bool valid = false;
    if (encoding.utf8Already) {
        valid = convert(text, encoding.iconvName, badByte, [](std::string_view) {});
        document.mText.emplace<std::string_view>(text);
    } else {
        std::string& converted = document.mText.emplace<std::string>();
        converted.reserve(utf8Size(text));
        valid =
            convert(text, encoding.iconvName, badByte, [&converted](std::string_view piece) { converted += piece; });
    }
    if (!valid) {
        document = Utf8Document();
        return refuse("the document is not valid " + std::string(encoding.shownName) + " (at byte " +
                      std::to_string(badByte + (marked ? kUtf8Bom.size() : 0)) + ")");
    }
    return document;
}

}  // namespace zuz::fplparser::a633
