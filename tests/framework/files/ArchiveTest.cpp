#include "framework/files/Archive.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    std::string archive() const { return (dir / "package.zip").string(); }
    std::string out() const { return (dir / "out").string(); }
    std::vector<std::string> filesUnder(const fs::path& root) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            names.push_back(fs::relative(entry.path(), root).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    kivtest::TempDir dir;
};

TEST_F(ArchiveTest, ExtractsEntriesAndFoldersInArchiveOrder) {
    kivtest::ZipBuilder()
        .add("Descriptor.json", "{}")
        .addFolder("radar/")
        .add("radar/24-0.wdp", "tile")
        .add("deep/er/file", std::string(300000, 'q'))
        .write(archive());
    const auto result = Zava::ExtractArchive(archive(), out(), true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.paths, (std::vector<std::string>{out() + "/Descriptor.json", out() + "/radar",
                                                      out() + "/radar/24-0.wdp", out() + "/deep/er/file"}));
    EXPECT_EQ(kivtest::readFile(dir / "out/radar/24-0.wdp"), "tile");
    EXPECT_EQ(kivtest::readFile(dir / "out/deep/er/file"), std::string(300000, 'q'));
    EXPECT_EQ(filesUnder(dir / "out"), (std::vector<std::string>{"Descriptor.json", "deep", "deep/er", "deep/er/file",
                                                                 "radar", "radar/24-0.wdp"}));
}

TEST_F(ArchiveTest, WithoutOverwriteNumbersTheNewCopies) {
    kivtest::ZipBuilder().add("a.txt", "1").add("d.v2/noext", "2").write(archive());
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), false), 0);
    const auto second = Zava::ExtractArchive(archive(), out(), false);
    EXPECT_EQ(second.paths, (std::vector<std::string>{out() + "/a(1).txt", out() + "/d.v2/noext(1)"}));
    Zava::ExtractArchive(archive(), out(), false);
    EXPECT_TRUE(fs::exists(dir / "out/a(2).txt"));
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), true), 0);
    EXPECT_FALSE(fs::exists(dir / "out/a(3).txt"));
}

TEST_F(ArchiveTest, NotAZipFileGivesLibzipsCodeSilently) {
    kivtest::CapturingLogWriter log;
    kivtest::writeFile(dir / "package.zip", "this is no archive at all, just some text");
    const auto result = Zava::ExtractArchive(archive(), out(), true);
    EXPECT_TRUE(result.paths.empty());
    EXPECT_EQ(result.status, ZIP_ER_NOZIP);
    EXPECT_EQ(log.all(), "");
    EXPECT_NE(Zava::ExtractArchiveStatus((dir / "missing.zip").string(), out(), true), 0);
}

TEST_F(ArchiveTest, RefusesHostileEntryNamesAndWritesNothingOutside) {
    struct Case {
        const char* name;
        bool link;
    };
    const Case cases[] = {{"../evil", false},      {"/abs", false},       {"a/../../evil", false},
                          {"..\\evil", false},     {"sub/link", true},    {"a/..", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivtest::TempDir scratch;
        kivtest::CapturingLogWriter log;
        kivtest::ZipBuilder builder;
        builder.add("good.txt", "ok");
        if (c.link) {
            builder.addLink(c.name, "/etc/passwd");
        } else {
            builder.add(c.name, "evil");
        }
        const std::string zip = (scratch / "p.zip").string();
        builder.write(zip);
        const auto root = scratch / "root" / "out";
        const auto result = Zava::ExtractArchive(zip, root.string(), true);
        EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_REFUSED);
        EXPECT_EQ(result.paths, (std::vector<std::string>{root.string() + "/good.txt"}));
        EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused zip entry"));
        EXPECT_FALSE(fs::exists(scratch / "root" / "evil"));
        EXPECT_FALSE(fs::exists("/abs"));
        EXPECT_FALSE(fs::exists(root / "sub" / "link"));
    }
}

TEST_F(ArchiveTest, RefusesAnEntryLargerThanTheLimit) {
    kivtest::CapturingLogWriter log;
    kivtest::ZipBuilder().add("small", "12345").add("big", std::string(4096, 'x')).write(archive());
    Zava::ArchiveLimits limits;
    limits.maxEntrySize = 1000;
    const auto result = Zava::ExtractArchive(archive(), out(), true, limits);
    EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_REFUSED);
    EXPECT_EQ(result.paths.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "out/big"));
    EXPECT_EQ(filesUnder(dir / "out"), (std::vector<std::string>{"small"}));
    EXPECT_TRUE(log.contains("too large"));
}

}  // namespace
