/*
 * Covers creating, querying, resolving and removing paths on disk, and then the helpers that take
 * path strings apart. The disk tests work in temporary folders, and those for CreateDir also
 * capture the log, because a failure there is reported both by the return value and by a log line.
 * The string helpers need no files; they accept both slash and backslash as separators, whatever
 * the platform.
 */
#include "framework/files/FileSystemUtils.h"
#include "framework/files/PathNames.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(FileSystemUtilsTest, CreateDirMakesMissingParents) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    fs::create_directory(dir / "a");
    EXPECT_TRUE(Zava::CreateDir((dir / "a/b/c").string()));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // A folder that already exists counts as success, and a trailing separator, as in the next
    // call, does no harm.
    EXPECT_TRUE(Zava::CreateDir((dir / "a").string()));
    EXPECT_TRUE(Zava::CreateDir((dir / "x/y/z/").string()));
    EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
    EXPECT_EQ(log.all(), "");
}

TEST(FileSystemUtilsTest, CreateDirReportsWhatItCannotMake) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    kivtest::writeFile(dir / "file", "x");
    // Something exists at this path, but it is a regular file, so it cannot stand in for the
    // folder.
    EXPECT_FALSE(Zava::CreateDir((dir / "file").string()));
    EXPECT_TRUE(log.contains("Zava::CreateDir(\"" + (dir / "file").string() + "\") failed with error - "));
    log.clear();
    EXPECT_FALSE(Zava::CreateDir((dir / "file/sub/deeper").string()));
    // Two levels are missing below the file, yet the failure is logged once and not once for each
    // level.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(FileSystemUtilsTest, ExistenceQueries) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir / "f.txt", "x");
    const std::string file = (dir / "f.txt").string();
    EXPECT_FALSE(Zava::FileExists(""));
    EXPECT_TRUE(Zava::FileExists(file));
    EXPECT_TRUE(Zava::PathExists(dir.path().string()));
    EXPECT_FALSE(Zava::FileExists(file + "x"));
    EXPECT_TRUE(Zava::IsDirectory(dir.path().string()));
    EXPECT_FALSE(Zava::IsDirectory(file));
    std::string resolved;
    EXPECT_TRUE(Zava::ResolvePath(file, resolved));
    EXPECT_EQ(resolved, file);
    // The folder is joined to the name with nothing in between, so it has to bring its own
    // trailing separator. The result also depends on the disk: f.txt was written above and
    // succeeds, f.bin was not and gives false.
    EXPECT_TRUE(Zava::ComposeFilePath(dir.str(), "f", "txt", resolved));
    EXPECT_EQ(resolved, dir.str() + "f.txt");
    EXPECT_FALSE(Zava::ComposeFilePath(dir.str(), "f", "bin", resolved));
}

TEST(FileSystemUtilsTest, RemoveDirectoryTreeRemovesEverythingButFollowsNoLink) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    kivtest::writeFile(outside / "keep.txt", "keep");
    fs::create_directories(dir / "t/a/b");
    kivtest::writeFile(dir / "t/a/b/f", "1");
    kivtest::writeFile(dir / "t/g", "2");
    // The link inside the tree leads to a second temporary folder. Removal must delete the link
    // itself; descending through it would destroy keep.txt.
    fs::create_directory_symlink(outside.path(), dir / "t/link");
    EXPECT_EQ(Zava::RemoveDirectoryTree((dir / "t").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "t"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_EQ(Zava::RemoveDirectoryTree((dir / "missing").string()), -1);
}

TEST(FileSystemUtilsTest, TrimTrailingPathSeparators) {
    // Both kinds of separator are stripped from the end, even when mixed, while the one inside the
    // path stays.
    std::string path = "a/b//\\";
    Zava::TrimTrailingPathSeparators(path);
    EXPECT_EQ(path, "a/b");
    // A path made only of separators becomes empty, so a root path does not survive trimming and
    // callers have to allow for that.
    path = "//";
    Zava::TrimTrailingPathSeparators(path);
    EXPECT_EQ(path, "");
}

TEST(PathNamesTest, SplitsNamesAtEitherSeparator) {
    struct Case {
        const char* path;
        const char* name;
        const char* base;
        const char* extension;  // nullptr: none
        const char* folder;     // nullptr: none
    };
    // The extension is whatever follows the last dot of the whole path, not of the file name, so
    // d.v2/file gives v2/file, while its base name is still file. A final dot, as in name., counts
    // as no extension but is dropped from the base name.
    const Case cases[] = {
        {"C:\\data\\file.txt", "file.txt", "file", "txt", "C:\\data"},
        {"file.txt", "file.txt", "file", "txt", nullptr},
        {"dir/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "dir"},
        {"dir/name.", "name.", "name", nullptr, "dir"},
        {"a/b\\c", "c", "c", nullptr, "a/b"},
        {"noext", "noext", "noext", nullptr, nullptr},
        {"d.v2/file", "file", "file", "v2/file", "d.v2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out = "untouched";
        EXPECT_TRUE(Zava::GetFileName(c.path, out));
        EXPECT_EQ(out, c.name);
        EXPECT_TRUE(Zava::GetFileBaseName(c.path, out));
        EXPECT_EQ(out, c.base);
        // The marker is set again because the base name call has just overwritten it. Where a part
        // is absent, the function returns false and must leave the string as it was.
        out = "untouched";
        EXPECT_EQ(Zava::GetFileExtension(c.path, out), c.extension != nullptr);
        EXPECT_EQ(out, c.extension ? c.extension : "untouched");
        out = "untouched";
        EXPECT_EQ(Zava::GetDirectoryName(c.path, out), c.folder != nullptr);
        EXPECT_EQ(out, c.folder ? c.folder : "untouched");
    }
}

}  // namespace
