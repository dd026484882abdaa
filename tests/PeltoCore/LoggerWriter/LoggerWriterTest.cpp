/*
 * Checks how a log writer turns its settings into line text and into a decision on which lines to
 * take. A small concrete writer exposes the formatted line as a string and replaces the process
 * clock, so results can be compared exactly. The settings go in through the constructor: the
 * format is split into tokens and literals, and the verbosity set becomes a table from module id
 * to highest accepted level. The static helpers that translate level names, module ids and tags
 * are tested on their own.
 */
#include "PeltoCore/PeltoSer/LoggerWriter/LoggerWriter.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Regex.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace zuz {
namespace {

/// Formats into a text with a fixed process clock.
class TestWriter final : public LoggerWriter {
public:
    // With no settings the writer keeps its default format and an empty module table.
    explicit TestWriter(const ServiceProperties& props = {}) { setProps(props); }
    void write(int, ModuleId, const std::string&, const std::string&) override {}

    std::string line(int level, ModuleId module, const std::string& text, const std::string& name = "DAVI") const {
        std::ostringstream os;
        formatLine(os, level, module, text, name);
        return os.str();
    }

    // Tests change this between lines to choose the %CLK value.
    std::chrono::steady_clock::duration clock = std::chrono::milliseconds(1234);

protected:
    std::chrono::steady_clock::duration sinceProcessStart() const override { return clock; }
};

ServiceProperties withFormat(const std::string& format) {
    return ServiceProperties{{"Format", Any(format)}};
}

struct FormatCase {
    std::string format;
    int level;
    std::string expected;
};

TEST(LoggerWriterTest, FormatTokensAndLiterals) {
    const ModuleId core = moduleId("CORE");
    const std::vector<FormatCase> cases = {
        {"[%LVL] %MSG", LOG_WARN, "[WARN] text\n"},
        {"[%LVL] %MSG", 0, "[EMERGENCY] text\n"},
        {"[%LVL] %MSG", 10, "[VER3] text\n"},
        {"[%LVL] %MSG", 11, "[???] text\n"},
        {"[%LVL] %MSG", -1, "[???] text\n"},
        {"%lvl %Msg", LOG_DEBG, "DEBG text\n"},
        {"a\\b", LOG_INFO, "ab"},
        {"\\%MSG", LOG_INFO, "text\n"},
        {"%XYZ|%MSG", LOG_INFO, "XYZ|text\n"},
        {"%MID %CHA", LOG_INFO, "CORE 1163022147"},
        {"%CLK", LOG_INFO, "1234.00 ms"},
        {"%MNM/%ANM/%PID", LOG_INFO, "DAVI//0"},
        {"%MSG tail", LOG_INFO, "text\n tail"},
        {"%MSG%MS", LOG_INFO, "text\nMS"},
        {"", LOG_INFO, ""},
    };
    for (const auto& c : cases) {
        // A new writer per case, so no format carries over to the next.
        const TestWriter writer(withFormat(c.format));
        EXPECT_EQ(writer.line(c.level, core, "text\n"), c.expected) << c.format;
    }
}

// The date and time are matched by shape, since they come from the real clock; the process clock
// is fixed at 1234 ms.
TEST(LoggerWriterTest, DefaultFormat) {
    const TestWriter writer;
    const std::string line = writer.line(LOG_WARN, MODULE_MAIN, "hello\n");
    const kivtest::Regex pattern(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \[MAIN:WARN\] 1234\.00 ms "DAVI" hello\n)");
    EXPECT_TRUE(pattern.matches(line)) << line;
}

// 5 microseconds are 0.005 ms and print as 0.01. The 7 comes from %CHA and the 1.5 from the stream
// afterwards; a precision of two left behind on the stream would turn that into 1.50.
TEST(LoggerWriterTest, ClockKeepsTwoDecimalsWithoutChangingTheStream) {
    TestWriter writer(withFormat("%CLK|%CHA"));
    writer.clock = std::chrono::microseconds(5);
    std::ostringstream os;
    writer.formatLine(os, LOG_INFO, 7, "", "");
    os << 1.5;
    EXPECT_EQ(os.str(), "0.01 ms|71.5");
}

// The milliseconds as a double printed with two decimals: the text the clock field always had.
std::string clockAsDouble(std::int64_t nanoseconds) {
    const std::chrono::duration<double, std::milli> ms = std::chrono::nanoseconds(nanoseconds);
    // The largest count used here gives ten digits before the point, so 64 characters are ample
    // and the error code need not be looked at.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, ms.count(), std::chars_format::fixed, 2);
    return std::string(buffer, end) + " ms";
}

TEST(LoggerWriterTest, ClockTextIsTheMillisecondsPrintedAsADouble) {
    TestWriter writer(withFormat("%CLK"));
    std::vector<std::int64_t> counts = {-1'000'000, -5'000, 15'000, 25'000, 994'999, 995'000, 9'995'000};
    // Around every halfway point of the first 50 ms, and around the hours, days and months a
    // program may run.
    for (std::int64_t halfway = 5'000; halfway < 50'000'000; halfway += 10'000) {
        for (std::int64_t delta : {-1, 0, 1}) {
            counts.push_back(halfway + delta);
        }
    }
    // The last base lies just below 2^53, beyond which a double can no longer hold each nanosecond
    // count. Steps of 1,250 also hit the halfway points at 5,000 and 15,000 from each base.
    for (const std::int64_t base : {3'600'000'000'000LL, 86'400'000'000'000LL, 7'999'999'999'990'000LL,
                                    8'000'000'000'000'000LL, 9'007'199'254'740'000LL}) {
        for (std::int64_t delta = -20'000; delta <= 20'000; delta += 1'250) {
            for (std::int64_t nudge : {-1, 0, 1}) {
                counts.push_back(base + delta + nudge);
            }
        }
    }
    for (const std::int64_t count : counts) {
        writer.clock = std::chrono::nanoseconds(count);
        // Stops at the first mismatch, as there are thousands of counts.
        ASSERT_EQ(writer.line(LOG_INFO, MODULE_MAIN, ""), clockAsDouble(count)) << count;
    }
}

// A line here has 2 * length + 10 characters, from 410 up to 1,210. The short pieces between the
// long ones would show up in the wrong place if a long piece overtook text gathered earlier.
TEST(LoggerWriterTest, PiecesLongerThanALineKeepTheirOrder) {
    const TestWriter writer(withFormat("[%LVL] %MSG|%MNM|%CHA"));
    for (const std::size_t length : {std::size_t{200}, std::size_t{250}, std::size_t{256}, std::size_t{600}}) {
        const std::string text(length, 'm');
        const std::string name(length, 'n');
        EXPECT_EQ(writer.line(LOG_WARN, 7, text, name), "[WARN] " + text + "|" + name + "|7") << length;
    }
}

TEST(LoggerWriterTest, TimeTokensHaveTheirShapes) {
    const TestWriter writer(withFormat("%STI|%DTI"));
    const std::string line = writer.line(LOG_INFO, MODULE_MAIN, "");
    EXPECT_TRUE(kivtest::Regex(R"(\d\d:\d\d:\d\d\|\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)").matches(line)) << line;
}

// An id packs its characters with the first in the lowest byte. Two characters followed by zero
// bytes print as "AB", moduleId pads short names with a blank, and id 0 prints as "MAIN" instead
// of nothing.
TEST(LoggerWriterTest, ModuleTagsStopAtAZeroByte) {
    std::ostringstream os;
    LoggerWriter::writeModuleTag(os, 'A' | ('B' << 8));
    os << "|";
    LoggerWriter::writeModuleTag(os, moduleId("MAP"));
    os << "|";
    LoggerWriter::writeModuleTag(os, 0);
    EXPECT_EQ(os.str(), "AB|MAP |MAIN");
}

// Lower numbers are more severe, and a module takes levels up to and including its own. A module
// without an entry refuses even level 0. Keys may be names or numbers, and "MAP" gives the same id
// as "MAP " with its blank.
TEST(LoggerWriterTest, VerbosityFiltersByModuleAndLevel) {
    const TestWriter writer(ServiceProperties{
        {"VerbosityLevels", Any(ServiceProperties{{"CORE", Any("DEBG")}, {"MAP", Any("warn")}, {"12", Any("ERROR")}})}});
    EXPECT_TRUE(writer.isEnabled(LOG_DEBG, moduleId("CORE")));
    EXPECT_TRUE(writer.isEnabled(0, moduleId("CORE")));
    EXPECT_FALSE(writer.isEnabled(LOG_VER1, moduleId("CORE")));
    EXPECT_FALSE(writer.isEnabled(0, MODULE_MAIN));
    EXPECT_TRUE(writer.isEnabled(LOG_WARN, moduleId("MAP ")));
    EXPECT_FALSE(writer.isEnabled(LOG_NOTI, moduleId("MAP ")));
    EXPECT_TRUE(writer.isEnabled(LOG_ERROR, 12));
    EXPECT_EQ(writer.verbosityLevels().size(), 3u);
}

// An entry lacking either its module or its level is left out without disturbing the valid one
// beside it.
TEST(LoggerWriterTest, NewWriterTakesNothingAndEmptyEntriesAreSkipped) {
    const TestWriter bare;
    EXPECT_FALSE(bare.isEnabled(0, MODULE_MAIN));
    const TestWriter skipping(ServiceProperties{
        {"VerbosityLevels", Any(ServiceProperties{{"", Any("DEBG")}, {"CORE", Any("")}, {"MAIN", Any("INFO")}})}});
    EXPECT_EQ(skipping.verbosityLevels(), (LoggerWriter::ModuleTable{{MODULE_MAIN, LOG_INFO}}));
}

TEST(LoggerWriterTest, SetModuleLevelReplacesTheEntry) {
    TestWriter writer(ServiceProperties{{"VerbosityLevels", Any(ServiceProperties{{"CORE", Any("DEBG")}})}});
    writer.setModuleLevel(moduleId("CORE"), LOG_ERROR);
    EXPECT_FALSE(writer.isEnabled(LOG_WARN, moduleId("CORE")));
    EXPECT_TRUE(writer.isEnabled(LOG_ERROR, moduleId("CORE")));
}

// Names match without regard to case but must be exact: "DEBUG" is not "DEBG" and falls back to
// LOG_INFO, as does an empty name.
TEST(LoggerWriterTest, LevelNames) {
    EXPECT_EQ(LoggerWriter::levelFromName("debg"), LOG_DEBG);
    EXPECT_EQ(LoggerWriter::levelFromName("EMERGENCY"), 0);
    EXPECT_EQ(LoggerWriter::levelFromName("Ver3"), LOG_VER3);
    EXPECT_EQ(LoggerWriter::levelFromName("DEBUG"), LOG_INFO);
    EXPECT_EQ(LoggerWriter::levelFromName(""), LOG_INFO);
}

struct ModuleCase {
    std::string text;
    ModuleId id;
};

// A leading number wins, with or without a sign, and what follows it is ignored. A number too
// large for an id is treated as a name, so its first four characters count. Names are case
// sensitive, are padded with blanks and are cut after four characters.
TEST(LoggerWriterTest, ModuleIdsFromText) {
    const std::vector<ModuleCase> cases = {
        {"12", 12},
        {"-3", -3},
        {"+7", 7},
        {"12AB", 12},
        {"MAIN", MODULE_MAIN},
        {"main", moduleId("main")},
        {"MAP", moduleId("MAP ")},
        {"CORE", 1163022147},
        {"COREX", moduleId("CORE")},
        {"99999999999", moduleId("9999")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoggerWriter::moduleIdFromText(c.text), c.id) << c.text;
    }
}

// A wrong type in the verbosity set is printed, not thrown, and the format given beside it still
// applies.
TEST(LoggerWriterTest, MistypedVerbosityIsReportedAndKeepsTheFormat) {
    testing::internal::CaptureStdout();
    const TestWriter notASet(ServiceProperties{{"Format", Any("<%MSG>")}, {"VerbosityLevels", Any(5)}});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\" ln:"), std::string::npos) << out;
    EXPECT_NE(out.find(" zuz::LoggerWriter::setProps(): Failed to convert between const Any types\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(notASet.line(LOG_INFO, MODULE_MAIN, "x"), "<x>");

    testing::internal::CaptureStdout();
    const TestWriter badLevel(ServiceProperties{
        {"VerbosityLevels", Any(ServiceProperties{{"CORE", Any(7)}})}});
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    // The entry with the wrong type leaves its module without a level, so even the most severe
    // line is refused.
    EXPECT_FALSE(badLevel.isEnabled(0, moduleId("CORE")));
}

// Unlike the verbosity set, a format of the wrong type lets the exception out of the constructor.
TEST(LoggerWriterTest, MistypedFormatRaises) {
    kivtest::CapturingLogWriter log;
    EXPECT_THROW(TestWriter(ServiceProperties{{"Format", Any(1)}}), BaseException);
}

}  // namespace
}  // namespace zuz
