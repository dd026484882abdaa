/*
 * Checks the extraction of zip archives from files and from memory: the paths it reports, how it
 * names copies, which entries it refuses and how it keeps to its limits. The fixture gives each
 * test a temporary folder with one archive path and one output path, and the tests rewrite that
 * archive as they need. A refused entry leaves the entries extracted before it in place, whereas
 * an archive refused as a whole leaves nothing of its own. Most tests compare status, reported
 * paths, the tree on disk and the log.
 */
#include "framework/files/Archive.h"
#include "framework/files/ZipArchive.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

class ArchiveTest : public ::testing::Test {
protected:
    std::string archive() const { return (dir / "package.zip").string(); }
    std::string out() const { return (dir / "out").string(); }
    // Lists files and folders relative to the root. The order of directory iteration is not
    // specified, hence the sorting, and a missing root gives an empty list, so callers can use it
    // after a refusal too.
    std::vector<std::string> filesUnder(const fs::path& root) const {
        std::vector<std::string> names;
        if (!fs::exists(root)) {
            return names;
        }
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
    // The paths follow the archive's order. A folder is reported only where the archive has an
    // entry for it: "radar" is, "deep" and "deep/er" are not.
    EXPECT_EQ(result.paths, (std::vector<std::string>{out() + "/Descriptor.json", out() + "/radar",
                                                      out() + "/radar/24-0.wdp", out() + "/deep/er/file"}));
    EXPECT_EQ(kivtest::readFile(dir / "out/radar/24-0.wdp"), "tile");
    EXPECT_EQ(kivtest::readFile(dir / "out/deep/er/file"), std::string(300000, 'q'));
    // On disk the parent folders of "deep/er/file" exist as well, although no entry names them.
    EXPECT_EQ(filesUnder(dir / "out"), (std::vector<std::string>{"Descriptor.json", "deep", "deep/er", "deep/er/file",
                                                                 "radar", "radar/24-0.wdp"}));
}

TEST_F(ArchiveTest, WithoutOverwriteNumbersTheNewCopies) {
    // The dot in the folder name must not be taken for the start of an extension.
    kivtest::ZipBuilder().add("a.txt", "1").add("d.v2/noext", "2").write(archive());
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), false), 0);
    const auto second = Zava::ExtractArchive(archive(), out(), false);
    // The number goes before the extension, "a(1).txt", or at the end of a name that has none,
    // "noext(1)".
    EXPECT_EQ(second.paths, (std::vector<std::string>{out() + "/a(1).txt", out() + "/d.v2/noext(1)"}));
    Zava::ExtractArchive(archive(), out(), false);
    // The third extraction finds the plain name and number 1 taken and uses the next free one.
    EXPECT_TRUE(fs::exists(dir / "out/a(2).txt"));
    // With overwriting on, the plain name is written again and no third copy appears.
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), true), 0);
    EXPECT_FALSE(fs::exists(dir / "out/a(3).txt"));
}

TEST_F(ArchiveTest, NotAZipFileGivesLibzipsCodeSilently) {
    kivtest::CapturingLogWriter log;
    kivtest::writeFile(dir / "package.zip", "this is no archive at all, just some text");
    const auto result = Zava::ExtractArchive(archive(), out(), true);
    EXPECT_TRUE(result.paths.empty());
    // The status carries libzip's own code, and telling the user is left to the caller: nothing is
    // logged.
    EXPECT_EQ(result.status, ZIP_ER_NOZIP);
    EXPECT_EQ(log.all(), "");
    EXPECT_NE(Zava::ExtractArchiveStatus((dir / "missing.zip").string(), out(), true), 0);
}

TEST_F(ArchiveTest, RefusesHostileEntryNamesAndWritesNothingOutside) {
    struct Case {
        const char* name;
        bool link;
    };
    // Names that climb out at once or after a step down, an absolute one, one with a backslash, a
    // symbolic link, and one that comes out at the destination itself.
    const Case cases[] = {{"../evil", false},      {"/abs", false},       {"a/../../evil", false},
                          {"..\\evil", false},     {"sub/link", true},    {"a/..", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case keeps files of one case out of the checks of the next.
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
        // The destination lies two levels down, so a file that climbed out by one level would land
        // in "root", where the check below looks for it.
        const auto root = scratch / "root" / "out";
        const auto result = Zava::ExtractArchive(zip, root.string(), true);
        EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_REFUSED);
        // The entry before the refused one stays written and reported.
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
    // "small" with 5 bytes passes; "big" with 4096 does not, and not even a part of it may stay
    // behind.
    limits.maxEntrySize = 1000;
    const auto result = Zava::ExtractArchive(archive(), out(), true, limits);
    EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_REFUSED);
    EXPECT_EQ(result.paths.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "out/big"));
    EXPECT_EQ(filesUnder(dir / "out"), (std::vector<std::string>{"small"}));
    EXPECT_TRUE(log.contains("too large"));
}

TEST_F(ArchiveTest, RefusesAnArchiveWhoseEntriesDeclareMoreThanTheTotalLimit) {
    // 8 x 100 MiB of zeros: a few MB of archive, 800 MiB unpacked.
    kivtest::ZipBuilder builder;
    for (int i = 0; i < 8; ++i) {
        // Each entry stays below the default entry limit of 512 MiB, so only the total can refuse
        // the archive.
        builder.addZeros("zeros" + std::to_string(i), 100 * kMiB);
    }
    builder.write(archive());
    ASSERT_LT(fs::file_size(archive()), 8 * kMiB);
    kivtest::CapturingLogWriter log;
    Zava::ArchiveLimits limits;
    limits.maxTotalSize = 300 * kMiB;
    const auto result = Zava::ExtractArchive(archive(), out(), true, limits);
    EXPECT_EQ(result.status, Zava::EXTRACT_ARCHIVE_TOO_LARGE);
    EXPECT_TRUE(result.paths.empty());
    // The declared sizes are added up before writing, so the output folder is never made.
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused archive (its entries declare more than the limit of " +
                             std::to_string(300 * kMiB) + " bytes)"))
        << log.all();
}

TEST_F(ArchiveTest, TheTotalLimitHoldsAtItsBoundary) {
    kivtest::ZipBuilder().addZeros("a", kMiB).addZeros("b/c", kMiB).write(archive());
    struct Case {
        std::uint64_t limit;
        std::int32_t status;
    };
    // Two entries of one MiB declare 2097152 bytes together: a limit of just that passes, one byte
    // less refuses.
    for (const Case& c : {Case{2 * kMiB, Zava::EXTRACT_OK}, Case{2 * kMiB - 1, Zava::EXTRACT_ARCHIVE_TOO_LARGE}}) {
        SCOPED_TRACE(c.limit);
        fs::remove_all(out());
        Zava::ArchiveLimits limits;
        limits.maxTotalSize = c.limit;
        EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), true, limits), c.status);
        // Three names for two files, because the folder "b" is listed along with "a" and "b/c".
        EXPECT_EQ(filesUnder(out()).size(), c.status == Zava::EXTRACT_OK ? 3u : 0u);
    }
}

TEST_F(ArchiveTest, AnArchiveThatUnpacksToMoreThanTheTotalIsRemovedWhole) {
    // Zlib streams declare their packed size only: the limit is found passed while writing.
    const std::string bomb = kivtest::zlibCompress(std::string(2 * kMiB, '\0'));
    kivtest::ZipBuilder builder;
    for (int i = 0; i < 8; ++i) {
        builder.add("deep/tiles/" + std::to_string(i) + ".z", bomb);
    }
    builder.write(archive());
    fs::create_directories(out());
    // Was there before the extraction, so the removal must spare it.
    kivtest::writeFile(fs::path(out()) / "before.txt", "kept");
    kivtest::CapturingLogWriter log;
    Zava::ExtractOptions options;
    options.limits.maxTotalSize = 5 * kMiB;
    options.place = [](const std::string& name, bool) { return Zava::EntryPlacement{name, true}; };
    const auto result = Zava::ExtractArchiveBuffer(kivtest::readFile(archive()), out(), options);
    EXPECT_EQ(result.status, Zava::EXTRACT_ARCHIVE_TOO_LARGE);
    EXPECT_TRUE(result.paths.empty());
    // The folders "deep" and "deep/tiles", made along the way, are gone together with the files.
    EXPECT_EQ(filesUnder(out()), std::vector<std::string>{"before.txt"});
    EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused archive (it unpacks to more than the limit of " +
                             std::to_string(5 * kMiB) + " bytes); removed what it wrote under " + out()))
        << log.all();
}

TEST_F(ArchiveTest, RefusesAnArchiveWithMoreEntriesThanTheLimit) {
    kivtest::ZipBuilder builder;
    for (int i = 0; i < 20000; ++i) {
        // The entries are empty, so no size limit can come into play before the count does.
        builder.addStored("e/" + std::to_string(i), "");
    }
    builder.write(archive());
    kivtest::CapturingLogWriter log;
    Zava::ArchiveLimits limits;
    limits.maxEntries = 10000;
    const auto result = Zava::ExtractArchive(archive(), out(), true, limits);
    EXPECT_EQ(result.status, Zava::EXTRACT_TOO_MANY_ENTRIES);
    EXPECT_TRUE(result.paths.empty());
    EXPECT_FALSE(fs::exists(out()));
    // Refused before libzip reads its directory.
    EXPECT_TRUE(
        log.contains("Wx ExtractArchive: Refused archive (its directory holds more than the limit of 10000 entries)"))
        << log.all();

    // The limit counts folder entries too, and an archive of exactly the limit passes.
    kivtest::ZipBuilder().addFolder("f/").add("f/a", "1").add("b", "2").write(archive());
    // The folder entry and the two files make exactly three.
    limits.maxEntries = 3;
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), true, limits), Zava::EXTRACT_OK);
    limits.maxEntries = 2;
    EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), true, limits), Zava::EXTRACT_TOO_MANY_ENTRIES);
}

TEST_F(ArchiveTest, TheDefaultLimitsLeaveRoomForAnyWeatherPackage) {
    // Holds the default values in place; a change to them has to be made here as well.
    const Zava::ArchiveLimits limits;
    EXPECT_EQ(limits.maxEntrySize, 512 * kMiB);
    EXPECT_EQ(limits.maxTotalSize, 2048 * kMiB);
    EXPECT_EQ(limits.maxEntries, 100000u);
}

TEST_F(ArchiveTest, AFailedWriteStopsTheExtraction) {
    struct Case {
        const char* what;
        kivtest::ZipBuilder archive;
        std::string destination;
        // The errno expected in the result, or 0 where the extraction gives none.
        int writeError;
    };
    kivtest::writeFile(dir / "plain", "a file");
    // In the first case "a" is already a file when "a/b" needs it as a folder, which gives
    // ENOTDIR. In the second, "d" is a folder when it is to be opened as a file, which gives
    // EISDIR.
    const std::vector<Case> cases = {
        {"entry below a file entry", kivtest::ZipBuilder().add("a", "x").add("a/b", "y"), out(), ENOTDIR},
        {"file entry where a folder is", kivtest::ZipBuilder().addFolder("d/").add("d", "x"), out(), EISDIR},
        // The destination's own failure is logged where it is made, without its errno.
        {"destination below a file", kivtest::ZipBuilder().add("a", "x"), (dir / "plain" / "out").string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before could make this one fail for another reason.
        fs::remove_all(out());
        kivtest::CapturingLogWriter log;
        c.archive.write(archive());
        const auto result = Zava::ExtractArchive(archive(), c.destination, true);
        EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_WRITE_ERROR);
        EXPECT_EQ(result.writeError, c.writeError);
        EXPECT_FALSE(log.all().empty());
    }
    // The file standing in the way of the destination must come through unchanged.
    EXPECT_EQ(kivtest::readFile(dir / "plain"), "a file");
}

// What lets the caller tell a disk that took no more from a package whose names do not fit.
TEST_F(ArchiveTest, AWriteTheDiskRefusesGivesItsErrno) {
    // The archive is written before the limit is set. The large entry then needs 64 KiB where 16
    // KiB are allowed, while the small one fits.
    kivtest::ZipBuilder().add("small", "x").add("large", std::string(64 * 1024, 'y')).write(archive());
    kivtest::CapturingLogWriter log;
    // Declared outside the block so that it outlives the limit, which ends with the inner scope
    // before the results are checked.
    Zava::ExtractionResult result;
    {
        const kivtest::FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.isSet());
        result = Zava::ExtractArchive(archive(), out(), true);
    }
    EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_WRITE_ERROR);
    // The error a write gives when a file would grow past the size allowed to the process.
    EXPECT_EQ(result.writeError, EFBIG);
    EXPECT_EQ(result.paths, std::vector<std::string>{out() + "/small"});
    // The part written before the failure is removed, so no cut-off file can be taken for a whole
    // one.
    EXPECT_FALSE(fs::exists(dir / "out" / "large"));
}

TEST_F(ArchiveTest, RefusesOverLongNamesAsTooLong) {
    // Built from short folder names, so each part is within bounds and only the whole is too long.
    std::string deep;
    while (deep.size() < PATH_MAX) {
        deep += "abcdefgh/";
    }
    // Short enough as a name, too long once under the destination.
    std::string nearlyFull;
    // With a PATH_MAX of 4096, 40 folders of 101 characters make 4040, as a 41st would pass 4080.
    // The last part then adds 45, which gives 4085 characters: below PATH_MAX alone, above it with
    // the destination in front.
    while (nearlyFull.size() + 101 <= PATH_MAX - 16) {
        nearlyFull += std::string(100, 'c') + "/";
    }
    nearlyFull += std::string(PATH_MAX - 11 - nearlyFull.size(), 'f');
    // A single name one character over NAME_MAX, an over-long folder in the middle of a path, and
    // the two long paths built above.
    const std::vector<std::string> names = {std::string(NAME_MAX + 1, 'x'), "ok/" + std::string(300, 'y') + "/z",
                                            deep + "file", nearlyFull};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        kivtest::CapturingLogWriter log;
        kivtest::ZipBuilder().add("good.txt", "ok").add(name, "long").write(archive());
        fs::remove_all(out());
        const auto result = Zava::ExtractArchive(archive(), out(), true);
        EXPECT_EQ(result.status, Zava::EXTRACT_ENTRY_REFUSED);
        EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused zip entry (name too long): ")) << log.all();
        // The reason given must be the length, and not that the name leads out of the destination.
        EXPECT_FALSE(log.contains("leaves the root"));
        // The name is cut in the log line.
        EXPECT_LT(log.all().size(), 600u);
        EXPECT_EQ(filesUnder(out()), std::vector<std::string>{"good.txt"});
    }
}

TEST_F(ArchiveTest, NeverWritesThroughALinkAlreadyInTheDestination) {
    kivtest::TempDir outside;
    kivtest::writeFile(outside / "target.txt", "outside");
    fs::create_directories(out());
    // The entry names are harmless in themselves; what already lies in the destination would lead
    // the writing elsewhere, once through a folder link and once through a file link.
    fs::create_directory_symlink(outside.path(), fs::path(out()) / "sub");
    fs::create_symlink(outside / "target.txt", fs::path(out()) / "file.txt");
    // Numbering makes no exception: "file.txt" is refused as well and not written beside the link
    // as "file(1).txt".
    for (const bool overwrite : {true, false}) {
        for (const char* name : {"sub/x.txt", "file.txt"}) {
            SCOPED_TRACE(std::string(name) + (overwrite ? " overwriting" : " numbering"));
            kivtest::CapturingLogWriter log;
            kivtest::ZipBuilder().add(name, "evil").write(archive());
            EXPECT_EQ(Zava::ExtractArchiveStatus(archive(), out(), overwrite), Zava::EXTRACT_ENTRY_REFUSED);
            EXPECT_TRUE(log.contains("name passes through a link")) << log.all();
        }
    }
    // Neither the content of the linked file nor the listing of the linked folder may have
    // changed.
    EXPECT_EQ(kivtest::readFile(outside / "target.txt"), "outside");
    EXPECT_EQ(filesUnder(outside.path()), std::vector<std::string>{"target.txt"});
}

TEST_F(ArchiveTest, ExtractsFromMemoryWhereThePlacementSays) {
    const std::string plain(100000, 'p');
    // Besides good zlib streams there are a plain file, one the placement skips, a ".z" entry that
    // is no stream, an empty stream under an untidy name, and a folder whose name ends like a
    // stream's.
    kivtest::ZipBuilder()
        .add("in/a.z", kivtest::zlibCompress(plain))
        .add("in/raw.bin", "raw bytes")
        .add("skipped.txt", "not written")
        .add("in/bad.z", "no zlib stream")
        .add("in/big.z", kivtest::zlibCompress(std::string(5000, 'b')))
        .add("./in//empty.z", kivtest::zlibCompress(""))
        .addFolder("in/folder.z/")
        .write(archive());
    kivtest::CapturingLogWriter log;
    Zava::ExtractOptions options;
    std::vector<std::string> asked;
    // Asked about the entries in archive order. The slash added for folders only marks them in the
    // test's own list.
    options.place = [&](const std::string& name, bool folder) {
        asked.push_back(name + (folder ? "/" : ""));
        if (name == "skipped.txt" || folder) {
            // An empty placement leaves the entry out without an error.
            return Zava::EntryPlacement{};
        }
        const bool zlib = name.ends_with(".z");
        // Drops the three characters of "in/" and sets the inflate flag by the ending: "in/a.z"
        // becomes "staged/a.z.wdp", inflated, and "in/raw.bin" becomes "staged/raw.bin", copied.
        return Zava::EntryPlacement{"staged/" + name.substr(3) + (zlib ? ".wdp" : ""), zlib};
    };
    std::string bytes = kivtest::readFile(archive());
    auto result = Zava::ExtractArchiveBuffer(bytes, out(), options);
    // The broken stream does not count as a failure of the archive: it is logged and left out, and
    // the entries after it go on.
    EXPECT_EQ(result.status, Zava::EXTRACT_OK) << log.all();
    // The name arrives tidied: "./in//empty.z" is asked for as "in/empty.z".
    EXPECT_EQ(asked, (std::vector<std::string>{"in/a.z", "in/raw.bin", "skipped.txt", "in/bad.z", "in/big.z",
                                               "in/empty.z", "in/folder.z/"}));
    EXPECT_EQ(result.paths, (std::vector<std::string>{out() + "/staged/a.z.wdp", out() + "/staged/raw.bin",
                                                      out() + "/staged/big.z.wdp", out() + "/staged/empty.z.wdp"}));
    // Runs parallel to the paths and gives the sizes after inflating, so the empty stream counts
    // 0.
    EXPECT_EQ(result.sizes, (std::vector<std::uint64_t>{plain.size(), 9, 5000, 0}));
    EXPECT_EQ(kivtest::readFile(dir / "out/staged/a.z.wdp"), plain);
    EXPECT_EQ(kivtest::readFile(dir / "out/staged/raw.bin"), "raw bytes");
    EXPECT_FALSE(fs::exists(dir / "out/skipped.txt"));
    EXPECT_TRUE(log.contains("Wx zioerr: invalid or incomplete deflate data: " + out() + "/staged/bad.z.wdp"));

    // An entry that inflates beyond the entry limit is left out; the others go on.
    fs::remove_all(out());
    log.clear();
    // The limit applies to the 5000 inflated bytes as well, although the packed stream itself is
    // far below 4000.
    options.limits.maxEntrySize = 4000;
    asked.clear();
    kivtest::ZipBuilder().add("in/big.z", kivtest::zlibCompress(std::string(5000, 'b'))).add("in/raw.bin", "r").write(
        archive());
    bytes = kivtest::readFile(archive());
    result = Zava::ExtractArchiveBuffer(bytes, out(), options);
    EXPECT_EQ(result.status, Zava::EXTRACT_OK);
    EXPECT_EQ(result.paths, std::vector<std::string>{out() + "/staged/raw.bin"});
    EXPECT_TRUE(log.contains("Wx zioerr: inflated size above 4000 bytes: " + out() + "/staged/big.z.wdp"))
        << log.all();
    EXPECT_EQ(filesUnder(out()), (std::vector<std::string>{"staged", "staged/raw.bin"}));
}

// Entries that do not inflate are left out, each in a line of its own no more: the first is told
// with its reason, and the rest with their number once the extraction is done.
TEST_F(ArchiveTest, EntriesThatDoNotInflateAreToldOnce) {
    kivtest::ZipBuilder builder;
    for (int i = 0; i < 2000; ++i) {
        builder.addStored("in/" + std::to_string(i) + ".z", "no zlib stream");
    }
    // A valid stream that fails only by its size of 5000 bytes, so it joins the broken ones in the
    // count.
    builder.add("in/big.z", kivtest::zlibCompress(std::string(5000, 'b')));
    builder.add("in/good.z", kivtest::zlibCompress("good"));
    builder.write(archive());
    kivtest::CapturingLogWriter log;
    Zava::ExtractOptions options;
    options.limits.maxEntrySize = 4000;
    options.place = [](const std::string& name, bool) { return Zava::EntryPlacement{name + ".wdp", true}; };
    const std::string bytes = kivtest::readFile(archive());
    const auto result = Zava::ExtractArchiveBuffer(bytes, out(), options);
    EXPECT_EQ(result.status, Zava::EXTRACT_OK);
    EXPECT_EQ(result.paths, std::vector<std::string>{out() + "/in/good.z.wdp"});
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) {
        texts.push_back(line.text);
    }
    // 2000 broken streams and the too large one make 2001 left out. The first gets its own line
    // and the closing line counts the other 2000, which keeps the log short however many fail.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Wx zioerr: invalid or incomplete deflate data: " + out() + "/in/0.z.wdp\n",
                         "Wx ExtractArchive: 2000 more entries did not inflate and were left out\n",
                     }));
}

TEST_F(ArchiveTest, ExtractsFromMemoryAsFromAFile) {
    kivtest::ZipBuilder().add("Descriptor.json", "{}").addFolder("radar/").add("radar/24-0.wdp", "tile").write(
        archive());
    const std::string bytes = kivtest::readFile(archive());
    // Without a placement the entries keep their own names, as in the extraction from a file.
    const auto result = Zava::ExtractArchiveBuffer(bytes, out(), Zava::ExtractOptions{});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.paths, (std::vector<std::string>{out() + "/Descriptor.json", out() + "/radar",
                                                      out() + "/radar/24-0.wdp"}));
    EXPECT_EQ(kivtest::readFile(dir / "out/radar/24-0.wdp"), "tile");

    kivtest::CapturingLogWriter log;
    const auto broken = Zava::ExtractArchiveBuffer("this is no archive at all, just some text", out(), {});
    EXPECT_EQ(broken.status, ZIP_ER_NOZIP);
    EXPECT_EQ(log.all(), "");
}

TEST_F(ArchiveTest, OneOpeningServesALookAtOneEntryAndTheExtraction) {
    // The first two names come to the same path once tidied, so the archive holds
    // "Descriptor.json" twice. The look and the extraction must agree on which one counts, and for
    // both it is the last.
    kivtest::ZipBuilder()
        .add("Descriptor.json", "first")
        .add("./Descriptor.json", "second")
        .addFolder("folder/")
        .add("big", std::string(2000, 'b'))
        .addZeros("zeros", 2 * 1024 * 1024)
        .write(archive());
    const std::string bytes = kivtest::readFile(archive());
    Zava::ZipArchive opened = Zava::ZipArchive::openMemory(bytes);
    ASSERT_TRUE(opened.isOpen());
    struct Case {
        const char* name;
        std::uint64_t maxSize;
        std::uint64_t ratio;
        std::string content;
        std::int32_t status;
    };
    // The look is bounded as the extraction is: by the entry's size and ratio, before anything is inflated.
    for (const Case& c : {Case{"Descriptor.json", 1000, 0, "second", Zava::EXTRACT_OK},
                          Case{"folder", 1000, 0, "", Zava::EXTRACT_OK}, Case{"missing", 1000, 0, "", Zava::EXTRACT_OK},
                          Case{"big", 1999, 0, "", Zava::EXTRACT_ENTRY_REFUSED},
                          Case{"big", 2000, 100, std::string(2000, 'b'), Zava::EXTRACT_OK},
                          Case{"zeros", 4 * 1024 * 1024, 0, std::string(2 * 1024 * 1024, '\0'), Zava::EXTRACT_OK},
                          Case{"zeros", 4 * 1024 * 1024, 100, "", Zava::EXTRACT_ENTRY_REFUSED}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.maxSize) + " " + std::to_string(c.ratio));
        Zava::ArchiveLimits limits;
        limits.maxEntrySize = c.maxSize;
        limits.maxInflationRatio = c.ratio;
        const Zava::ZipArchive::EntryContent read = opened.readEntry(c.name, limits);
        EXPECT_EQ(read.bytes, c.content);
        EXPECT_EQ(read.status, c.status);
    }
    const auto result = opened.extract(out(), Zava::ExtractOptions{});
    EXPECT_EQ(result.status, Zava::EXTRACT_OK);
    EXPECT_EQ(kivtest::readFile(dir / "out/Descriptor.json"), "second");
    // The extraction ends the opening, so looks at single entries have to come before it.
    EXPECT_FALSE(opened.isOpen());

    const Zava::ZipArchive broken = Zava::ZipArchive::openMemory("no archive");
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.status(), ZIP_ER_NOZIP);
    // Reading from an archive that did not open gives empty content.
    EXPECT_EQ(broken.readEntry("big", {}).bytes, "");
    const Zava::ZipArchive missing = Zava::ZipArchive::openFile((dir / "missing.zip").string());
    // A missing file and bytes that are no archive are told apart by libzip's codes.
    EXPECT_EQ(missing.status(), ZIP_ER_NOENT);
}

}  // namespace
