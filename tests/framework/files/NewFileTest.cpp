/*
 * Checks a file that is created only where nothing exists and that survives only if it is
 * committed. Success shows in isOpen(), and error() holds the errno value of a failed creation.
 * Each object lives in a scope or loop body of its own, because its end decides whether an
 * uncommitted file stays on disk.
 */
#include "framework/files/NewFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(NewFileTest, WritesANewFileAndKeepsItOnlyWhenCommitted) {
    kivtest::TempDir dir;
    {
        Zava::NewFile file((dir / "kept").string());
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.write("abc", 3));
        EXPECT_TRUE(file.write("def", 3));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(kivtest::readFile(dir / "kept"), "abcdef");
    {
        // The block ends without commit(), so the destructor has to remove the file although the
        // write succeeded.
        Zava::NewFile file((dir / "dropped").string());
        EXPECT_TRUE(file.write("x", 1));
    }
    EXPECT_FALSE(fs::exists(dir / "dropped"));
}

TEST(NewFileTest, NeverReplacesNorFollowsWhatIsThere) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    kivtest::writeFile(dir / "taken", "old");
    // The link's target does not exist, so an open that followed the link would create it in the
    // other folder.
    fs::create_symlink(outside / "made-through-link", dir / "dangling");
    fs::create_directory(dir / "folder");
    for (const char* name : {"taken", "dangling", "folder"}) {
        SCOPED_TRACE(name);
        Zava::NewFile file((dir / name).string());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), EEXIST);
        EXPECT_FALSE(file.write("x", 1));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(kivtest::readFile(dir / "taken"), "old");
    EXPECT_FALSE(fs::exists(outside / "made-through-link"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(NewFileTest, AFolderThatIsMissingIsAnError) {
    kivtest::TempDir dir;
    Zava::NewFile file((dir / "missing" / "file").string());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.error(), ENOENT);
}

}  // namespace
