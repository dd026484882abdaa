/*
 * Runs the log zipper on real temporary folders and checks the returned path, the archive on disk
 * and the captured log text. A successful run returns the path of report.zip even when there was
 * nothing to pack, while a failed run returns an empty string. The archive is read back through
 * libzip into a name-to-content map, so one comparison covers both names and bytes.
 */
#include "Zava/Zava_Main/LogZipper.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace logzippertest {
namespace {

namespace fs = std::filesystem;

// An archive that cannot be opened records a non-fatal failure and gives an empty map, so the
// calling test goes on to its own comparison.
std::map<std::string, std::string> entries(const std::string& path) {
    std::map<std::string, std::string> result;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return result;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // Sized from the entry's uncompressed length beforehand, because zip_fread fills an
        // existing buffer.
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        result[stat.name] = content;
    }
    // Closes the archive without writing anything back, which suits a read-only check.
    zip_discard(archive);
    return result;
}

TEST(LogZipperTest, PacksThePresentLogsUnderTheirBareNames) {
    kivtest::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // zipping starts.
    std::ofstream(dir / "Kiv-0.log") << "start";
    std::ofstream(dir / "Kiv-2.log") << "two";
    std::ofstream(dir / "Kiv-prev.1.log") << "older";
    std::ofstream(dir / "Kiv-3.log") << "not packed";
    LogZipper zipper(dir.path().string());
    const std::string zipPath = zipper.zipLogs();
    EXPECT_EQ((dir / "report.zip").string(), zipPath);
    const std::map<std::string, std::string> expected = {
        {"Kiv-0.log", "start"}, {"Kiv-2.log", "two"}, {"Kiv-prev.1.log", "older"}};
    // Whole maps are compared, so a packed Kiv-3.log or a name with a folder prefix fails here.
    EXPECT_EQ(expected, entries(zipPath));
}

// libzip writes no file for an archive without entries; whoever adds to the
// report later creates it.
TEST(LogZipperTest, WithoutLogsTheRunSucceedsAndAnOldArchiveIsGone) {
    kivtest::TempDir dir;
    std::ofstream(dir / "report.zip") << "an old report that is no archive";
    // The trailing slash must not change the returned path.
    LogZipper zipper(dir.path().string() + "/");
    kivtest::CapturingLogWriter log;
    EXPECT_EQ((dir / "report.zip").string(), zipper.zipLogs());
    EXPECT_FALSE(fs::exists(dir / "report.zip"));
    EXPECT_TRUE(log.contains("Log zipping ended."));
    EXPECT_TRUE(log.contains("File can not be opened"));
}

TEST(LogZipperTest, AnArchiveThatCannotBeWrittenIsAFailure) {
    kivtest::TempDir dir;
    // A folder in the archive's place that cannot be deleted blocks every writer, root too.
    fs::create_directories(dir / "report.zip" / "inside");
    std::ofstream(dir / "Kiv-0.log") << "start";
    LogZipper zipper(dir.path().string());
    kivtest::CapturingLogWriter log;
    EXPECT_EQ("", zipper.zipLogs());
    EXPECT_TRUE(log.contains("Log zipping ended."));
    EXPECT_TRUE(fs::is_directory(dir / "report.zip" / "inside"));
}

TEST(LogZipperTest, ALogThatCannotBeReadFailsTheRunAndLeavesNoArchive) {
    kivtest::TempDir dir;
    std::ofstream(dir / "Kiv-0.log") << "start";
    // A folder under a log's name exists but has no readable content; the good Kiv-0.log beside it
    // must not rescue the run.
    fs::create_directory(dir / "Kiv-1.log");
    LogZipper zipper(dir.path().string());
    kivtest::CapturingLogWriter log;
    EXPECT_EQ("", zipper.zipLogs());
    EXPECT_FALSE(fs::exists(dir / "report.zip"));
    EXPECT_TRUE(log.contains("Log zipping ended."));
}

}  // namespace
}  // namespace logzippertest
