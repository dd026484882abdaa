/*
 * Runs the single-path flush and the tree flush against real temporary folders. The single flush
 * answers 0 or an errno value. The tree flush hands each path to a callback and passes that
 * callback's error back, so the tests can record the order of paths or inject a failure, and its
 * last argument receives the path that failed.
 */
#include "framework/files/DiskFlush.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(DiskFlushTest, AFileOrFolderIsFlushedAndWhatIsNotThereSaysWhy) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir / "file", "x");
    EXPECT_EQ(Zava::FlushToDisk((dir / "file").string()), 0);
    EXPECT_EQ(Zava::FlushToDisk(dir.path().string()), 0);
    EXPECT_EQ(Zava::FlushToDisk((dir / "gone").string()), ENOENT);
    // A link is not followed: its name is its folder's to flush.
    fs::create_symlink(dir / "file", dir / "link");
    EXPECT_EQ(Zava::FlushToDisk((dir / "link").string()), ELOOP);
}

TEST(DiskFlushTest, ATreeIsFlushedFilesFirstAndEachFolderAfterWhatItHolds) {
    kivtest::TempDir dir;
    const fs::path root = dir / "tree";
    fs::create_directories(root / "sub");
    kivtest::writeFile(root / "a", "a");
    kivtest::writeFile(root / "sub" / "b", "b");
    fs::create_directories(root / "sub" / "empty");
    fs::create_symlink(root / "a", root / "link");
    // A reader that never comes would hold an open of it for ever.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    std::vector<std::string> flushed;
    std::string failed;
    const int result = Zava::FlushTreeToDisk(
        root.string(),
        [&flushed](const std::string& path) {
            flushed.push_back(path);
            return Zava::FlushToDisk(path);
        },
        failed);
    EXPECT_EQ(result, 0);
    // The five are a, sub/b, sub/empty, sub and the root; the link and the FIFO never reach the
    // callback. An assert is needed because back() below must not run on an empty vector.
    ASSERT_EQ(flushed.size(), 5u);
    const auto at = [&flushed](const fs::path& path) {
        // A path that was never flushed gets the index 5, the size of the list, so the check of a
        // against 5 proves that it was visited.
        return std::find(flushed.begin(), flushed.end(), path.string()) - flushed.begin();
    };
    EXPECT_LT(at(root / "a"), 5);
    EXPECT_LT(at(root / "sub" / "b"), at(root / "sub"));
    EXPECT_LT(at(root / "sub" / "empty"), at(root / "sub"));
    EXPECT_EQ(flushed.back(), root.string());
}

TEST(DiskFlushTest, TheFirstFailureStopsTheTreeAndNamesItsPath) {
    kivtest::TempDir dir;
    const fs::path root = dir / "tree";
    fs::create_directories(root);
    kivtest::writeFile(root / "a", "a");
    std::string failed;
    int calls = 0;
    const int result = Zava::FlushTreeToDisk(
        root.string(),
        [&calls](const std::string&) {
            ++calls;
            return EIO;
        },
        failed);
    EXPECT_EQ(result, EIO);
    EXPECT_EQ(failed, (root / "a").string());
    // A second call could only be for the root, so one call shows that a folder is not flushed
    // once something in it has failed.
    EXPECT_EQ(calls, 1);

    // The string still holds the path of a from the failure above, so the next check also proves
    // that it is overwritten.
    EXPECT_EQ(Zava::FlushTreeToDisk((dir / "gone").string(), Zava::FlushToDisk, failed), ENOENT);
    EXPECT_EQ(failed, (dir / "gone").string());
}

}  // namespace
