/*
 * Checks how untrusted relative names are split into components and joined to a root folder.
 * Splitting looks at the text alone, while joining also looks at the disk and refuses links below
 * the root. Both can report the reason for a refusal through an optional string. The tests build
 * real folders and links, because the link rules cannot be seen from the name.
 */
#include "framework/files/SafePath.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(SafePathTest, JoinsPlainRelativeNames) {
    kivtest::TempDir dir;
    const auto joined = Zava::SafeJoin(dir.path(), "a/b/./c.txt");
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, dir.path() / "a" / "b" / "c.txt");
    EXPECT_EQ(*Zava::SafeJoin(dir.path(), "folder/"), dir.path() / "folder");
    // Two dots are refused only as a whole component; inside a longer one they are ordinary
    // characters.
    EXPECT_TRUE(Zava::SafeJoin(dir.path(), "..name/x..y"));
}

TEST(SafePathTest, RefusesNamesThatCouldLeaveTheRoot) {
    kivtest::TempDir dir;
    // Names such as "a/.." are refused even though they would resolve to the root itself: no ".."
    // component is resolved, wherever it stands.
    for (const char* name : {"", "/abs", "/", "../evil", "a/../../evil", "a/..", "..", "a\\b", "..\\evil", ".", "./",
                             "C:\\x"}) {
        std::string why;
        EXPECT_FALSE(Zava::SafeJoin(dir.path(), name, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    // The length of 3 keeps the NUL and the "b" in the string; without it the name would be just
    // "a".
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), std::string("a\0b", 3)));
}

TEST(SafePathTest, RefusesAPathThroughALink) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(outside.path(), dir / "link");
    // The target is missing, so the refusal must come from the link itself and not from what it
    // leads to.
    fs::create_symlink(outside / "file", dir / "real" / "file");
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "link/x"));
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "link"));
    EXPECT_FALSE(Zava::SafeJoin(dir.path(), "real/file"));
    EXPECT_TRUE(Zava::SafeJoin(dir.path(), "real/other"));
}

TEST(SafePathTest, AcceptsARootThatIsItselfALink) {
    kivtest::TempDir dir;
    fs::create_directory(dir / "real");
    // Only components below the root are checked for links; the root is the caller's choice.
    fs::create_directory_symlink(dir / "real", dir / "root");
    EXPECT_TRUE(Zava::SafeJoin(dir / "root", "x/y"));
}

TEST(SafePathTest, RefusesNamesTooLongForTheFileSystemAsTooLong) {
    kivtest::TempDir dir;
    std::string deep;
    // Each component is one letter, so only the total length can make this name too long.
    while (deep.size() < PATH_MAX) {
        deep += "a/";
    }
    const std::string underRoot(PATH_MAX - dir.path().native().size() - 1, 'x');
    for (const std::string& name : {std::string(NAME_MAX + 1, 'x'), "a/" + std::string(NAME_MAX + 1, 'y'), deep,
                                    underRoot.substr(0, 200) + "/" + underRoot.substr(200, 200) + "/" +
                                        underRoot.substr(400, 200) + "/" + underRoot.substr(600)}) {
        SCOPED_TRACE(name.size());
        std::string why;
        EXPECT_FALSE(Zava::SafeJoin(dir.path(), name, &why));
        EXPECT_EQ(why, "name too long");
    }
    // A component of exactly NAME_MAX bytes is still accepted; one byte more was refused above.
    EXPECT_TRUE(Zava::SafeJoin(dir.path(), std::string(NAME_MAX, 'x')));
}

TEST(SafePathTest, SplitsANameIntoItsCheckedComponents) {
    struct Case {
        const char* name;
        std::vector<std::string_view> parts;
        const char* why;
    };
    const Case cases[] = {
        {"a/b/c", {"a", "b", "c"}, ""},
        {"./a//b/./c/", {"a", "b", "c"}, ""},
        {"..name/x..y", {"..name", "x..y"}, ""},
        {"a/../b", {}, "\"..\" in name"},
        {"/etc/passwd", {}, "absolute name"},
        {"a\\b", {}, "backslash in name"},
        {"./", {}, "name names the root itself"},
        {"", {}, "empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto parts = Zava::SplitSafeName(c.name, &why);
        // An empty parts list in the table stands for a refusal, as an accepted name has at least
        // one component.
        EXPECT_EQ(parts.has_value(), c.parts.size() > 0);
        EXPECT_EQ(why, c.why);
        if (parts) {
            EXPECT_EQ(*parts, c.parts);
            EXPECT_EQ(Zava::JoinNameParts(*parts), Zava::JoinNameParts(c.parts));
        }
    }
    EXPECT_EQ(Zava::JoinNameParts(*Zava::SplitSafeName("./a//b/")), "a/b");
}

}  // namespace
