#include "framework/files/SafePath.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(SafePathTest, JoinsPlainRelativeNames) {
    kivtest::TempDir dir;
    const auto joined = Zava::SafeJoin(dir.path(), "a/b/./c.txt");
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, dir.path() / "a" / "b" / "c.txt");
    EXPECT_EQ(*Zava::SafeJoin(dir.path(), "folder/"), dir.path() / "folder");
    EXPECT_TRUE(Zava::SafeJoin(dir.path(), "..name/x..y"));
}

TEST(SafePathTest, RefusesNamesThatCouldLeaveTheRoot) {
    kivtest::TempDir dir;
    for (const char* name : {"", "/abs", "/", "../evil", "a/../../evil", "a/..", "..", "a\\b", "..\\evil", ".", "./",
                             "C:\\x"}) {
        std::string why;
        EXPECT_FALSE(Zava::SafeJoin(dir.path(), name, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), std::string("a\0b", 3)));
}

TEST(SafePathTest, RefusesAPathThroughALink) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(outside.path(), dir / "link");
    fs::create_symlink(outside / "file", dir / "real" / "file");
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "link/x"));
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "link"));
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "real/file"));
    EXPECT_TRUE(Zava::SafeJoin(dir.path(), "real/other"));
}

TEST(SafePathTest, AcceptsARootThatIsItselfALink) {
    kivtest::TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "root");
    EXPECT_TRUE(Zava::SafeJoin(dir / "root", "x/y"));
}

}  // namespace
