/*
 * Checks how logs and crash records are packed into report.zip and where the archive ends up.
 * Tests fill temporary folders, call packIssueReport with a list of fallback folders, and unpack
 * the result with libzip to compare names and contents. The archive belongs in the log folder,
 * then in the cache, then in a folder of its own under the temporary one; an empty path means that
 * none was written.
 */
#include "Zava/Zava_Main/IssueReportPackage.h"

#include "framework/files/FallbackFolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwritableFolderCases.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Reads the archive into a map from entry name to content, so the order of the entries does not
// matter to a comparison. An archive that does not open is recorded as a failure and gives an
// empty map, and the test goes on.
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
        // The buffer gets the entry's unpacked size first, because zip_fread fills memory that
        // must already be there.
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        result[stat.name] = content;
    }
    // Releases the archive without writing anything back, which is enough for one that was only
    // read.
    zip_discard(archive);
    return result;
}

/// The log folder alone, with no other place to go.
std::string packInLogFolder(const std::string& folder) {
    return packIssueReport(folder, zuz::FallbackFolders({folder}, ""));
}

TEST(IssueReportPackageTest, TheLogsAndEachCrashRecordPresentGoIntoTheArchiveInTheLogFolder) {
    struct Case {
        const char* name;
        bool last;
        bool previous;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"no crash", false, false, {{"Kiv-0.log", "run"}}},
        {"the last crash", true, false, {{"Kiv-0.log", "run"}, {"Kiv-minidump.dmp", "last"}}},
        {"both crashes",
         true,
         true,
         {{"Kiv-0.log", "run"}, {"Kiv-minidump.dmp", "last"}, {"Kiv-prev.minidump.dmp", "previous"}}},
        {"only the previous crash", false, true, {{"Kiv-0.log", "run"}, {"Kiv-prev.minidump.dmp", "previous"}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new folder, so no crash record or archive of an earlier case can slip
        // into the next.
        SCOPED_TRACE(c.name);
        kivtest::TempDir folder;
        std::ofstream(folder / "Kiv-0.log") << "run";
        if (c.last) {
            std::ofstream(folder / "Kiv-minidump.dmp") << "last";
        }
        if (c.previous) {
            std::ofstream(folder / "Kiv-prev.minidump.dmp") << "previous";
        }
        const std::string archive = packInLogFolder(folder.path().string());
        EXPECT_EQ(archive, (folder / "report.zip").string());
        EXPECT_EQ(entries(archive), c.expected);
    }
}

TEST(IssueReportPackageTest, AFolderWithoutLogsStillCarriesTheCrashRecord) {
    kivtest::TempDir folder;
    std::ofstream(folder / "Kiv-minidump.dmp") << "last";
    // The folder is passed with a slash at its end, which must not keep the record from being
    // found.
    const std::string archive = packInLogFolder(folder.path().string() + "/");
    EXPECT_EQ(entries(archive), (std::map<std::string, std::string>{{"Kiv-minidump.dmp", "last"}}));
}

// libzip writes no archive without entries, nor one it has nowhere to put: the report then names none.
TEST(IssueReportPackageTest, AnArchiveThatWasNotWrittenIsNotNamed) {
    kivtest::TempDir empty;
    EXPECT_EQ(packInLogFolder(empty.path().string()), "");
    EXPECT_FALSE(std::filesystem::exists(empty / "report.zip"));

    // As root no permission stops the write: a folder in the archive's place does.
    kivtest::TempDir blocked;
    std::ofstream(blocked / "Kiv-0.log") << "run";
    // The inner folder keeps report.zip from being empty, so it cannot simply be removed to make
    // room for the archive.
    std::filesystem::create_directories(blocked / "report.zip" / "inside");
    EXPECT_EQ(packInLogFolder(blocked.path().string()), "");

    EXPECT_EQ(issueReportNotPacked("/home/crew/.local/share/Kiv/"),
              "No log archive is attached: none could be written in /home/crew/.local/share/Kiv/.");
}

// As root no permission stops the write: a folder in the archive's place does.
TEST(IssueReportPackageTest, ALogFolderThatCannotBeWrittenSendsItsLogsFromTheCacheElseATemporaryFolder) {
    for (const kivtest::UnwritableFolderCase& c : kivtest::kUnwritableFolderCases) {
        SCOPED_TRACE(c.what);
        kivtest::TempDir dir;
        const std::filesystem::path userData = dir / "userdata";
        const std::filesystem::path cache = dir / "cache";
        const std::filesystem::path temporary = dir / "tmp";
        // The user data folder is blocked in every case, so the archive always has to go elsewhere
        // while the logs stay here.
        std::filesystem::create_directories(userData / "report.zip" / "blocked");
        std::filesystem::create_directories(cache);
        std::ofstream(userData / "Kiv-0.log") << "run";
        std::ofstream(userData / "Kiv-minidump.dmp") << "last";
        if (!c.cacheWritable) {
            std::filesystem::create_directories(cache / "report.zip" / "blocked");
        }
        kivtest::makeTemporaryFolder(temporary, c.temporaryWritable);

        const std::string archive =
            packIssueReport(userData.string(), zuz::FallbackFolders({userData.string(), cache.string()}, temporary.string()));

        // No archive is expected as soon as the temporary folder is blocked, so the case table may
        // pair that only with a blocked cache.
        if (!c.temporaryWritable) {
            EXPECT_EQ(archive, "");
            continue;
        }
        if (c.cacheWritable) {
            EXPECT_EQ(archive, (cache / "report.zip").string());
        } else {
            // The temporary archive lies in a subfolder directly below the temporary folder.
            // Searching backwards from position 0 can match only at the start, so the result 0
            // means that the name begins with "Kiv-report-".
            const std::filesystem::path own = std::filesystem::path(archive).parent_path();
            EXPECT_EQ(own.parent_path(), temporary);
            EXPECT_EQ(own.filename().string().rfind("Kiv-report-", 0), 0u) << archive;
        }
        // Wherever the archive was written, it holds the files from the user data folder.
        EXPECT_EQ(entries(archive),
                  (std::map<std::string, std::string>{{"Kiv-0.log", "run"}, {"Kiv-minidump.dmp", "last"}}));
    }
}

}  // namespace
