/*
 * Checks an inflater that takes a zlib stream in pieces and hands the output to a callback, the
 * sink. A helper feeds the pieces until the result is no longer Z_OK, collects what the sink
 * receives and returns it with the last result. The tests vary the piece size, the output cap, the
 * stream and the sink's answer, and compare the outcome with zlib's result codes.
 */
#include "framework/files/ZlibInflater.h"

#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zlibinflatertest {
namespace {

// Six equally likely letters carry about 2.6 bits each, so the packed text is over 64,000 bytes
// and even pieces of 16384 cut it several times.
std::string sampleText() {
    std::string text;
    std::mt19937 random(3);
    for (int i = 0; i < 200000; ++i) {
        text += static_cast<char>('a' + random() % 6);
    }
    return text;
}

struct Inflated {
    int result = Z_OK;
    std::string output;
    bool finished = false;
};

/// Feeds the stream in pieces of `piece` bytes until a result other than Z_OK.
Inflated inflateInPieces(const std::string& stream, std::size_t piece, std::uint64_t cap, bool sinkRefuses = false) {
    Inflated inflated;
    Zava::ZlibInflater inflater(cap, [&](const unsigned char* data, std::size_t length) {
        // Refusing before the append leaves the output empty, and the count of produced bytes
        // checked below must then be 0 too.
        if (sinkRefuses) {
            return false;
        }
        inflated.output.append(reinterpret_cast<const char*>(data), length);
        return true;
    });
    // The last piece is shortened to what is left, so the feed never reads past the stream.
    for (std::size_t at = 0; at < stream.size() && inflated.result == Z_OK; at += piece) {
        inflated.result = inflater.feed(stream.data() + at, std::min(piece, stream.size() - at));
    }
    inflated.finished = inflater.finished();
    EXPECT_EQ(inflater.produced(), inflated.output.size());
    return inflated;
}

TEST(ZlibInflaterTest, InflatesWhateverThePieceSize) {
    const std::string plain = sampleText();
    const std::string packed = kivtest::zlibCompress(plain);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16384}, packed.size()}) {
        SCOPED_TRACE(piece);
        const Inflated inflated = inflateInPieces(packed, piece, plain.size());
        EXPECT_EQ(inflated.result, Z_STREAM_END);
        EXPECT_TRUE(inflated.finished);
        EXPECT_EQ(inflated.output, plain);
    }
}

TEST(ZlibInflaterTest, EndsAndFailsAsZlibDoes) {
    const std::string plain = sampleText();
    const std::string packed = kivtest::zlibCompress(plain);
    struct Case {
        const char* what;
        std::string stream;
        std::uint64_t cap;
        bool sinkRefuses;
        int result;
        bool finished;
    };
    // A truncated stream ends with Z_OK, just like a piece in the middle, so only finished() tells
    // a caller that data is lacking. The cap is inclusive: 200000 bytes pass at 200000 and give
    // Z_BUF_ERROR at 199999.
    const Case cases[] = {
        {"trailing bytes after the end are ignored", packed + "garbage", plain.size(), false, Z_STREAM_END, true},
        {"a truncated stream wants more", packed.substr(0, packed.size() / 2), plain.size(), false, Z_OK, false},
        {"gzip is no zlib stream", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "x", 100, false,
         Z_DATA_ERROR, false},
        {"output above the cap", packed, plain.size() - 1, false, Z_BUF_ERROR, false},
        {"a sink that cannot keep a block", packed, plain.size(), true, Z_ERRNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Inflated inflated = inflateInPieces(c.stream, 1000, c.cap, c.sinkRefuses);
        EXPECT_EQ(inflated.result, c.result);
        EXPECT_EQ(inflated.finished, c.finished);
        // The cap also holds for output already delivered before a failure.
        EXPECT_LE(inflated.output.size(), c.cap);
    }
}

TEST(ZlibInflaterTest, AFailureIsFinal) {
    Zava::ZlibInflater inflater(100, [](const unsigned char*, std::size_t) { return true; });
    // These bytes cannot start a zlib stream: the low four bits of 'n' (0x6E) are 14, and the
    // format needs 8 there for deflate.
    EXPECT_EQ(inflater.feed("not zlib", 8), Z_DATA_ERROR);
    const std::string packed = kivtest::zlibCompress("x");
    // A valid stream after the failure gets the same error, so an inflater cannot be reused once
    // it has failed.
    EXPECT_EQ(inflater.feed(packed.data(), packed.size()), Z_DATA_ERROR);
}

}  // namespace
}  // namespace zlibinflatertest
