/*
 * Covers the path of a colour from configuration to the shared NamedColors: a file is loaded into
 * a property set, each entry is parsed as eight hexadecimal digits, and a bad or missing entry
 * falls back to a default. A captured log shows which inputs are reported. The file tests feed in
 * broken, deeply nested, oversized and non-regular files, which must give an empty set.
 * NamedColors is global, so the values from the latest initColors call stay in place for whatever
 * runs next.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"

#include "framework/logger/ILoggerService.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace {

struct HexCase {
    const char* text;
    Color expected;
};

void PrintTo(const HexCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseHexColorTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(ParseHexColorTest, ReadsRedGreenBlueAlphaPairs) {
    const HexCase& c = GetParam();
    const Color color = parseHexColor(c.text);
    EXPECT_FLOAT_EQ(color.r, c.expected.r) << c.text;
    EXPECT_FLOAT_EQ(color.g, c.expected.g) << c.text;
    EXPECT_FLOAT_EQ(color.b, c.expected.b) << c.text;
    EXPECT_FLOAT_EQ(color.a, c.expected.a) << c.text;
}

// Each pair is read up to its first character that is no hexadecimal digit: in "1z2zF-0g" the
// pairs give 1, 2, 15 and 0. A pair without a leading digit counts as 0, so "zzzzzzzz" is
// transparent black and not an error.
INSTANTIATE_TEST_SUITE_P(Texts, ParseHexColorTest,
                         ::testing::Values(HexCase{"ff000080", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
                                           HexCase{"00FF00FF", {0.0f, 1.0f, 0.0f, 1.0f}},
                                           HexCase{"AaBbCcDd", colorFromBytes(0xAA, 0xBB, 0xCC, 0xDD)},
                                           HexCase{"zzzzzzzz", {0.0f, 0.0f, 0.0f, 0.0f}},
                                           HexCase{"1z2zF-0g", colorFromBytes(1, 2, 15, 0)}));

TEST(ParseHexColorTest, WrongLengthThrows) {
    // Lengths 0, 6 and 9; only exactly eight characters are accepted, so a colour without alpha is
    // refused.
    for (const char* text : {"", "FFFFFF", "FFFFFFFFF"}) {
        try {
            parseHexColor(text);
            // Reached only when nothing was thrown. An exception of another type escapes the catch
            // and fails the test as well.
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected color format.");
        }
    }
}

TEST(ReadConfigColorTest, TakesTheConfiguredValueOrTheDefault) {
    kivtest::CapturingLogWriter log;
    const Color def = colorFromBytes(1, 2, 3, 4);
    zuz::ServiceProperties config;
    config["good"] = std::string("FF0000FF");
    config["short"] = std::string("FF0000");
    // Eight digits long, but stored as a number and not as text, so it is rejected like a
    // malformed colour.
    config["number"] = 12345678;
    Color out;
    readConfigColor(config, "good", out, def);
    EXPECT_EQ(out, NamedColors::red);
    readConfigColor(config, "missing", out, def);
    EXPECT_EQ(out, def);
    // A missing key is normal and takes the default silently; only a value that is present but
    // unusable is logged.
    EXPECT_TRUE(log.lines().empty());

    for (const char* key : {"short", "number"}) {
        log.clear();
        // The read of the missing key left the default in here, so without this reset the check
        // below would pass even if nothing were written.
        out = Color{};
        readConfigColor(config, key, out, def);
        EXPECT_EQ(out, def) << key;
        ASSERT_EQ(log.lines().size(), 1u) << key;
        EXPECT_EQ(log.lines()[0].level, zuz::LOG_WARN);
        EXPECT_EQ(log.lines()[0].module, zuz::moduleId("DRAW"));
        EXPECT_EQ(log.lines()[0].text, std::string("Color ") + key +
                                           " can not be parsed from config. Expecting 4 hexadecimal RGBA "
                                           "components like \"AABBCCFF\"\n");
    }
}

TEST(InitColorsTest, ReadsEveryNamedColourAndKeepsDefaultsOfMissingOnes) {
    zuz::ServiceProperties config;
    config["amber"] = std::string("10203040");
    // Too short to parse, so red has to keep its built-in value.
    config["red"] = std::string("bad");
    initColors(config);
    EXPECT_TRUE(colorsInitialized());
    EXPECT_EQ(NamedColors::amber, colorFromBytes(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(NamedColors::red, colorFromBytes(255, 0, 0, 255));
    // 178 / 255 is about 0.698039.
    EXPECT_FLOAT_EQ(NamedColors::gray.r, 0.698039f);

    // An empty set does not keep the earlier configuration: amber goes from 10203040 back to its
    // default.
    initColors(zuz::ServiceProperties{});  // read again: back to the defaults
    EXPECT_EQ(NamedColors::amber, colorFromBytes(255, 191, 0, 255));
}

TEST(ColorConfigFileTest, ShippedFileParsesWithoutWarnings) {
    kivtest::CapturingLogWriter log;
    const zuz::ServiceProperties config = loadColorConfig(kivtest::sourceDir() + "/Data/GUI/colors.cfg");
    EXPECT_GE(config.size(), 17u);
    // Reads every key found in the file, so any entry that is not a valid colour shows up as a log
    // line below.
    for (const auto& [key, value] : config) {
        Color out;
        readConfigColor(config, key, out, Color{});
    }
    EXPECT_TRUE(log.lines().empty()) << log.all();
    initColors(config);
    EXPECT_EQ(NamedColors::pink, colorFromBytes(255, 192, 219, 255));
}

TEST(ColorConfigFileTest, UnreadableFileGivesAnEmptySetAndALogLine) {
    kivtest::CapturingLogWriter log;
    kivtest::TempDir dir;
    kivtest::writeFile(dir / "broken.cfg", "{ \"red\": ");
    EXPECT_TRUE(loadColorConfig((dir / "broken.cfg").string()).empty());
    EXPECT_TRUE(loadColorConfig((dir / "missing.cfg").string()).empty());
    // One line for the broken file and one for the missing file.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("Problem reading colors config: "));
}

TEST(ColorConfigFileTest, AFileNestedTooDeepGivesAnEmptySetAndALogLine) {
    kivtest::TempDir dir;
    // Starts with a valid colour, so an empty result shows that entries read before the failure
    // are not kept.
    const std::string deepObject = R"({"pink": "FFC0DBFF", "x": )" + kivtest::nestedJsonObjects(20000) + "}";
    // Nesting this deep could exhaust the stack of a parser that recurses without a limit. The
    // array text is also never closed.
    for (const std::string& content : {std::string(1000000, '['), deepObject}) {
        // Created anew for each content, so that each load has to produce exactly one line.
        kivtest::CapturingLogWriter log;
        kivtest::writeFile(dir / "deep.cfg", content);
        EXPECT_TRUE(loadColorConfig((dir / "deep.cfg").string()).empty());
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_TRUE(log.contains("Problem reading colors config: " + (dir / "deep.cfg").string()));
    }
}

TEST(ColorConfigFileTest, FilesThatCannotBeReadWholeKeepTheDefaultsWithoutWaiting) {
    kivtest::TempDir dir;
    const std::string overLimit = (dir / "large.cfg").string();
    // One byte over the limit; the content is plain blanks, so the size is what the logged reason
    // names.
    kivtest::writeFile(overLimit, std::string(kMaxColorFileBytes + 1, ' '));
    const std::string fifo = (dir / "fifo.cfg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir / "folder.cfg").string();
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        const char* reason;
    };
    // A FIFO with no writer would block an ordinary open for good.
    for (const Case& c : {Case{overLimit, "larger than 1048576 bytes"}, Case{fifo, "no regular file"},
                          Case{folder, "no regular file"}}) {
        SCOPED_TRACE(c.path);
        kivtest::CapturingLogWriter log;
        EXPECT_TRUE(loadColorConfig(c.path).empty());
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_TRUE(log.contains("Problem reading colors config: " + c.path)) << log.all();
        EXPECT_TRUE(log.contains(c.reason)) << log.all();
    }
}

TEST(ColorConfigFileTest, AFileExactlyAtTheLimitIsRead) {
    kivtest::TempDir dir;
    std::string text = "{\"pink\": \"FFC0DBFF\"}";
    // Pads the object with trailing blanks, which JSON permits, up to exactly the limit. Together
    // with the file one byte larger above, this fixes the boundary: the limit itself is still
    // accepted.
    text.resize(kMaxColorFileBytes, ' ');
    kivtest::writeFile(dir / "full.cfg", text);
    EXPECT_EQ(loadColorConfig((dir / "full.cfg").string()).size(), 1u);
}

}  // namespace
