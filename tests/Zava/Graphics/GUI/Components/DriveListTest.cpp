/*
 * Checks how a DriveList turns a mount table into named and labelled drive entries. The table, the
 * sysfs tree and the label folder are built in a temporary directory and passed in as Sources, so
 * the result does not depend on the machine's own mounts. The expected list starts with the top
 * folder and home, then follows the order of the table.
 */
#include "Zava/Graphics/GUI/Components/DriveList.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anything reads it.
    std::ofstream(path) << text;
}

TEST(DriveListTest, RootsHomeAndMediaMountsWithTheirKinds) {
    kivtest::TempDir dir;
    write(dir / "mounts",
          "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
          "proc /proc proc rw 0 0\n"
          "/dev/sdb1 /media/pilot/USB\\040STICK vfat rw 0 0\n"
          "server:/charts /mnt/charts nfs4 rw 0 0\n"
          "/dev/sr0 /media/pilot/DVD iso9660 ro 0 0\n"
          "tmpfs /run/media/pilot/scratch tmpfs rw 0 0\n"
          "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
          "LABELLED /media/pilot/Labelled ext4 rw 0 0\n"
          "/dev/sde1 /srv/data ext4 rw 0 0\n");
    // The flag decides between kinds that the file system type leaves open: 1 makes sdb1
    // Removable, 0 leaves sdc1 Local.
    write(dir / "sys" / "class" / "block" / "sdb1" / "removable", "1\n");
    write(dir / "sys" / "class" / "block" / "sdc1" / "removable", "0\n");
    // An empty file is enough as the device, since only its path is matched: the link in by-label
    // points to it and the mount table names it.
    write(dir / "dev" / "sdd1", "");
    const std::string labelled = (dir / "dev" / "sdd1").string();
    fs::create_directories(dir / "by-label");
    fs::create_symlink(dir / "dev" / "sdd1", dir / "by-label" / "FLIGHT\\x20DATA");

    {
        std::ifstream in(dir / "mounts");
        std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The temporary path is known only at run time, so it replaces the 8 characters of
        // LABELLED here. The mount point Labelled differs in case and is not found.
        table.replace(table.find("LABELLED"), 8, labelled);
        std::ofstream(dir / "mounts") << table;
    }
    Gui::DriveList::Sources sources;
    sources.mountTable = (dir / "mounts").string();
    sources.sysfsRoot = (dir / "sys").string();
    sources.labelFolder = (dir / "by-label").string();
    // The trailing slash must not reach the entry, whose expected name is /home/pilot.
    sources.home = "/home/pilot/";
    const auto entries = Gui::DriveList(sources).list();

    struct Row {
        std::string name;
        std::string label;
    };
    // The proc and /srv/data rows yield no entry. A volume label, with \x20 decoded to a space,
    // takes the place of the kind.
    const std::vector<Row> expected = {
        {"/", "/ Local"},
        {"/home/pilot", "pilot Local"},
        {"/media/pilot/USB STICK", "USB STICK Removable"},
        {"/mnt/charts", "charts Remote"},
        {"/media/pilot/DVD", "DVD CD/DVD"},
        {"/run/media/pilot/scratch", "scratch RAM"},
        {"/mnt/backup", "backup Local"},
        {"/media/pilot/Labelled", "Labelled FLIGHT DATA"},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].label, expected[i].label) << i;
        EXPECT_EQ(entries[i].type, DirectoryEntry::TYPE_DRIVE) << i;
        EXPECT_EQ(entries[i].date, "") << i;
    }
}

TEST(DriveListTest, AnUnreadableMountTableLeavesTheTopAndHome) {
    kivtest::TempDir dir;
    Gui::DriveList::Sources sources;
    sources.mountTable = (dir / "missing").string();
    sources.sysfsRoot = (dir / "sys").string();
    sources.labelFolder = (dir / "by-label").string();
    sources.home = "/home/pilot";
    const auto entries = Gui::DriveList(sources).list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "/");
    EXPECT_EQ(entries[0].label, "/ Unknown");
    EXPECT_EQ(entries[1].name, "/home/pilot");
    EXPECT_EQ(entries[1].label, "pilot Unknown");
}

TEST(DriveListTest, FileSystemKindsAndMountFieldEscapes) {
    EXPECT_EQ(Gui::DriveList::describeFileSystem("cifs"), "Remote");
    EXPECT_EQ(Gui::DriveList::describeFileSystem("fuse.sshfs"), "Remote");
    EXPECT_EQ(Gui::DriveList::describeFileSystem("udf"), "CD/DVD");
    EXPECT_EQ(Gui::DriveList::describeFileSystem("ramfs"), "RAM");
    // An empty answer means the type alone does not settle the kind.
    EXPECT_EQ(Gui::DriveList::describeFileSystem("ext4"), "");
    // Escapes are three octal digits: 040 is 32, a space, and 134 is 92, a backslash. An
    // incomplete one, such as \09 or a backslash at the end, is kept as it stands.
    EXPECT_EQ(Gui::DriveList::decodeMountField("a\\040b\\134c"), "a b\\c");
    EXPECT_EQ(Gui::DriveList::decodeMountField("a\\09"), "a\\09");
    EXPECT_EQ(Gui::DriveList::decodeMountField("end\\"), "end\\");
}

}  // namespace
