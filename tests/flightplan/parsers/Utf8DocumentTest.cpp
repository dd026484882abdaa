/*
 * Checks that Utf8Document::decode turns a document's raw bytes into UTF-8 text or gives the
 * reason it refuses them. One table pairs bytes with the exact text or message expected, a second
 * tries many declared names for four encodings, and a last test checks by address that text
 * already in UTF-8 is borrowed from the caller. Helpers write the XML declaration apart from the
 * body, so that declared and actual encoding can agree or differ. Because the text may point into
 * the input, the tests keep each input string alive as long as the document made from it.
 */
#include "flightplan/parsers/a633/Utf8Document.h"

#include "tests/flightplan/parsers/EncodedText.h"

#include <gtest/gtest.h>

#include <cctype>

#include <ostream>
#include <string>

namespace zuz::fplparser::a633 {
namespace {

using kivtest::a633::encoded;

// The tail shared by refusals of an encoding as a whole; a refusal over one bad byte ends in its
// offset instead.
const std::string kReadableOnly = "a flight plan is read only in UTF-8, ASCII, ISO-8859-1 or windows-1252";
const std::string kPlainPlan = R"(<FlightPlan n="Zürich"/>)";

// A row fills either text or refusal and leaves the other empty, and the test compares both: a
// refused document must give no text. The text is the full document, declaration included.
struct EncodingCase {
    // Also used as the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A std::string, not a C string, since the UTF-16 and UTF-32 rows hold NUL bytes that would
    // cut a C string short.
    std::string bytes;
    std::string text;     // the UTF-8 text, when decoded
    std::string refusal;  // else why it is refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodingCase. Without it a parameter is printed as the object's raw bytes, addresses included.
void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8DocumentTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8DocumentTest, DecodesWhatAPlanIsWrittenInAndRefusesTheRest) {
    const Utf8Document document = Utf8Document::decode(GetParam().bytes);
    EXPECT_EQ(document.refusal(), GetParam().refusal);
    EXPECT_EQ(document.text(), GetParam().text);
}

// Puts 30 bytes before the name and 3 after it, which fixes the offsets the table expects. With
// windows-1252, 12 characters long, the rest begins at byte 45, so a bad byte behind a three-byte
// start tag is at 48. The rest is appended as it is, in whatever encoding the caller gave it.
std::string declaredIn(const std::string& encoding, const std::string& rest) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + rest;
}

// Repeats a whole string, since the fill constructor of std::string repeats a single char and €
// takes three in UTF-8. The 100000 bytes of windows-1252 in the table thus grow to 300000, the
// most that encoding can grow.
std::string repeatedText(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Offsets in the messages count from zero and include a byte order mark: three bytes of mark and
// three of start tag put the bad FF at byte 6. A mark outranks a declared ISO-8859-1 or
// windows-1252, whose text is then read as UTF-8, but a declared UTF-7 is still refused. The
// undeclared EBCDIC row fails at byte 3 because its first bytes, 4C C6 93 89, start like UTF-8: 4C
// is ASCII, C6 93 is a well-formed pair, and 89 can begin no character.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Utf8DocumentTest,
    ::testing::Values(
        EncodingCase{"Undeclared", kPlainPlan, kPlainPlan, ""},
        EncodingCase{"DeclarationWithoutEncoding", "<?xml version='1.0' ?>" + kPlainPlan,
                     "<?xml version='1.0' ?>" + kPlainPlan, ""},
        EncodingCase{"Utf8", declaredIn("UTF-8", kPlainPlan), declaredIn("UTF-8", kPlainPlan), ""},
        EncodingCase{"Utf8LowerCaseSingleQuotes", "<?xml version='1.0'\r\n encoding = 'utf-8'?>" + kPlainPlan,
                     "<?xml version='1.0'\r\n encoding = 'utf-8'?>" + kPlainPlan, ""},
        EncodingCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" + kPlainPlan, kPlainPlan, ""},
        EncodingCase{"Ascii", declaredIn("US-ASCII", "<a/>"), declaredIn("US-ASCII", "<a/>"), ""},
        // The declaration stays; libxml2 is told to read the text as UTF-8 whatever it says.
        EncodingCase{"Latin1", declaredIn("ISO-8859-1", "<a n=\"Z\xFCrich\"/>"),
                     declaredIn("ISO-8859-1", "<a n=\"Zürich\"/>"), ""},
        EncodingCase{"ByteOrderMarkOverADeclaredLatin1", "\xEF\xBB\xBF" + declaredIn("ISO-8859-1", kPlainPlan),
                     declaredIn("ISO-8859-1", kPlainPlan), ""},
        EncodingCase{"Utf7", declaredIn("UTF-7", "<a n+AD0-\"x\"/>"), "",
                     "the document is declared in \"UTF-7\"; " + kReadableOnly},
        EncodingCase{"Utf7AfterAByteOrderMark", "\xEF\xBB\xBF" + declaredIn("UTF-7", "<a/>"), "",
                     "the document is declared in \"UTF-7\"; " + kReadableOnly},
        EncodingCase{"Utf16DeclaredInAscii", declaredIn("UTF-16", "<a/>"), "",
                     "the document is declared in \"UTF-16\"; " + kReadableOnly},
        // The bytes windows-1252 gives characters of its own, of two and three bytes in UTF-8.
        EncodingCase{"Windows1252", declaredIn("windows-1252", "<a n=\"\x80\x83\x8A\x99\x9F\xE9\"/>"),
                     declaredIn("windows-1252", "<a n=\"€ƒŠ™Ÿé\"/>"), ""},
        EncodingCase{"Windows1252AllThreeByteCharacters",
                     declaredIn("windows-1252", "<a n=\"" + std::string(100000, '\x80') + "\"/>"),
                     declaredIn("windows-1252", "<a n=\"" + repeatedText("€", 100000) + "\"/>"), ""},
        EncodingCase{"Latin1AllTwoByteCharacters", declaredIn("ISO-8859-1", std::string(100000, '\xFF')),
                     declaredIn("ISO-8859-1", repeatedText("ÿ", 100000)), ""},
        EncodingCase{"Windows1252UnderAByteOrderMarkIsUtf8", "\xEF\xBB\xBF" + declaredIn("windows-1252", kPlainPlan),
                     declaredIn("windows-1252", kPlainPlan), ""},
        // The five bytes windows-1252 leaves without a character.
        EncodingCase{"Windows1252Undefined81", declaredIn("windows-1252", "<a>\x81</a>"), "",
                     "the document is not valid windows-1252 (at byte 48)"},
        EncodingCase{"Windows1252Undefined8D", declaredIn("cp1252", "<a>\xE9\x8D</a>"), "",
                     "the document is not valid windows-1252 (at byte 43)"},
        EncodingCase{"Windows1252Undefined8F", declaredIn("Windows-1252", "<a>\x8F</a>"), "",
                     "the document is not valid windows-1252 (at byte 48)"},
        EncodingCase{"Windows1252Undefined90", declaredIn("windows-1252", "<a n=\"\x90\"/>"), "",
                     "the document is not valid windows-1252 (at byte 51)"},
        EncodingCase{"Windows1252Undefined9D", declaredIn("cswindows1252", "<a/>\x9D"), "",
                     "the document is not valid windows-1252 (at byte 50)"},
        EncodingCase{"LongNameClipped", declaredIn(std::string(100, 'X'), "<a/>"), "",
                     "the document is declared in \"" + std::string(40, 'X') + "...\"; " + kReadableOnly},
        EncodingCase{"Utf16LittleEndianWithMark", "\xFF\xFE" + encoded(kPlainPlan, "UTF-16LE"), "",
                     "the document is in UTF-16 or UTF-32; " + kReadableOnly},
        EncodingCase{"Utf16BigEndianWithMark", encoded(kPlainPlan, "UTF-16"), "",
                     "the document is in UTF-16 or UTF-32; " + kReadableOnly},
        EncodingCase{"Utf16WithoutMark", encoded(declaredIn("UTF-16", kPlainPlan), "UTF-16LE"), "",
                     "the document holds NUL bytes, as UTF-16 or UTF-32 text does; " + kReadableOnly},
        EncodingCase{"Utf32BigEndianWithoutMark", encoded(kPlainPlan, "UTF-32BE"), "",
                     "the document holds NUL bytes, as UTF-16 or UTF-32 text does; " + kReadableOnly},
        EncodingCase{"Ebcdic", encoded(declaredIn("IBM037", "<a/>"), "IBM037"), "",
                     "the document is in EBCDIC; " + kReadableOnly},
        EncodingCase{"EbcdicWithoutDeclaration", encoded("<FlightPlan/>", "IBM037"), "",
                     "the document is not valid UTF-8 (at byte 3)"},
        EncodingCase{"Latin1Undeclared", "<a n=\"Z\xFCrich\"/>", "", "the document is not valid UTF-8 (at byte 7)"},
        EncodingCase{"OverlongLessThan", "<a>\xC0\xBC</a>", "", "the document is not valid UTF-8 (at byte 3)"},
        EncodingCase{"NotAsciiAsDeclared", declaredIn("ASCII", "<a n=\"\xC3\xBC\"/>"), "",
                     "the document is not valid ASCII (at byte 44)"},
        EncodingCase{"BadUtf8AfterAByteOrderMark", "\xEF\xBB\xBF<a>\xFF</a>", "",
                     "the document is not valid UTF-8 (at byte 6)"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

/// Every name a declaration may give these encodings by: the IANA's names and aliases, and
/// the spellings writers use, in any case.
struct NamedEncoding {
    const char* name;
    // Chooses both the converter and the sample text. The test compares it with ASCII and
    // WINDOWS-1252 letter for letter, so those two must be spelled exactly so.
    const char* iconvName;
};

class DeclaredNameTest : public ::testing::TestWithParam<NamedEncoding> {};

// The sample fits the encoding: Zurich for ASCII, Zürich for UTF-8 and ISO-8859-1, Zü€rich for
// windows-1252. The € tells the last two apart, as byte 80 is a control character in ISO-8859-1.
TEST_P(DeclaredNameTest, IsReadAsItsEncoding) {
    // Every byte the encoding has a character for.
    const std::string utf8 = R"(<a n="Z)" + std::string(GetParam().iconvName == std::string("ASCII") ? "u" : "ü") +
                             (GetParam().iconvName == std::string("WINDOWS-1252") ? "€" : "") + R"(rich"/>)";
    // Kept apart from the body because it is plain ASCII, whose bytes are the same in the four
    // encodings: it stands unconverted in both the input and the expected text.
    const std::string declaration = declaredIn(GetParam().name, "");
    const std::string bytes = declaration + encoded(utf8, GetParam().iconvName);
    const Utf8Document document = Utf8Document::decode(bytes);
    EXPECT_EQ(document.refusal(), "");
    EXPECT_EQ(document.text(), declaration + utf8);
    // The name's case does not matter.
    std::string lower = GetParam().name;
    for (char& c : lower) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The body is encoded as before, so a refusal here can come only from the case of the name.
    const std::string lowerBytes = declaredIn(lower, encoded(utf8, GetParam().iconvName));
    EXPECT_EQ(Utf8Document::decode(lowerBytes).refusal(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeclaredNameTest,
    ::testing::Values(NamedEncoding{"UTF-8", "UTF-8"}, NamedEncoding{"UTF8", "UTF-8"},
                      NamedEncoding{"US-ASCII", "ASCII"}, NamedEncoding{"ASCII", "ASCII"},
                      NamedEncoding{"ANSI_X3.4-1968", "ASCII"}, NamedEncoding{"ANSI_X3.4-1986", "ASCII"},
                      NamedEncoding{"iso-ir-6", "ASCII"}, NamedEncoding{"ISO_646.irv:1991", "ASCII"},
                      NamedEncoding{"ISO646-US", "ASCII"}, NamedEncoding{"us", "ASCII"},
                      NamedEncoding{"IBM367", "ASCII"}, NamedEncoding{"cp367", "ASCII"},
                      NamedEncoding{"csASCII", "ASCII"}, NamedEncoding{"ISO-8859-1", "ISO-8859-1"},
                      NamedEncoding{"ISO_8859-1", "ISO-8859-1"}, NamedEncoding{"ISO_8859-1:1987", "ISO-8859-1"},
                      NamedEncoding{"ISO8859-1", "ISO-8859-1"}, NamedEncoding{"ISO-LATIN-1", "ISO-8859-1"},
                      NamedEncoding{"iso-ir-100", "ISO-8859-1"}, NamedEncoding{"latin1", "ISO-8859-1"},
                      NamedEncoding{"l1", "ISO-8859-1"}, NamedEncoding{"IBM819", "ISO-8859-1"},
                      NamedEncoding{"CP819", "ISO-8859-1"}, NamedEncoding{"csISOLatin1", "ISO-8859-1"},
                      NamedEncoding{"windows-1252", "WINDOWS-1252"}, NamedEncoding{"cswindows1252", "WINDOWS-1252"},
                      NamedEncoding{"cp1252", "WINDOWS-1252"}),
    [](const ::testing::TestParamInfo<NamedEncoding>& info) {
        // Test names may hold only letters, digits and underscores and must differ within the
        // suite. Runs of one, two and three underscores keep similar spellings apart: ISO-8859-1
        // becomes ISO_8859_1, while ISO_8859-1 becomes ISO__8859_1. With one underscore for either
        // sign the two would collide.
        std::string name;
        for (const char c : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? std::string(1, c)
                    : c == '-'                                      ? std::string("_")
                    : c == '_'                                      ? std::string("__")
                                                                    : std::string("___");
        }
        return name;
    });

// Compares addresses, not contents, so an equal text in a buffer of its own would fail.
TEST(Utf8DocumentBorrowTest, TextAlreadyInUtf8IsCheckedNotCopied) {
    // A 4 MB plan read into a second buffer (once twice its size, zeroed) before it is looked at.
    const std::string plan = "\xEF\xBB\xBF" + declaredIn("UTF-8", kPlainPlan);
    const Utf8Document document = Utf8Document::decode(plan);
    // The mark is dropped by starting three bytes further on in the caller's buffer.
    EXPECT_EQ(document.text().data(), plan.data() + 3);
    const std::string ascii = declaredIn("US-ASCII", "<a/>");
    // ASCII is already valid UTF-8, so it needs no conversion either, and without a mark the text
    // starts at the first byte.
    EXPECT_EQ(Utf8Document::decode(ascii).text().data(), ascii.data());
}

}  // namespace
}  // namespace zuz::fplparser::a633
