/*
 * Walks a small folder of three files and one subfolder with wildcard patterns and checks the
 * sorted names that come back. A search starts with findFirst, and each findNext then makes the
 * next match current, so names are read after findNext and not straight after findFirst. The
 * filters for files and directories stay set on the finder between searches.
 */
#include "framework/files/FileFinder.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FileFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        kivtest::writeFile(dir / "b.txt", "");
        kivtest::writeFile(dir / "a.dat", "");
        kivtest::writeFile(dir / "noext", "");
        fs::create_directory(dir / "sub.d");
    }
    // findNext tells whether another entry follows the one it has just made current, so the name
    // is taken even when it returns false. With *.txt the only findNext returns false, yet b.txt
    // is current and must be collected.
    std::vector<std::string> walk(FileFinder& finder, const std::string& pattern) {
        std::vector<std::string> names;
        if (!finder.findFirst((dir / pattern).string())) {
            return names;
        }
        bool more = true;
        while (more) {
            more = finder.findNext();
            names.push_back(finder.currentName());
        }
        return names;
    }
    kivtest::TempDir dir;
};

TEST_F(FileFinderTest, StarDotStarAlsoMatchesNamesWithoutADot) {
    FileFinder finder;
    EXPECT_EQ(walk(finder, "*.*"), (std::vector<std::string>{".", "..", "a.dat", "b.txt", "noext", "sub.d"}));
    EXPECT_EQ(walk(finder, "*.txt"), (std::vector<std::string>{"b.txt"}));
    EXPECT_FALSE(finder.findFirst((dir / "*.none").string()));
    EXPECT_FALSE(finder.findNext());
}

// An excluded entry still takes its turn in the walk but has an empty name, so callers must be
// prepared to skip empty names.
TEST_F(FileFinderTest, ExcludedKindsBecomeEmptyNames) {
    FileFinder finder;
    finder.setIncludeDirectories(false);
    // The first entry is taken whatever its kind.
    EXPECT_EQ(walk(finder, "*"), (std::vector<std::string>{".", "", "a.dat", "b.txt", "noext", ""}));
    finder.setIncludeDirectories(true);
    finder.setIncludeFiles(false);
    EXPECT_EQ(walk(finder, "*"), (std::vector<std::string>{".", "..", "", "", "", "sub.d"}));
}

TEST_F(FileFinderTest, DotEntriesAndBaseNames) {
    FileFinder finder;
    EXPECT_FALSE(finder.isDotEntry());
    ASSERT_TRUE(finder.findFirst((dir / "*").string()));
    EXPECT_TRUE(finder.findNext());
    EXPECT_TRUE(finder.isDotEntry());
    std::string base = "x";
    // The base name is cut at the last dot, which leaves nothing of the entry "." itself.
    finder.currentBaseName(base);
    EXPECT_EQ(base, "");
    // Two steps, one onto ".." and one past it to the first real name.
    finder.findNext();
    finder.findNext();
    EXPECT_EQ(finder.currentName(), "a.dat");
    finder.currentBaseName(base);
    EXPECT_EQ(base, "a");
    finder.close();
    EXPECT_FALSE(finder.isDotEntry());
    EXPECT_FALSE(finder.findNext());
}

TEST_F(FileFinderTest, ListBaseNamesOfTheFolderOfAPath) {
    FileFinder finder;
    std::vector<std::string> names;
    // Only the folder part of the path counts: anything.xml does not exist and does not filter the
    // result. The dot entries are absent from this list, and sub.d loses its extension like a
    // file.
    finder.listBaseNames((dir / "anything.xml").string(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "noext", "sub"}));
    names.clear();
    finder.setIncludeDirectories(false);
    finder.listBaseNames((dir / "x").string(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "noext"}));
}

}  // namespace
