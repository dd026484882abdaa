/*
 * Checks where the log file writer puts its file, which lines it accepts, and how it moves older
 * content aside. A writer is configured by passing a property set to modified(), after which
 * write() sends lines to the file. Content is moved to a second file with a suffix both when a new
 * run starts and when the file has passed its size limit, so the tests compare these two files
 * after one or more simulated runs.
 */
#include "PeltoCore/PeltoSer/LoggerFileWriter/LoggerFileWriter.h"

#include "framework/platform/PlatformHelpers.h"
#include "tests/support/Regex.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace zuz {
namespace {

namespace fs = std::filesystem;

class FileWriterTest : public ::testing::Test {
protected:
    // The folder text ends with a separator, so a file name can be appended directly.
    std::string userData() const { return folders.folder(IPlatformHelpers::FOLDER_USER_DATA); }
    std::string logFile() const { return userData() + "Fennick.log"; }
    std::string content(const std::string& suffix = "") const { return kivtest::readFile(logFile() + suffix); }

    // With an empty "path" and a file name, the log lands in the user data folder. MAIN is the
    // only module given a level, which the filter test relies on.
    static ServiceProperties props() {
        return ServiceProperties{{"Format", Any("%MSG")},
                                 {"path", Any("")},
                                 {"filename", Any("Fennick.log")},
                                 {"VerbosityLevels", Any(ServiceProperties{{"MAIN", Any("DEBG")}})}};
    }

    /// One program run: a fresh writer that logs the given lines.
    void run(const std::vector<std::string>& lines, std::uintmax_t limit = LoggerFileWriter::DEFAULT_SIZE_LIMIT) {
        LoggerFileWriter writer;
        writer.setSizeLimit(limit);
        writer.modified(props());
        for (const auto& line : lines) {
            writer.write(LOG_INFO, MODULE_MAIN, line, "UTIL");
        }
    }

    kivtest::TempPlatformFolders folders;
};

// Only one older file is kept: when the third run starts, "second" replaces "first" under the
// .prev name, and "first" is gone.
TEST_F(FileWriterTest, EachRunKeepsOnlyThePreviousOne) {
    run({"first\n"});
    EXPECT_EQ(content(), "first\n");
    EXPECT_FALSE(fs::exists(logFile() + ".prev"));
    run({"second\n"});
    EXPECT_EQ(content(), "second\n");
    EXPECT_EQ(content(".prev"), "first\n");
    run({"third\n"});
    EXPECT_EQ(content(), "third\n");
    EXPECT_EQ(content(".prev"), "second\n");
}

TEST_F(FileWriterTest, AFullFileMovesAsideAtTheFirstLinePastTheLimit) {
    // 10 bytes a line; the limit is reached exactly after two lines.
    run({"line-0001\n", "line-0002\n", "line-0003\n", "line-0004\n"}, 20);
    // The third line goes into the file holding exactly the limit; the fourth
    // finds it past the limit and starts a new one.
    EXPECT_EQ(content(".prev"), "line-0001\nline-0002\nline-0003\n");
    EXPECT_EQ(content(), "line-0004\n");

    // The next run keeps only its own predecessor.
    run({"next\n"}, 20);
    // The three lines moved aside during the first run are overwritten here, as both kinds of move
    // use the same .prev name.
    EXPECT_EQ(content(".prev"), "line-0004\n");
}

TEST_F(FileWriterTest, WritesTheProgramsLineFormatForAcceptedLevelsOnly) {
    {
        LoggerFileWriter writer;
        auto p = props();
        p["Format"] = Any("%STI [%LVL:%MNM] %MSG");
        writer.modified(p);
        writer.write(LOG_INFO, MODULE_MAIN, "Fennick started.\n\n", "UTIL");
        // This line is more verbose than the DEBG level set for MAIN and is dropped. The next one
        // is dropped although it is an error, because DRAW has no entry in VerbosityLevels.
        writer.write(LOG_VER1, MODULE_MAIN, "too verbose\n", "UTIL");
        writer.write(LOG_ERROR, moduleId("DRAW"), "other module\n", "UTIL");
    }
    // The time varies, so it is matched by shape. The name in brackets is UTIL, the last argument
    // of write(), and not the module MAIN.
    EXPECT_TRUE(kivtest::Regex(R"(\d\d:\d\d:\d\d \[INFO:UTIL\] Fennick started\.\n\n)").matches(content()))
        << content();
}

TEST_F(FileWriterTest, PatternsAndFolderFollowTheFileName) {
    LoggerFileWriter writer;
    writer.modified(props());
    EXPECT_EQ(writer.logFilePath(), logFile());
    EXPECT_EQ(writer.currentLogFilesPattern(), "\\bFennick.log");
    EXPECT_EQ(writer.previousLogFilesPattern(), "\\bFennick.log.prev");
    // The reported folder lacks the trailing separator that userData() has.
    EXPECT_EQ(writer.logFolder(), userData().substr(0, userData().size() - 1));

    auto p = props();
    p["prev_postfix"] = Any(".old");
    // Configuring the same writer again replaces the default ".prev" suffix.
    writer.modified(p);
    EXPECT_EQ(writer.previousLogFilesPattern(), "\\bFennick.log.old");
}

TEST_F(FileWriterTest, WithoutFileNameTheFileIsNamedAfterTheProgramInThePathFolder) {
    kivtest::TempDir cwd;
    // The relative folder "logs" is resolved against the working folder, so the test moves into a
    // temporary one to keep the file out of the real one.
    const kivtest::ScopedWorkingFolder working(cwd.path());
    LoggerFileWriter writer;
    writer.modified(ServiceProperties{{"Format", Any("%MSG")},
                                      {"path", Any("logs")},
                                      {"VerbosityLevels", Any(ServiceProperties{{"MAIN", Any("INFO")}})}});
    // The default name joins the executable's name and the process id, so programs running at the
    // same time get separate files.
    const std::string expected = "logs/" + fs::read_symlink("/proc/self/exe").filename().string() + "-" +
                                 std::to_string(getpid()) + ".log";
    EXPECT_EQ(writer.logFilePath(), expected);
    EXPECT_EQ(writer.logFolder(), "logs");
    writer.write(LOG_INFO, MODULE_MAIN, "hello\n", "UTIL");
    // The test did not create "logs", so the writer must have made the folder itself.
    EXPECT_EQ(kivtest::readFile(cwd / expected), "hello\n");

    // With neither path nor file name, the folder is empty and the pattern holds the whole log
    // path.
    LoggerFileWriter bare;
    bare.modified(ServiceProperties{{"Format", Any("%MSG")}});
    EXPECT_EQ(bare.logFolder(), "");
    EXPECT_EQ(bare.currentLogFilesPattern(), "\\b" + bare.logFilePath());
}

TEST_F(FileWriterTest, AMistypedPropertyIsReportedAndStopsTheConfiguration) {
    LoggerFileWriter writer;
    auto p = props();
    p["path"] = Any(7);
    std::ostringstream captured;
    // The complaint goes to standard output, so its buffer is swapped for the call. It has to be
    // put back before captured is destroyed, or std::cout would keep using a dead buffer.
    auto* old = std::cout.rdbuf(captured.rdbuf());
    writer.modified(p);
    std::cout.rdbuf(old);
    EXPECT_NE(captured.str().find("zuz::LoggerFileWriter::modified(): "), std::string::npos);
    // The file name after the bad property was not taken.
    EXPECT_FALSE(fs::exists(logFile()));
    // A null pointer in place of a property set must be tolerated; the test passes if the call
    // returns normally.
    writer.modified(nullptr);
}

}  // namespace
}  // namespace zuz
