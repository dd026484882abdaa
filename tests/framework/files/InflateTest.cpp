/*
 * Checks the inflating of zlib data from one disk file to another, and the log line written for
 * each error code. The fixture gives each test a folder of its own with one source and one
 * destination path, plus a log writer that exists before the first call. A test writes the source,
 * calls the function, then compares three things: the result, what is on disk and what was logged.
 * The last test needs no files and passes codes straight to the reporting function.
 */
#include "framework/files/Inflate.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// The fixed seed yields the same text on each run. Eight equally likely letters carry 3 bits each,
// so the packed form stays near 37,500 bytes and half of it still holds plenty of real data.
std::string sampleText() {
    std::string text;
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        text += static_cast<char>('a' + random() % 8);
    }
    return text;
}

class InflateTest : public ::testing::Test {
protected:
    std::string src() const { return (dir / "product.z").string(); }
    std::string dst() const { return (dir / "product.wdp").string(); }
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(InflateTest, InflatesAndRemovesTheSourceOnlyWhenAsked) {
    const std::string plain = sampleText();
    kivtest::writeFile(src(), kivtest::zlibCompress(plain));
    EXPECT_TRUE(Zava::InflateFile(src(), dst(), false));
    EXPECT_EQ(kivtest::readFile(dst()), plain);
    EXPECT_TRUE(fs::exists(src()));
    // The first call kept the source, so it can be read again here; the destination already exists
    // by now and must not stop the second call.
    EXPECT_TRUE(Zava::InflateFile(src(), dst(), true));
    EXPECT_EQ(kivtest::readFile(dst()), plain);
    EXPECT_FALSE(fs::exists(src()));
    EXPECT_EQ(log.all(), "");
}

TEST_F(InflateTest, TruncatedStreamFailsKeepsTheSourceAndLeavesNoOutput) {
    const std::string packed = kivtest::zlibCompress(sampleText());
    kivtest::writeFile(src(), packed.substr(0, packed.size() / 2));
    EXPECT_FALSE(Zava::InflateFile(src(), dst(), true));
    EXPECT_TRUE(fs::exists(src()));
    EXPECT_FALSE(fs::exists(dst()));
    EXPECT_TRUE(log.contains("Wx zioerr: invalid or incomplete deflate data: " + src()));
    // One entry is left, the source, so no partial output remains under another name either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(InflateTest, GzipDataIsInvalid) {
    // The explicit length of 10 is needed because the header contains NUL bytes, which would end a
    // plain C string.
    kivtest::writeFile(src(), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "garbage");
    kivtest::writeFile(dst(), "older content");
    EXPECT_FALSE(Zava::InflateFile(src(), dst(), false));
    EXPECT_TRUE(log.contains("Wx zioerr: invalid or incomplete deflate data: "));
    // A failed inflation does not touch what was there before.
    EXPECT_EQ(kivtest::readFile(dst()), "older content");
}

TEST_F(InflateTest, OutputAboveTheLimitFails) {
    kivtest::writeFile(src(), kivtest::zlibCompress(std::string(100000, '0')));
    EXPECT_FALSE(Zava::InflateFile(src(), dst(), true, 50000));
    EXPECT_TRUE(fs::exists(src()));
    EXPECT_FALSE(fs::exists(dst()));
    // The limit counts inflated bytes and is inclusive: 100000 bytes pass at 100000 and failed at
    // 50000 above.
    EXPECT_TRUE(Zava::InflateFile(src(), dst(), false, 100000));
}

TEST_F(InflateTest, MissingFilesAndFolders) {
    EXPECT_FALSE(Zava::InflateFile("", dst(), false));
    EXPECT_FALSE(Zava::InflateFile(src(), dst(), false));
    // Checked before the next call, which does log: an empty or missing source fails silently.
    EXPECT_EQ(log.all(), "");
    kivtest::writeFile(src(), kivtest::zlibCompress("x"));
    EXPECT_FALSE(Zava::InflateFile(src(), (dir / "missing/out").string(), true));
    // Code 2 is ENOENT, and the path reported is the destination, not the source.
    EXPECT_TRUE(log.contains("Wx zioerr: Unknown lzip or io error no.: 2, " + (dir / "missing/out").string()));
    EXPECT_TRUE(fs::exists(src()));
}

TEST(ReportZlibErrorTest, LinesPerCode) {
    const std::pair<int, const char*> cases[] = {
        {-6, "Wx zioerr: zlib version mismatch: p\n"},
        {-4, "Wx zioerr: out of memory: p\n"},
        {-3, "Wx zioerr: invalid or incomplete deflate data: p\n"},
        {-2, "Wx zioerr: invalid compression level: p\n"},
        {-1, "Wx zioerr: error reading stdin: p\n"},
        {0, ""},
        {1, ""},
        {13, "Wx zioerr: Unknown lzip or io error no.: 13, p\n"},
        {-5, "Wx zioerr: Unknown lzip or io error no.: -5, p\n"},
    };
    for (const auto& [code, line] : cases) {
        // A new writer for each case keeps earlier lines out of the exact comparison.
        kivtest::CapturingLogWriter log;
        Zava::ReportZlibError("p", code);
        EXPECT_EQ(log.all(), line) << code;
    }
}

}  // namespace
