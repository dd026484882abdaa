/*
 * Checks how font files are read and how their headers are parsed, with no OpenGL involved. Test
 * files are built in memory from a SheetHeader and then patched, lengthened or cut, so that a
 * broken case starts from a sound file. A refusal arrives as a std::runtime_error, and the table
 * of broken files compares its text. Those texts also pin the order of the checks: the leading
 * bytes, the image and cell sizes, the file length, and last the bits per pixel.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using fonttest::makeFontFile;
using fonttest::SheetHeader;

// Returns the text of the refusal, or an empty string when the header is accepted. Exceptions of
// other types are not caught here and fail the calling test.
std::string parseError(const std::vector<std::uint8_t>& bytes) {
    BitmapFont font;
    int width = 0;
    int height = 0;
    try {
        font.parseHeader(bytes, width, height);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(BitmapFontFileTest, GeneratedFilesMatchTheirSizeKeys) {
    for (const FontSizeKey& size : BitmapFontFormat::SIZE_TABLE) {
        const auto bytes = fonttest::readBytes(fonttest::generatedFont(size.key));
        // Stops with the size's key when the generated file yields no bytes, instead of failing
        // later with a parse error that hides the cause.
        ASSERT_FALSE(bytes.empty()) << size.key;
        BitmapFont font;
        int width = 0;
        int height = 0;
        ASSERT_NO_THROW(font.parseHeader(bytes, width, height)) << size.key;
        EXPECT_EQ(font.getCellHeight(), size.entry.cellReference) << size.key;
        EXPECT_EQ(font.getCellWidth(), size.entry.cellReference) << size.key;
        EXPECT_EQ(font.getColumns(), 16);
        EXPECT_EQ(font.getFormat(), 4);
        EXPECT_EQ(font.getBaseChar(), 0);
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would never end.
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(font.getCharWidth(static_cast<unsigned char>(c)),
                      bytes[static_cast<std::size_t>(BitmapFontFormat::OFFSET_WIDTHS + c)])
                << size.key << " " << c;
        }
        // Wider lines get wider letters, and no letter is wider than its cell.
        EXPECT_GT(font.getCharWidth('M'), size.entry.lineHeight / 3) << size.key;
        EXPECT_LE(font.getCharWidth('W'), size.entry.cellReference) << size.key;
        EXPECT_EQ(font.getCharWidth('\n'), 0);
    }
}

TEST(BitmapFontFileTest, BrokenFilesAreRefusedWithTheirReason) {
    // The maker is a function, so the bytes are built when the case runs. An empty error text
    // means the file must be accepted.
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> make;
        const char* error;
    };
    // Turns a change to the header into a maker of the whole file. The change is captured by value
    // because the returned maker outlives this call.
    const auto withHeader = [](auto change) {
        return [change] {
            SheetHeader header;
            change(header);
            return makeFontFile(header);
        };
    };
    const std::vector<Case> cases = {
        {"sound", [] { return makeFontFile(SheetHeader{}); }, ""},
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "Does not have the expected header."},
        {"one byte", [] { return std::vector<std::uint8_t>{0xBF}; }, "Does not have the expected header."},
        {"wrong magic",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             bytes[1] = 0xF3;
             return bytes;
         },
         "Does not have the expected header."},
        {"shorter than the header",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             bytes.resize(100);
             return bytes;
         },
         "unexpected size."},
        {"one byte too long",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             bytes.push_back(0);
             return bytes;
         },
         "unexpected size."},
        {"one byte short",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             bytes.pop_back();
             return bytes;
         },
         "unexpected size."},
        {"16 bits of matching size", withHeader([](SheetHeader& h) { h.bitsPerPixel = 16; }), "unsupported BPP."},
        {"no bits", withHeader([](SheetHeader& h) { h.bitsPerPixel = 0; }), "unsupported BPP."},
        {"zero cell width", withHeader([](SheetHeader& h) { h.cellWidth = 0; }), "impossible image or cell size."},
        {"zero cell height", withHeader([](SheetHeader& h) { h.cellHeight = 0; }), "impossible image or cell size."},
        {"cell wider than the sheet", withHeader([](SheetHeader& h) { h.cellWidth = 17; }),
         "impossible image or cell size."},
        {"zero image width",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             // The pixels stay in the file, so its length no longer fits the header either. The
             // size message is still expected, so the dimensions must be judged before the length.
             fonttest::putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_WIDTH, 0);
             return bytes;
         },
         "impossible image or cell size."},
        {"negative image height",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             fonttest::putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_HEIGHT, -16);
             return bytes;
         },
         "impossible image or cell size."},
        {"sides whose product overflows",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             fonttest::putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_WIDTH, 0x7FFFFFFF);
             fonttest::putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_HEIGHT, 0x7FFFFFFF);
             // At 32 bits a pixel takes 4 bytes. The product of the sides is about 4.6e18 and
             // still fits a signed 64-bit number, but four times that, about 1.8e19, does not.
             bytes[BitmapFontFormat::OFFSET_BITS_PER_PIXEL] = 32;
             return bytes;
         },
         "impossible image or cell size."},
        {"negative bits of a size that would match",
         [] {
             auto bytes = makeFontFile(SheetHeader{});
             // Stored as the byte 248. The expected refusal is about the length and not the bits,
             // so the length is checked before the pixel format.
             bytes[BitmapFontFormat::OFFSET_BITS_PER_PIXEL] = static_cast<std::uint8_t>(-8);
             return bytes;
         },
         "unexpected size."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseError(c.make()), c.error) << c.what;
    }
}

TEST(BitmapFontFileTest, MangledHeadersAreReadWithinTheFile) {
    // Random header bytes and lengths: every outcome is a sound font or a refusal, never a read
    // outside the buffer (the sanitizer build watches).
    const auto sound = makeFontFile(SheetHeader{});
    // A fixed seed makes a failing round repeatable. The unsigned arithmetic below wraps by
    // definition, so the sequence is the same on each run.
    unsigned seed = 99;
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = sound;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Positions run from 2 to 21, so the first two bytes stay intact and the damage
            // reaches the fields behind them.
            const std::size_t at = 2 + (seed >> 8) % 20;
            bytes[at] = static_cast<std::uint8_t>(seed >> 24);
        }
        // When the shifted seed is divisible by 3 the file is cut to between 0 and size - 1 bytes;
        // otherwise it keeps its length.
        bytes.resize((seed >> 4) % 3 == 0 ? (seed >> 12) % bytes.size() : bytes.size());
        BitmapFont font;
        int width = 0;
        int height = 0;
        try {
            font.parseHeader(bytes, width, height);
            ++accepted;
            // Formats 1 and 4 equal their bytes per pixel, but format 2 stands for 3 bytes, as
            // with 24 bits.
            const std::int64_t bytesPerPixel = font.getFormat() == 2 ? 3 : font.getFormat();
            EXPECT_EQ(static_cast<std::int64_t>(bytes.size()),
                      BitmapFontFormat::HEADER_SIZE + bytesPerPixel * width * height);
            EXPECT_GE(font.getColumns(), 1);
        } catch (const std::runtime_error&) {
        }
    }
    // Without one accepted header the expectations in the loop would never have run and the test
    // would prove nothing.
    EXPECT_GT(accepted, 0);
}

TEST(BitmapFontFileTest, FieldsReadBeforeASizeFailureKeepTheirValues) {
    SheetHeader header;
    header.cellWidth = 2;
    header.baseChar = 32;
    auto bytes = makeFontFile(header);
    // One byte too many makes the length check fail after the cell width and base character have
    // been read.
    bytes.push_back(0);
    BitmapFont font;
    int width = 0;
    int height = 0;
    EXPECT_THROW(font.parseHeader(bytes, width, height), std::runtime_error);
    EXPECT_EQ(font.getCellWidth(), 2);
    EXPECT_EQ(font.getBaseChar(), 32);
    EXPECT_EQ(font.getColumns(), 0);  // not loaded: printing is refused
    EXPECT_EQ(font.getTextWidth("abc"), 0);
}

TEST(BitmapFontFileTest, MissingFilesAndFoldersAreNotRead) {
    kivtest::TempDir folder;
    std::vector<std::uint8_t> bytes;
    // A folder is tried as well as a missing name, and both must end in the same message.
    for (const std::string& path : {(folder / "missing.bff").string(), folder.path().string()}) {
        try {
            BitmapFont::readFile(path, bytes);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failed to open font file.");
        }
    }
    const auto sound = makeFontFile(SheetHeader{});
    // The string is built from iterators, so zero bytes inside the font data do not end it early.
    kivtest::writeFile(folder / "sound.bff", std::string(sound.begin(), sound.end()));
    BitmapFont::readFile((folder / "sound.bff").string(), bytes);
    EXPECT_EQ(bytes, sound);
}

TEST(BitmapFontFileTest, PixelFormatsByBitsPerPixel) {
    EXPECT_EQ(BitmapFont::formatOfBitsPerPixel(8), 1);
    EXPECT_EQ(BitmapFont::formatOfBitsPerPixel(24), 2);
    EXPECT_EQ(BitmapFont::formatOfBitsPerPixel(32), 4);
    EXPECT_THROW(BitmapFont::formatOfBitsPerPixel(16), std::runtime_error);
}

}  // namespace
