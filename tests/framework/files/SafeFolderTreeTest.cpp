/*
 * Checks the creation of folder chains below a root, given as name components, and their removal
 * afterwards. A tree object remembers what it created over several calls, so
 * removeCreatedFolders() can undo its own work and leave older folders alone. Names are first
 * split into components, and an outcome plus a reason text tells how each call ended.
 */
#include "framework/files/SafeFolderTree.h"

#include "framework/files/SafePath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Outcome = Zava::SafeFolderTree::Outcome;

// Treats every component as a folder. The name must be one that SplitSafeName accepts, since the
// result is dereferenced unchecked.
Outcome make(Zava::SafeFolderTree& tree, const char* name, std::string& why) {
    const auto parts = Zava::SplitSafeName(name);
    return tree.makeFolders(*parts, parts->size(), why);
}

TEST(SafeFolderTreeTest, CreatesTheChainAndTheRootWithItsParents) {
    kivtest::TempDir dir;
    Zava::SafeFolderTree tree((dir / "root" / "of" / "tree").string());
    std::string why;
    EXPECT_EQ(make(tree, "a/b/c", why), Outcome::Ready);
    EXPECT_EQ(make(tree, "a/b/d", why), Outcome::Ready);
    // Asking again for an existing chain is still Ready, not an error.
    EXPECT_EQ(make(tree, "a/b/c", why), Outcome::Ready);
    EXPECT_TRUE(fs::is_directory(dir / "root/of/tree/a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir / "root/of/tree/a/b/d"));

    // Only the first `count` components are folders.
    const auto parts = Zava::SplitSafeName("e/file");
    EXPECT_EQ(tree.makeFolders(*parts, 1, why), Outcome::Ready);
    EXPECT_TRUE(fs::is_directory(dir / "root/of/tree/e"));
    EXPECT_FALSE(fs::exists(dir / "root/of/tree/e/file"));
}

TEST(SafeFolderTreeTest, RefusesLinksAndFilesOnTheWay) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(outside.path(), dir / "real" / "link");
    kivtest::writeFile(dir / "file", "x");
    Zava::SafeFolderTree tree(dir.path().string());
    std::string why;
    EXPECT_EQ(make(tree, "real/link/x", why), Outcome::ThroughLink);
    EXPECT_EQ(why, "name passes through a link");
    EXPECT_EQ(make(tree, "file/x", why), Outcome::Failed);
    EXPECT_FALSE(why.empty());
    // An earlier refusal does not spoil the tree: the same object goes on to serve valid names.
    EXPECT_EQ(make(tree, "real/fine", why), Outcome::Ready);
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST(SafeFolderTreeTest, RemovesOnlyTheFoldersItCreated) {
    kivtest::TempDir dir;
    fs::create_directories(dir / "root" / "old");
    kivtest::writeFile(dir / "root" / "old" / "keep", "k");
    Zava::SafeFolderTree tree((dir / "root").string());
    std::string why;
    // Here "old" exists beforehand, so only "new" and "deeper" count as created; "old" and its
    // file must survive the removal.
    ASSERT_EQ(make(tree, "old/new/deeper", why), Outcome::Ready);
    ASSERT_EQ(make(tree, "fresh", why), Outcome::Ready);
    tree.removeCreatedFolders();
    EXPECT_FALSE(fs::exists(dir / "root" / "old" / "new"));
    EXPECT_FALSE(fs::exists(dir / "root" / "fresh"));
    EXPECT_EQ(kivtest::readFile(dir / "root" / "old" / "keep"), "k");

    // This root does not exist yet, so the tree creates it along with "x" and has to remove both.
    Zava::SafeFolderTree made((dir / "made").string());
    ASSERT_EQ(make(made, "x", why), Outcome::Ready);
    made.removeCreatedFolders();
    EXPECT_FALSE(fs::exists(dir / "made"));
}

}  // namespace
