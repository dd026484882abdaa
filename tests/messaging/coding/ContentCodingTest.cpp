/*
 * Pins what the content codings write and read. EncodeContent and DecodeContent pick a coding by
 * its type number and return the size of the result; the tests run them as a pair over shared
 * inputs, then call the codecs beneath for exact texts, stop rules and capacities. A decoding that
 * fails through DecodeContent shows as 0, an emptied output and a line on stdout, so those tests
 * capture stdout around the call. The inflate limit outlives a single call and has to be put back
 * after a change.
 */
#include "messaging/coding/Base64.h"
#include "messaging/coding/Base85.h"
#include "messaging/coding/ContentCoding.h"
#include "messaging/coding/ContentType.h"
#include "messaging/coding/CorrelationId.h"
#include "messaging/coding/EscapeCoding.h"
#include "messaging/coding/ZlibCoding.h"

#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zuz::com {
namespace {

using Bytes = std::vector<char>;

// A literal passed here ends at its first NUL, because it becomes a std::string from a char
// pointer; inputs with zero bytes are therefore built as Bytes directly.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The fixed seed gives the same bytes on each run, so a failing round trip can be repeated.
Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(n);
    for (char& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

// Weather-like: long runs and repeated rows, so zlib has something to do.
Bytes weatherLikeBytes(std::size_t n) {
    Bytes out(n);
    // The pattern repeats after 679 bytes, seven blocks of 97: bytes 0 to 96 are zero, bytes 97 to
    // 678 cycle through 0, 3, up to 36. Byte 100, for example, is (100 % 13) * 3 = 27.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i / 97) % 7 == 0 ? 0 : (i % 13) * 3);
    return out;
}

// 12345 belongs to no coding; it round-trips because an unknown type copies the bytes unchanged.
const int kAllTypes[] = {CONTENT_NONE, CONTENT_TEXT_PLAIN, CONTENT_BASE64,  CONTENT_ZLIB,
                         CONTENT_BASE85, CONTENT_ESCAPED, CONTENT_ZLIB_BASE85, 12345};

TEST(ContentCodingTest, EveryCodingRoundTripsOneByteBinaryAndLargeInputs) {
    // 257 leaves a remainder of 2 in groups of three and of 1 in groups of four, so both Base64
    // and Base85 must finish a partial group.
    const std::vector<Bytes> inputs = {bytes("x"), Bytes{'\0'}, Bytes{'\xFF'}, randomBytes(257, 1),
                                       randomBytes(1 << 20, 2), weatherLikeBytes(1 << 20), bytes("a\nb\"c'd\\e f\t")};
    for (const int type : kAllTypes) {
        for (const Bytes& input : inputs) {
            Bytes coded, decoded;
            const int codedSize = EncodeContent(input, coded, type);
            ASSERT_EQ(codedSize, static_cast<int>(coded.size())) << type;
            ASSERT_GT(codedSize, 0) << type;
            ASSERT_EQ(DecodeContent(coded, decoded, type), static_cast<int>(input.size())) << type;
            ASSERT_EQ(decoded, input) << type << " size " << input.size();
        }
    }
}

TEST(ContentCodingTest, EmptyInputs) {
    Bytes out = bytes("keep");
    // Empty zlib input leaves the output as it was, whereas a failed decoding empties it.
    EXPECT_EQ(DecodeContent({}, out, CONTENT_ZLIB), 0);
    EXPECT_EQ(text(out), "keep");
    for (const int type : {CONTENT_BASE64, CONTENT_BASE85, CONTENT_ESCAPED, CONTENT_TEXT_PLAIN}) {
        out = bytes("old");
        EXPECT_EQ(EncodeContent({}, out, type), 0) << type;
        EXPECT_TRUE(out.empty()) << type;
    }
    // Zlib wraps even no data in a header and checksum. Decoding that gives a valid size of 0, so
    // the return value alone does not tell an empty result from a failure.
    EXPECT_GT(EncodeContent({}, out, CONTENT_ZLIB), 0);
    Bytes back = bytes("old");
    EXPECT_EQ(DecodeContent(out, back, CONTENT_ZLIB), 0);
    EXPECT_TRUE(back.empty());
}

TEST(ContentCodingTest, TypeNames) {
    // Written as numbers, not constants, so that renumbering a type fails here.
    EXPECT_EQ(contentTypeName(10001), "text/plain");
    EXPECT_EQ(contentTypeName(10006), "application/x-zlib-base85");
    EXPECT_EQ(contentTypeName(10000), "");
    EXPECT_EQ(contentTypeName(12345), "");
    EXPECT_EQ(contentTypeFromName("application/x-escaped"), 10005);
    // Names match by exact case, and an unknown one falls back to 10000.
    EXPECT_EQ(contentTypeFromName("TEXT/PLAIN"), 10000);
    EXPECT_EQ(contentTypeFromName(""), 10000);
    Bytes out;
    EXPECT_EQ(EncodeContent(bytes("abc"), out, 12345), 3);
    EXPECT_EQ(text(out), "abc");
}

TEST(Base64Test, KnownTextsAndStops) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, coded] : cases) {
        Bytes out;
        encodeBase64(bytes(plain), out);
        EXPECT_EQ(text(out), coded);
        decodeBase64(bytes(coded), out);
        EXPECT_EQ(text(out), plain);
    }
    Bytes out;
    // The space ends decoding. "Zm" holds 12 bits, enough for one byte: 25 * 4 + 38 / 16 = 102,
    // which is 'f'.
    decodeBase64(bytes("Zm 9v"), out);
    EXPECT_EQ(text(out), "f");
    decodeBase64(bytes("Zm9vY"), out);  // a single leftover character gives nothing
    EXPECT_EQ(text(out), "foo");
    // Padding ends the data too, so the group after it is ignored.
    decodeBase64(bytes("Zg==Zm9v"), out);
    EXPECT_EQ(text(out), "f");
}

TEST(Base85Test, KnownTexts) {
    // A partial group of n bytes gives n + 1 digits, and "z" stands only for four whole zero
    // bytes. In {0, 0, 0, 0, 1} the last byte is padded to 16777216, whose first two base-85
    // digits are 0 and 27: "!<".
    const std::pair<Bytes, std::string> cases[] = {
        {bytes("Man "), "9jqo^"},
        {bytes("Man"), "9jqo"},
        {Bytes(4, '\0'), "z"},
        {Bytes(1, '\0'), "!!"},
        {Bytes{0, 0, 0, 0, 1}, "z!<"},
        {Bytes(8, '\0'), "zz"},
        {Bytes(3, '\0'), "!!!!"},
    };
    for (const auto& [plain, coded] : cases) {
        Bytes out;
        ASSERT_TRUE(encodeBase85(plain, out));
        EXPECT_EQ(text(out), coded);
        ASSERT_TRUE(decodeBase85(bytes(coded), out));
        EXPECT_EQ(out, plain) << coded;
    }
    Bytes out;
    encodeBase85(Bytes{1, 2, 3, 4, 0, 0, 0, 0}, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out.back(), 'z');
}

TEST(Base85Test, DecodingNeverFailsAndNeverOverruns) {
    Bytes out;
    // Four "z" expand fourfold; characters outside the digits wrap silently.
    EXPECT_TRUE(decodeBase85(bytes("zzzz"), out));
    EXPECT_EQ(out, Bytes(16, '\0'));
    // Seven characters make one full group (4 bytes) and a rest of two (1 byte), hence 5.
    EXPECT_TRUE(decodeBase85(bytes("\x01\xFF~~~~{"), out));
    EXPECT_EQ(out.size(), 5u);

    char small[4];
    std::size_t capacity = sizeof small;
    // "zz" would need 8 bytes, so the expansion of "z" has to be checked against the capacity as
    // well.
    EXPECT_EQ(b85decode(small, capacity, "zz", 2), -1);
    capacity = 3;
    EXPECT_EQ(b85decode(small, capacity, "9jqo^", 5), -1);
    char big[8];
    capacity = 3;
    EXPECT_EQ(b85encode(big, capacity, "Man", 3), -1);
    // An exact fit is enough: three bytes need four digits, with no room for a terminator.
    capacity = 4;
    EXPECT_EQ(b85encode(big, capacity, "Man", 3), 0);
    EXPECT_EQ(capacity, 4u);
}

TEST(EscapeTest, Escaping) {
    const std::pair<Bytes, std::string> cases[] = {
        {bytes(" "), "\\x20"},  {bytes("\t"), "\\x09"}, {Bytes{'\xC3'}, "\\xC3"}, {bytes("\n"), "\\n"},
        {bytes("\r"), "\\r"},   {bytes("\""), "\\\""},  {bytes("'"), "\\'"},      {bytes("\\"), "\\\\"},
        {bytes("a~!"), "a~!"},  {Bytes{'\x7F'}, "\\x7F"}};
    for (const auto& [plain, coded] : cases) {
        Bytes out;
        escapeContent(plain, out);
        EXPECT_EQ(text(out), coded);
        DecodeContentEscaped(bytes(coded), out);
        EXPECT_EQ(out, plain) << coded;
    }
    Bytes out;
    // Decoding takes hex digits of either case and a bare space, although escaping writes upper
    // case and \x20.
    DecodeContentEscaped(bytes("\\xc3\\xC3 x"), out);
    EXPECT_EQ(out, (Bytes{'\xC3', '\xC3', ' ', 'x'}));
    // An escape cut off by the end of input is dropped without an error, here a lone backslash and
    // below a single hex digit.
    DecodeContentEscaped(bytes("ab\\"), out);
    EXPECT_EQ(text(out), "ab");
    DecodeContentEscaped(bytes("ab\\x4"), out);
    EXPECT_EQ(text(out), "ab");
}

TEST(EscapeTest, FaultyInputsFailWithTheirReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b", "DecodeContentEscaped:: character \" is not introduced by backslash \\"},
        {"\\q", "DecodeContentEscaped:: invalid character 'q' follows backslash \\"},
        {"\\xZ1", "DecodeContentEscaped:: non hexadecimal character 'Z' after \\x"},
        {"\\x4G", "DecodeContentEscaped:: non hexadecimal character 'G' after \\x4"},
        {"a\tb", "DecodeContentEscaped:: illegal character [0x09] on input"},
        {"\xC3", "DecodeContentEscaped:: illegal character [0xC3] on input"},
    };
    for (const auto& [input, message] : cases) {
        // The old content shows that a failure clears the output.
        Bytes out = bytes("old");
        // GoogleTest allows one stdout capture at a time, so each must be fetched before the next
        // begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(DecodeContent(bytes(input), out, CONTENT_ESCAPED), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), message + "\n");
        EXPECT_TRUE(out.empty());
    }
}

TEST(ZlibTest, DamagedTruncatedAndTrailingStreams) {
    const Bytes input = weatherLikeBytes(100000);
    Bytes packed, out;
    ASSERT_TRUE(deflateContent(input, packed));
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // zlib header, not gzip

    Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeContent(truncated, out, CONTENT_ZLIB), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Exception during zlib decompression: ("), std::string::npos);
    EXPECT_TRUE(out.empty());

    Bytes trailing = packed;
    // Bytes after the end of the zlib stream are ignored.
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(DecodeContent(trailing, out, CONTENT_ZLIB), static_cast<int>(input.size()));

    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeContent(bytes("not zlib at all"), out, CONTENT_ZLIB), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

TEST(ZlibTest, InflationStopsAtTheLimit) {
    const Bytes zeros(4 << 20, '\0');  // 4 MiB of zeros pack into a few KiB
    Bytes packed, out;
    ASSERT_TRUE(deflateContent(zeros, packed));
    ASSERT_LT(packed.size(), 20000u);
    // Called directly, inflateContent throws; DecodeContent turns the same failure into 0 and a
    // printed message.
    EXPECT_THROW(inflateContent(packed, out, 1 << 20), std::runtime_error);
    EXPECT_TRUE(out.empty());
    // The limit is inclusive: exactly 4 MiB passes a limit of 4 MiB.
    EXPECT_TRUE(inflateContent(packed, out, 4 << 20));
    EXPECT_EQ(out.size(), zeros.size());

    EXPECT_EQ(inflateLimit(), kDefaultInflateLimit);
    // From here to the reset at the end, DecodeContent works under this limit, also for the zlib
    // step inside the Base85 chain. Without the reset, later tests in the same process would
    // inherit it.
    setInflateLimit(1 << 20);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeContent(packed, out, CONTENT_ZLIB), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("limit"), std::string::npos);
    Bytes chain;
    EncodeContent(zeros, chain, CONTENT_ZLIB_BASE85);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeContent(chain, out, CONTENT_ZLIB_BASE85), 0);
    testing::internal::GetCapturedStdout();
    setInflateLimit(kDefaultInflateLimit);
}

TEST(CorrelationIdTest, CounterAndTime) {
    kivtest::FakeTime clock(0);
    const std::string first = newCorrelationId();
    const std::string second = newCorrelationId();
    // Date, 'T', time and underscore take 16 characters; the counter follows. With the clock
    // standing still, only the counter tells the two ids apart.
    ASSERT_EQ(first.substr(0, 16), "19700101T000000_");
    ASSERT_EQ(second.substr(0, 16), "19700101T000000_");
    EXPECT_NE(first, second);
    const auto counter = [](const std::string& id) { return std::stoull(id.substr(16), nullptr, 16); };
    // Compared by difference, since ids made earlier in the process may have moved the counter on.
    EXPECT_EQ(counter(second), counter(first) + 1);
    EXPECT_GE(first.size() - 16, 4u);
    for (char c : first.substr(16)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c));
}

}  // namespace
}  // namespace zuz::com
