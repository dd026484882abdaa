/*
 * Exercises a log writer that caches formatted messages until a receiver takes them as single
 * lines. Each test configures a writer through modified(), feeds it directly with write() or
 * through the shared logger, and drains it with takeMessages(). The cache is bounded: passing the
 * clearing threshold drops a step of the oldest entries and appends a notice. Tests that go
 * through the logger take the writer out again before it leaves scope.
 */
#include "framework/console/LoggerGraphicsWriter.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/logger/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zuz::Any;
using zuz::ServiceProperties;

const zuz::ModuleId CORE = zuz::moduleId("CORE");

// With the bare message as the format, the lines taken equal the texts written and can be compared
// directly. CORE is opened down to debug level, so the info messages of the tests get through.
ServiceProperties messageOnly(ServiceProperties extra = {}) {
    extra.emplace("Format", Any("%MSG"));
    extra.emplace("VerbosityLevels", Any(ServiceProperties{{"CORE", Any("DEBG")}}));
    return extra;
}

// Draining empties the cache, so cachedEntryCount() has to be read before this call when a test
// wants the number of entries.
std::vector<std::string> taken(Gui::LoggerGraphicsWriter& writer) {
    std::vector<std::string> lines;
    writer.takeMessages([&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

// Both ends are included. The line end closes each entry, so one entry gives one line when taken.
void writeNumbered(Gui::LoggerGraphicsWriter& writer, int first, int last) {
    for (int i = first; i <= last; ++i) {
        writer.write(zuz::LOG_INFO, CORE, "line " + std::to_string(i) + "\n", "T");
    }
}

TEST(LoggerGraphicsWriterTest, ConfigurationDefaultsAndOverrides) {
    Gui::LoggerGraphicsWriter writer;
    EXPECT_EQ(writer.clearingThreshold(), 0);
    EXPECT_EQ(writer.clearingStep(), 0);

    // A null configuration leaves the values alone: the threshold stays 0 and does not become the
    // default 1000.
    writer.modified(nullptr);
    EXPECT_EQ(writer.clearingThreshold(), 0);

    writer.modified(messageOnly());
    EXPECT_EQ(writer.clearingThreshold(), 1000);
    EXPECT_EQ(writer.clearingStep(), 100);
    EXPECT_TRUE(writer.isEnabled(zuz::LOG_DEBG, CORE));

    writer.modified(messageOnly({{"clearingThreshold", Any(5)}, {"clearingStep", Any(2)}}));
    EXPECT_EQ(writer.clearingThreshold(), 5);
    EXPECT_EQ(writer.clearingStep(), 2);

    EXPECT_THROW(writer.modified(messageOnly({{"clearingStep", Any("ten")}})), zuz::BaseException);
}

TEST(LoggerGraphicsWriterTest, DefaultCacheDropsTheOldestHundredAndAddsTheNotice) {
    Gui::LoggerGraphicsWriter writer;
    writer.modified(messageOnly());
    writeNumbered(writer, 1, 1000);
    EXPECT_EQ(writer.cachedEntryCount(), 1000u);

    writeNumbered(writer, 1001, 1001);
    // The 1001st entry passes the threshold of 1000: 1001 - 100 dropped + 1 notice = 902.
    EXPECT_EQ(writer.cachedEntryCount(), 902u);

    const std::vector<std::string> lines = taken(writer);
    ASSERT_EQ(lines.size(), 902u);
    EXPECT_EQ(lines.front(), "line 101");
    EXPECT_EQ(lines[900], "line 1001");
    EXPECT_EQ(lines.back(), "LoggerGraphicsWriter message cache too big - shortening.");
}

TEST(LoggerGraphicsWriterTest, StepLargerThanTheCacheEmptiesItBeforeTheNotice) {
    Gui::LoggerGraphicsWriter writer;
    writer.modified(messageOnly({{"clearingThreshold", Any(2)}, {"clearingStep", Any(50)}}));
    writeNumbered(writer, 1, 3);
    // The third entry passes the threshold of 2, and a step of 50 covers more than the three
    // entries held. Even the entry just written goes, and the notice stands alone.
    EXPECT_EQ(taken(writer), std::vector<std::string>{Gui::LoggerGraphicsWriter::SHORTENING_NOTICE});
}

TEST(LoggerGraphicsWriterTest, TakingSplitsEntriesAtLineEnds) {
    Gui::LoggerGraphicsWriter writer;
    writer.modified(messageOnly());
    writer.write(zuz::LOG_INFO, CORE, "first\nsecond\n", "T");
    writer.write(zuz::LOG_INFO, CORE, "above\n\nbelow\n", "T");
    writer.write(zuz::LOG_INFO, CORE, "no line end", "T");
    writer.write(zuz::LOG_INFO, CORE, "windows\r\nstyle\r\n", "T");
    writer.write(zuz::LOG_INFO, CORE, "\n", "T");

    // A line end closes a line and opens no further one: "above\n\nbelow\n" gives three lines and
    // "\n" a single empty one. "\r\n" counts as one line end, and text without a line end still
    // gives its line.
    EXPECT_EQ(taken(writer), (std::vector<std::string>{"first", "second", "above", "", "below", "no line end",
                                                       "windows", "style", ""}));
    EXPECT_EQ(writer.cachedEntryCount(), 0u);
    EXPECT_TRUE(taken(writer).empty());
}

TEST(LoggerGraphicsWriterTest, LinesArriveFormattedThroughTheLogger) {
    Gui::LoggerGraphicsWriter writer;
    writer.modified(ServiceProperties{{"Format", Any("[%MID:%LVL] %MSG")},
                                      {"VerbosityLevels", Any(ServiceProperties{{"CORE", Any("WARN")}})}});
    zuz::Logger& logger = zuz::Logger::getInstance();
    logger.addWriter(&writer);
    ZUZ_LOG(zuz::LOG_WARN, CORE, "taken");
    ZUZ_LOG(zuz::LOG_INFO, CORE, "too verbose");
    // A module that the verbosity list does not name is dropped even at error level.
    ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("MAP "), "module not listed");
    // The logger was given the address of a local, so it must let go of it before the test
    // returns.
    logger.removeWriter(&writer);

    EXPECT_EQ(taken(writer), std::vector<std::string>{"[CORE:WARN] taken"});
}

TEST(LoggerGraphicsWriterTest, ReceiverMayLogWhileTakingLines) {
    Gui::LoggerGraphicsWriter writer;
    writer.modified(messageOnly());
    zuz::Logger& logger = zuz::Logger::getInstance();
    logger.addWriter(&writer);
    ZUZ_LOG(zuz::LOG_INFO, CORE, "before");
    std::vector<std::string> lines;
    // The receiver logs into the writer being drained. That must not block, and the new line has
    // to wait for the next take; delivered in the same one, each line shown would produce another
    // without end.
    writer.takeMessages([&lines](const std::string& line) {
        lines.push_back(line);
        ZUZ_LOG(zuz::LOG_INFO, CORE, "shown " << line);
    });
    logger.removeWriter(&writer);

    EXPECT_EQ(lines, std::vector<std::string>{"before"});
    EXPECT_EQ(taken(writer), std::vector<std::string>{"shown before"});
}

}  // namespace
