/*
 * Runs a log file writer against real files in a temporary user data folder and compares their
 * exact content. Lines go to file 0, the startup log, until its size limit is passed or a call
 * ends it, and then to files 1 and 2. The switch is made by the next accepted line, not by the
 * line that passed the limit. Configuring moves the last run's files to prev names and opens
 * nothing, so a test can still put an obstacle in place before the first line. Folders or devices
 * that fail cost lines but raise no exception.
 */
#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"

#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Regex.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

namespace zuz {
namespace {

namespace fs = std::filesystem;

// These 23 bytes count toward the startup log's size limit.
const std::string START_HEADING = "Application start log\n\n";

class RotatingWriterTest : public ::testing::Test {
protected:
    // The folder has to exist before a test can plant files of an earlier run in it.
    RotatingWriterTest() { fs::create_directories(logDir()); }

    fs::path logDir() const { return fs::path(folders.folder(IPlatformHelpers::FOLDER_USER_DATA)) / "logs"; }
    std::string file(const std::string& suffix) const { return (logDir() / ("app-" + suffix + ".log")).string(); }
    std::string content(const std::string& suffix) const { return kivtest::readFile(file(suffix)); }
    bool exists(const std::string& suffix) const { return fs::exists(file(suffix)); }

    // With %MSG as the whole format, a file holds just headings, notices and the given texts, so
    // full contents can be compared. MAIN is the one module listed, which means lines of other
    // modules are refused.
    static ServiceProperties props() {
        return ServiceProperties{{"Format", Any("%MSG")},
                                 {"VerbosityLevels", Any(ServiceProperties{{"MAIN", Any("VER3")}})},
                                 {"path", Any("logs/")},
                                 {"file", Any("app")},
                                 {"ext", Any("log")}};
    }
    void configure() { writer.modified(props()); }
    void log(const std::string& text) { writer.write(LOG_INFO, MODULE_MAIN, text, "DAVI"); }

    // Declared before the writer, so the folders are in place when the writer is built and outlive
    // it.
    kivtest::TempPlatformFolders folders;
    LoggerRotatingFileWriter writer;
};

TEST_F(RotatingWriterTest, ConfigurationShiftsThePreviousRunsLogs) {
    kivtest::writeFile(file("0"), "zero");
    kivtest::writeFile(file("1"), "one");
    kivtest::writeFile(file("prev.0"), "older");
    kivtest::writeFile(file("prev.2"), "older two");
    configure();
    EXPECT_EQ(content("prev.0"), "zero");
    EXPECT_EQ(content("prev.1"), "one");
    EXPECT_FALSE(exists("prev.2"));
    // Configuring opens no file; the startup log appears with the first line.
    EXPECT_FALSE(exists("0"));
    EXPECT_FALSE(exists("1"));
    // The relative path setting is appended to the user data folder as plain text.
    EXPECT_EQ(writer.logFolder(), folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + "logs/");

    log("first\n");
    EXPECT_EQ(content("0"), START_HEADING + "first\n");
}

TEST_F(RotatingWriterTest, StartupLogPassesToTheFirstRotatingFile) {
    configure();
    writer.setSizeLimits(100, 1000);
    const std::string line(29, 'a');
    for (int i = 0; i < 4; ++i) {
        log(line + "\n");  // 23 + 3 * 30 = 113 bytes pass the limit with the third line
    }
    // The line that passes the limit is still kept whole here, followed by the closing notice; the
    // fourth line opens file 1.
    EXPECT_EQ(content("0"), START_HEADING + line + "\n" + line + "\n" + line + "\n" +
                                "\nEnd of application start log reached. Logging continues in rotating files " +
                                file("1") + " and " + file("2") + ".\n");
    EXPECT_EQ(content("1"), "Rotating log #1\n\n" + line + "\n");
    EXPECT_FALSE(exists("2"));
}

// The limit is not reached here, so the call alone causes the switch, and it takes effect when "b"
// arrives.
TEST_F(RotatingWriterTest, EndingTheStartupLogSwitchesWithTheNextLine) {
    configure();
    log("a\n");
    writer.endStartupLog();
    log("b\n");
    EXPECT_EQ(content("0").rfind(START_HEADING + "a\n\nEnd of application start log reached.", 0), 0u);
    EXPECT_EQ(content("1"), "Rotating log #1\n\nb\n");
}

// Period 1 fills file 1 and period 2 fills file 2. For period 3 the full file 2 takes the place of
// file 1 and a fresh file 2 is started, so file 2 holds the newest lines from then on and file 1
// the ones before.
TEST_F(RotatingWriterTest, RotatingFilesTakeTurns) {
    configure();
    // A startup limit of 0 is passed by the first line, so "period 1a" already goes to a rotating
    // file.
    writer.setSizeLimits(0, 30);
    log("start\n");
    // Each rotating file takes two lines: 17 heading bytes + 10 = 27, + 10 = 37 > 30.
    for (int period = 1; period <= 3; ++period) {
        log("period " + std::to_string(period) + "a\n");
        log("period " + std::to_string(period) + "b\n");
    }
    // This text was written as file 2, which is why its notice names file 2 as the continuation
    // although it is now read from file 1.
    EXPECT_EQ(content("1"), "Rotating log #2\n\nperiod 2a\nperiod 2b\n\nMaximal log file size reached. "
                            "Logging continues in file " + file("2") + "\n");
    // At 37 bytes the file is over its limit of 30 but has no closing notice yet; that comes with
    // the next line.
    EXPECT_EQ(content("2"), "Rotating log #3\n\nperiod 3a\nperiod 3b\n");
    log("period 4a\n");
    EXPECT_EQ(content("1").rfind("Rotating log #3\n\nperiod 3a\n", 0), 0u);
    EXPECT_EQ(content("2"), "Rotating log #4\n\nperiod 4a\n");
}

// A line is gathered on the stack up to a size and goes through the writer's own buffer past it;
// both must give the whole line once, in order, whatever the sizes of its pieces.
TEST_F(RotatingWriterTest, LinesOfEverySizeArriveWholeAndInOrder) {
    // The prefix "[INFO] DAVI: " puts several short pieces in front of the text, so the order of
    // pieces is checked too.
    writer.modified(ServiceProperties{{"Format", Any("[%LVL] %MNM: %MSG")},
                                      {"VerbosityLevels", Any(ServiceProperties{{"MAIN", Any("VER3")}})},
                                      {"path", Any("logs/")},
                                      {"file", Any("app")},
                                      {"ext", Any("log")}});
    // About 9 KB are written in total, far below 1 MiB, so everything stays in file 0.
    writer.setSizeLimits(1 << 20, 1 << 20);
    std::string expected = START_HEADING;
    // The final 3 checks that a short line is still right after the 5000 character one. The letter
    // changes with the length, so mixed up lines would show.
    for (const std::size_t length : {0, 1, 499, 500, 501, 511, 512, 513, 1024, 5000, 3}) {
        const std::string text = std::string(length, static_cast<char>('a' + length % 26)) + "\n";
        log(text);
        expected += "[INFO] DAVI: " + text;
    }
    EXPECT_EQ(content("0"), expected);
}

TEST_F(RotatingWriterTest, FullPathIsTheFolderItselfEvenWhenConfiguredTwice) {
    const kivtest::TempDir elsewhere;
    auto settings = props();
    settings["path"] = elsewhere.str();
    settings["full_path"] = true;
    writer.modified(settings);
    // The second call must not put another folder in front of the path or append to it.
    writer.modified(settings);
    EXPECT_EQ(writer.logFolder(), elsewhere.str());
    log("x\n");
    EXPECT_EQ(kivtest::readFile(elsewhere / "app-0.log"), START_HEADING + "x\n");
    EXPECT_FALSE(exists("0"));
}

TEST_F(RotatingWriterTest, LinesItDoesNotTakeLeaveTheFilesAlone) {
    configure();
    // With both limits at 0, any accepted line makes the following one switch files. A refused
    // line must therefore neither create file 0 nor trigger the change to file 1.
    writer.setSizeLimits(0, 0);
    writer.write(LOG_INFO, moduleId("NONE"), "x\n", "DAVI");
    EXPECT_FALSE(exists("0"));
    log("a\n");
    writer.write(LOG_INFO, moduleId("NONE"), "x\n", "DAVI");
    EXPECT_FALSE(exists("1"));
}

// Each line tries the open again, so logging recovers without a new configuration. The heading is
// still written, because file 0 had never been opened before.
TEST_F(RotatingWriterTest, AFolderThatCannotBeOpenedLosesLinesUntilItCan) {
    // A regular file where the folder should be stops every open, also for root.
    const fs::path blocked = folders.root() / "blocked";
    kivtest::writeFile(blocked, "not a folder");
    auto settings = props();
    settings["path"] = blocked.string() + "/";
    settings["full_path"] = true;
    writer.modified(settings);
    EXPECT_NO_THROW(log("lost 1\n"));
    EXPECT_NO_THROW(log("lost 2\n"));
    fs::remove(blocked);
    fs::create_directory(blocked);
    log("kept\n");
    EXPECT_EQ(kivtest::readFile(blocked / "app-0.log"), START_HEADING + "kept\n");
}

// The switch to file 1 is made by the line that is lost. The next line opens file 1 again, but as
// a retry it adds no "Rotating log #1" heading, unlike a startup log whose first open failed.
TEST_F(RotatingWriterTest, AFailedRotatingOpenRetriesWithoutHeading) {
    configure();
    writer.setSizeLimits(0, 1000);
    log("a\n");
    // A file in place of the folder makes the switch to the rotating file fail.
    fs::remove_all(logDir());
    kivtest::writeFile(logDir(), "blocks the folder");
    EXPECT_NO_THROW(log("lost\n"));
    fs::remove(logDir());
    fs::create_directory(logDir());
    log("b\n");
    EXPECT_EQ(content("1"), "b\n");
}

// On /dev/full the open succeeds and the write fails for lack of space, which is a different path
// from a failed open.
TEST_F(RotatingWriterTest, AFailedWriteResumesAppendingToTheSameFile) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    configure();
    // Linked after configuring, since configuring would move an existing file 0 to its prev name.
    fs::create_symlink("/dev/full", file("0"));
    EXPECT_NO_THROW(log("lost 1\n"));
    EXPECT_NO_THROW(log("lost 2\n"));
    fs::remove(file("0"));
    kivtest::writeFile(file("0"), "already there\n");
    log("resumed\n");
    log("more\n");
    // The old text survives and no heading appears: after a failed write the path is opened anew
    // for appending.
    EXPECT_EQ(content("0"), "already there\nresumed\nmore\n");
}

TEST_F(RotatingWriterTest, PatternsMatchThisAndThePreviousRun) {
    configure();
    const kivtest::Regex current(writer.currentLogFilesPattern());
    const kivtest::Regex previous(writer.previousLogFilesPattern());
    EXPECT_EQ(writer.currentLogFilesPattern(), "\\bapp-\\d{1}.log");
    EXPECT_EQ(writer.previousLogFilesPattern(), "\\bapp-prev.\\d{1}.log");
    EXPECT_TRUE(current.foundIn("app-0.log"));
    // After "app-" the pattern wants a digit, and "prev" starts with a letter.
    EXPECT_FALSE(current.foundIn("app-prev.0.log"));
    EXPECT_TRUE(previous.foundIn("app-prev.2.log"));
    EXPECT_FALSE(previous.foundIn("app-2.log"));
}

// A wrong type for the file name is reported on standard output and ends the configuration before
// old logs are moved. A wrong type for the format raises an exception instead.
TEST_F(RotatingWriterTest, MistypedPropertiesStopTheConfiguration) {
    kivtest::writeFile(file("0"), "zero");
    writer.modified(nullptr);
    auto settings = props();
    settings["file"] = 5;
    testing::internal::CaptureStdout();
    writer.modified(settings);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\" ln:"), std::string::npos) << out;
    EXPECT_NE(out.find(" zuz::LoggerRotatingFileWriter::modified(): Failed to convert between const Any types\n"),
              std::string::npos)
        << out;
    // Neither the null call nor the failed one has moved the old log.
    EXPECT_TRUE(exists("0"));
    EXPECT_EQ(writer.logFolder(), folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + "logs/");

    // Hides the fixture's log() for the rest of this test.
    kivtest::CapturingLogWriter log;
    settings = props();
    settings["Format"] = 1;
    EXPECT_THROW(writer.modified(settings), BaseException);
}

TEST_F(RotatingWriterTest, ConcurrentLinesThroughTheLoggerAllArrive) {
    configure();
    // At 16 to 18 bytes a line, the startup log is full after about a dozen lines, so the switch
    // happens while four threads compete. The large second limit keeps the rest in file 1.
    writer.setSizeLimits(200, 1 << 20);
    Logger logger("DAVI");
    logger.addWriter(&writer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i) {
                logger.log(LOG_INFO, MODULE_MAIN, "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    logger.removeWriter(&writer);
    // Headings and notices do not contain " line ", so the count is 4 * 200 log lines.
    const std::string all = content("0") + content("1");
    std::size_t lines = 0;
    for (std::size_t at = all.find(" line "); at != std::string::npos; at = all.find(" line ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 800u);
}

}  // namespace
}  // namespace zuz
