/*
 * Checks how logs and crash dumps are gathered into a zip archive, and how each kind of failure is
 * reported. The source files are created in the current folder, because collectLogs looks them up
 * by bare name. Results are read back with zipEntries, so the tests compare real archive content
 * as well as return values. The captured log shows which files were added, missing or refused.
 */
#include "reporter/ReportArchive.h"

#include "tests/reporter/ZipEntries.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fennick {
namespace {

namespace fs = std::filesystem;


/// Runs each test in its own current folder, as the program runs in the main program's.
class ArchiveTest : public ::testing::Test {
protected:
    std::string archive() const { return (dir / "report.zip").string(); }

    // dir has to come first: working takes its path, and it is destroyed before the folder is
    // removed.
    kivtest::TempDir dir;
    kivtest::ScopedWorkingFolder working{dir.path()};
    kivtest::CapturingLogWriter log;
};

TEST_F(ArchiveTest, CollectsTheLogsAndDumpsPresentUnderTheirOwnNames) {
    kivtest::writeFile(dir / "Kiv-0.log", "log zero");
    kivtest::writeFile(dir / "Kiv-prev.2.log", "older log");
    // The length 6 keeps the NUL and the byte after it, so the comparison also shows that binary
    // data arrives whole.
    kivtest::writeFile(dir / "Kiv-minidump.dmp", std::string("MDMP\0\x01", 6));
    // This name is not among the collected ones; comparing the complete map would reveal it as an
    // extra entry.
    kivtest::writeFile(dir / "Kiv-3.log", "not collected");
    EXPECT_EQ(collectLogs(archive()), CollectedLogs::kWritten);
    const std::map<std::string, std::string> expected = {
        {"Kiv-0.log", "log zero"}, {"Kiv-prev.2.log", "older log"}, {"Kiv-minidump.dmp", std::string("MDMP\0\x01", 6)}};
    EXPECT_EQ(test::zipEntries(archive()), expected);
    EXPECT_TRUE(log.contains("Adding Kiv-0.log to " + archive() + "\n"));
    EXPECT_TRUE(log.contains("File Kiv-1.log not found, not adding to " + archive() + "\n"));
}

// An archive left from an earlier crash must not travel with a new report, so it is removed even
// when nothing replaces it.
TEST_F(ArchiveTest, NothingToCollectRemovesTheOldArchiveAndMakesNoNewOne) {
    kivtest::writeFile(archive(), "last crash's archive");
    EXPECT_EQ(collectLogs(archive()), CollectedLogs::kNothingFound);
    EXPECT_FALSE(fs::exists(archive()));
    int notFound = 0;
    for (const auto& line : log.lines()) {
        notFound += line.text.find(" not found, not adding to ") != std::string::npos ? 1 : 0;
    }
    // One line is logged per absent file, so this count equals the number of names collectLogs
    // looks for. It changes when a name is added or dropped.
    EXPECT_EQ(notFound, 8);
}

// As root no permission stops the write: a folder in the archive's place does.
TEST_F(ArchiveTest, AnArchiveThatCannotBeWrittenIsToldAsSuch) {
    kivtest::writeFile(dir / "Kiv-0.log", "zero");
    fs::create_directories(dir / "report.zip" / "blocked");
    EXPECT_EQ(collectLogs(archive()), CollectedLogs::kNotWritten);
    // The folder in the way keeps its content: clearing the old archive must not delete a whole
    // tree.
    EXPECT_TRUE(fs::is_directory(dir / "report.zip" / "blocked"));
}

TEST_F(ArchiveTest, AFileThatCannotBeReadIsSkippedAndTheArchiveStaysValid) {
    kivtest::writeFile(dir / "Kiv-0.log", "zero");
    // A folder under a log's name exists but cannot be read as a file. libzip reads its sources
    // when the archive is closed, so the failure appears at zip_close. The archive on disk keeps
    // its earlier entry, and the next file can still be added.
    fs::create_directory(dir / "Kiv-1.log");
    kivtest::writeFile(dir / "Kiv-2.log", "two");
    EXPECT_TRUE(addFileToZip(archive(), "Kiv-0.log", ""));
    EXPECT_FALSE(addFileToZip(archive(), "Kiv-1.log", ""));
    EXPECT_TRUE(addFileToZip(archive(), "Kiv-2.log", ""));
    EXPECT_EQ(test::zipEntries(archive()),
              (std::map<std::string, std::string>{{"Kiv-0.log", "zero"}, {"Kiv-2.log", "two"}}));
    EXPECT_TRUE(log.contains("zip_close failed on " + archive() + "\n"));
}

TEST_F(ArchiveTest, ReportsEveryFailureAsFailure) {
    kivtest::writeFile(dir / "Kiv-0.log", "zero");
    EXPECT_FALSE(addFileToZip(archive(), "Kiv-9.log", ""));
    EXPECT_FALSE(addFileToZip(archive(), "", ""));

    // The same entry twice: refused, the first one stays.
    EXPECT_TRUE(addFileToZip(archive(), "Kiv-0.log", ""));
    EXPECT_FALSE(addFileToZip(archive(), "Kiv-0.log", ""));
    // The comparison stops at the colon, since the rest of the line is error detail.
    EXPECT_TRUE(log.contains("Error while adding file Kiv-0.log to zip " + archive() + ": "));
    EXPECT_EQ(test::zipEntries(archive()).size(), 1u);

    // An archive path holding something that is not a zip archive.
    const std::string notZip = (dir / "notes.txt").string();
    kivtest::writeFile(notZip, "plain text, not an archive");
    EXPECT_FALSE(addFileToZip(notZip, "Kiv-0.log", ""));
    EXPECT_TRUE(log.contains("Zip could not open file " + notZip + ", error: "));
    // The refused file must keep its content, as the path may belong to something else.
    EXPECT_EQ(kivtest::readFile(notZip), "plain text, not an archive");

    // An archive in a folder that does not exist cannot be written.
    const std::string unwritable = (dir / "missing" / "report.zip").string();
    EXPECT_FALSE(addFileToZip(unwritable, "Kiv-0.log", ""));
    // The failure may show on opening or only on closing, so either message is accepted.
    EXPECT_TRUE(log.contains("zip_close failed on " + unwritable + "\n") ||
                log.contains("Zip could not open file " + unwritable));
}

// With an empty entry name the other tests find the file under its own name. Here the given name
// replaces the full path, and its non-ASCII letter must read back unchanged.
TEST_F(ArchiveTest, AnEntryNameReplacesThePath) {
    kivtest::writeFile(dir / "Kiv-0.log", "zero");
    EXPECT_TRUE(addFileToZip(archive(), (dir / "Kiv-0.log").string(), "Zürich.log"));
    EXPECT_EQ(test::zipEntries(archive()), (std::map<std::string, std::string>{{"Zürich.log", "zero"}}));
}

}  // namespace
}  // namespace fennick
