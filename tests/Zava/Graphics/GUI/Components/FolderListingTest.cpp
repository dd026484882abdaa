/*
 * Checks how a folder is turned into a list of entries: an optional parent entry, then folders,
 * then the files that match a pattern. Each test builds a real directory tree in a temporary
 * folder, passes list a request with folder, pattern, root and a view flag, and compares names,
 * labels, types or dates. A stop flag goes along with each request and can cut the listing short.
 */
#include "Zava/Graphics/GUI/Components/FolderListing.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace folderlistingtest {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the content is written before the
// caller goes on. The date test relies on this, since a later write would change the modification
// time it sets.
void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

// Keeps the order of the entries, so comparisons check sorting as well as membership.
std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.name);
    }
    return out;
}

TEST(FolderListingTest, ParentThenFoldersThenMatchingFiles) {
    kivtest::TempDir dir;
    fs::create_directories(dir / "top" / "b-folder");
    fs::create_directories(dir / "top" / "a.folder");
    touch(dir / "top" / "plan2.xml");
    touch(dir / "top" / "plan1.xml");
    touch(dir / "top" / "notes.txt");
    touch(dir / "top" / "noext");
    const std::atomic<bool> stop{false};
    const std::string top = (dir / "top").string();

    // The root is the folder above top, which is why the parent entry appears.
    const auto entries = Gui::FolderListing::list({top, "*.xml", dir.path().string(), true}, stop);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"..", "a.folder", "b-folder", "plan1.xml", "plan2.xml"}));
    EXPECT_EQ(entries[0].type, DirectoryEntry::TYPE_FOLDER);
    EXPECT_EQ(entries[1].type, DirectoryEntry::TYPE_FOLDER);
    EXPECT_EQ(entries[1].date, "");
    EXPECT_EQ(entries[3].type, DirectoryEntry::TYPE_FILE);
    EXPECT_EQ(entries[3].label, "plan1.xml");
    EXPECT_EQ(entries[3].date.size(), 10u);

    // At the root and in line view there is no parent entry.
    EXPECT_EQ(names(Gui::FolderListing::list({top, "*.xml", top, true}, stop)).front(), "a.folder");
    EXPECT_EQ(names(Gui::FolderListing::list({top, "*.xml", "", false}, stop)).front(), "a.folder");
    // "*.*" takes names without a dot too.
    EXPECT_EQ(Gui::FolderListing::list({top, "*.*", top, true}, stop).size(), 6u);
}

TEST(FolderListingTest, DatesAreTheUtcDayOfTheLastChange) {
    kivtest::TempDir dir;
    const fs::path file = dir / "a.pdf";
    touch(file);
    struct utimbuf times {};
    times.actime = 1700000000;
    // Subtracting the remainder of 80000 s gives midnight, and 86399 s more gives the last second
    // of the day. A conversion in a time zone ahead of UTC would already show the 15th.
    times.modtime = 1700000000 - 1700000000 % 86400 + 86399;  // 23:59:59 UTC on 2023-11-14
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    EXPECT_EQ(Gui::FolderListing::modifiedDate(file.string()), "2023-11-14");
    EXPECT_EQ(Gui::FolderListing::modifiedDate((dir / "missing").string()), "");
}

// The target of a link decides, not where the link itself lies: escape and the secret.xml link
// point outside the root and are dropped, while alias and ok-link.xml point inside and are listed
// under their own names.
TEST(FolderListingTest, LinksLeadingOutOfTheRootAreLeftOut) {
    kivtest::TempDir dir;
    fs::create_directories(dir / "root" / "inside");
    fs::create_directories(dir / "outside");
    touch(dir / "outside" / "secret.xml");
    touch(dir / "root" / "inside" / "ok.xml");
    fs::create_directory_symlink(dir / "outside", dir / "root" / "escape");
    fs::create_symlink(dir / "outside" / "secret.xml", dir / "root" / "secret.xml");
    fs::create_directory_symlink(dir / "root" / "inside", dir / "root" / "alias");
    fs::create_symlink(dir / "root" / "inside" / "ok.xml", dir / "root" / "ok-link.xml");
    const std::atomic<bool> stop{false};
    const std::string root = (dir / "root").string();
    EXPECT_EQ(names(Gui::FolderListing::list({root, "*.xml", root, true}, stop)),
              (std::vector<std::string>{"alias", "inside", "ok-link.xml"}));
    // Without a root nothing is out of bounds.
    EXPECT_EQ(Gui::FolderListing::list({root, "*.xml", "", true}, stop).size(), 6u);
}

// The name keeps the exact bytes on disk, while the label swaps the control byte 0x01 for a
// question mark. The two-byte é and the byte 0xff, which is not valid UTF-8, pass into the label
// unchanged.
TEST(FolderListingTest, OddNamesKeepTheirBytesAndShowNoControlCharacters) {
    kivtest::TempDir dir;
    const std::string odd = "caf\xc3\xa9\x01 \xff...x.xml";
    touch(dir / odd);
    const std::atomic<bool> stop{false};
    const auto entries = Gui::FolderListing::list({dir.path().string(), "*.xml", dir.path().string(), true}, stop);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, odd);
    EXPECT_EQ(entries[0].label, "caf\xc3\xa9? \xff...x.xml");
}

TEST(FolderListingTest, AStopEndsTheListingEarlyAndAMissingFolderListsNothing) {
    kivtest::TempDir dir;
    for (int i = 0; i < 50; ++i) {
        touch(dir / ("f" + std::to_string(i) + ".xml"));
    }
    // The flag is set before the call, so not even one of the 50 matching files is returned.
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(Gui::FolderListing::list({dir.path().string(), "*.xml", dir.path().string(), true}, stop).empty());
    // A clear flag makes sure the empty result comes from the missing folder and not from a stop.
    const std::atomic<bool> go{false};
    EXPECT_TRUE(Gui::FolderListing::list({(dir / "none").string(), "*.xml", "", false}, go).empty());
    // Joining to "/" adds no second slash.
    EXPECT_EQ(Gui::FolderListing::join("/", "a"), "/a");
    EXPECT_EQ(Gui::FolderListing::join("/b", "a"), "/b/a");
}

}  // namespace
}  // namespace folderlistingtest
