#include "flightplan/parsers/a633/Utf8Document.h"

#include "tests/flightplan/parsers/EncodedText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zuz::fplparser::a633 {
namespace {

using kivtest::a633::encoded;

const std::string kReadableOnly = "a flight plan is read only in UTF-8, ASCII or ISO-8859-1";
const std::string kPlainPlan = R"(<FlightPlan n="Zürich"/>)";

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string text;     // the UTF-8 text, when decoded
    std::string refusal;  // else why it is refused
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8DocumentTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8DocumentTest, DecodesWhatAPlanIsWrittenInAndRefusesTheRest) {
    const Utf8Document document = Utf8Document::decode(GetParam().bytes);
    EXPECT_EQ(document.refusal(), GetParam().refusal);
    EXPECT_EQ(document.text(), GetParam().text);
}

std::string declaredIn(const std::string& encoding, const std::string& rest) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + rest;
}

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
        EncodingCase{"Windows1252", declaredIn("windows-1252", "<a/>"), "",
                     "the document is declared in \"windows-1252\"; " + kReadableOnly},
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

}  // namespace
}  // namespace zuz::fplparser::a633
