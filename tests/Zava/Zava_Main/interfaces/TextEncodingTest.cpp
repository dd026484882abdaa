/*
 * Checks the conversion between UTF-8 and Latin-1 in both directions. The table drives
 * utf8ToLatin1 through valid, unrepresentable and malformed input, fixed tests cover latin1ToUtf8,
 * and the last test chains the two over the full byte range.
 */
#include "Zava/Zava_Main/interfaces/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both texts are std::string because ControlBytesKept carries a zero byte, which survives only
// through the explicit length of 5.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string latin1;
};

class Utf8ToLatin1Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToLatin1Test, Converts) {
    EXPECT_EQ(utf8ToLatin1(GetParam().utf8), GetParam().latin1);
}

// A valid character beyond U+00FF becomes one question mark whatever its length, while malformed
// bytes vanish. In CutBeforeNewSequence, E2 opens a three-byte sequence, C3 cannot continue it, so
// E2 is dropped and C3 A4 is decoded afresh as E4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToLatin1Test,
    ::testing::Values(
        Utf8Case{"Empty", "", ""},
        Utf8Case{"Ascii", "EFHK 121250Z", "EFHK 121250Z"},
        Utf8Case{"ControlBytesKept", std::string("a\nb\0c", 5), std::string("a\nb\0c", 5)},
        Utf8Case{"TwoByteInLatin1", "Z\xC3\xBCrich", "Z\xFCrich"},
        Utf8Case{"HighestLatin1", "\xC3\xBF", "\xFF"},
        Utf8Case{"LowestTwoByte", "\xC2\x80", "\x80"},
        Utf8Case{"EuroOutsideLatin1", "5 \xE2\x82\xAC", "5 ?"},
        Utf8Case{"FourByteOutsideLatin1", "a\xF0\x9F\x98\x80z", "a?z"},
        Utf8Case{"CutAtEnd", "ab\xC3", "ab"},
        Utf8Case{"CutThreeByteAtEnd", "ab\xE2\x82", "ab"},
        Utf8Case{"CutInMiddle", "a\xE2\x82z", "az"},
        Utf8Case{"CutBeforeNewSequence", "a\xE2\xC3\xA4", "a\xE4"},
        Utf8Case{"StrayContinuation", "a\x80\xBFz", "az"},
        Utf8Case{"InvalidLeadBytes", "a\xF8\xFE\xFFz", "az"},
        Utf8Case{"OverlongSlash", "a\xC0\xAFz", "az"},
        Utf8Case{"OverlongThreeByte", "a\xE0\x80\xAFz", "az"},
        Utf8Case{"Surrogate", "a\xED\xA0\x80z", "az"},
        Utf8Case{"BeyondUnicode", "a\xF4\x90\x80\x80z", "az"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Latin1ToUtf8Test, AsciiUnchanged) {
    EXPECT_EQ(latin1ToUtf8("METAR EFHK"), "METAR EFHK");
}

TEST(Latin1ToUtf8Test, HighBytesBecomeTwoBytes) {
    EXPECT_EQ(latin1ToUtf8("Z\xFCrich"), "Z\xC3\xBCrich");
    EXPECT_EQ(latin1ToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");
}

TEST(TextEncodingTest, EveryLatin1ByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(all)), all);
}

} // namespace
