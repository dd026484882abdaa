/*
 * Checks that archives are refused when their entries share bytes, lack a local header, or unpack
 * to more than the archive's own size allows, and that ordinary packages still pass. Archives are
 * built with ZipBuilder, partly altered byte by byte, and then given to the directory scan, to the
 * opening and to the extraction from memory and from a file. Beside the status, the tests compare
 * what is left on disk and what was logged.
 */
#include "framework/files/Archive.h"
#include "framework/files/ZipArchive.h"
#include "framework/files/ZipDirectoryScan.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <random>
#include <string>

namespace shareddatatest {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr const char* kOverlapLine =
    "Wx ExtractArchive: Refused archive (two of its entries share bytes: one lies in the other's data)";

/// Bytes of a few levels in runs, which deflate a few times smaller, as tiles do.
std::string tileLike(std::size_t size, unsigned seed) {
    // A fixed seed makes the same bytes on each run, so the archive sizes that the bounds depend
    // on repeat as well.
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < size) {
        // Runs of 1 to 12 equal bytes with values 0 to 15. The last run is cut to what is still
        // wanted, so the result has exactly the size asked for.
        bytes.append(std::min<std::size_t>(1 + random() % 12, size - bytes.size()), static_cast<char>(random() % 16));
    }
    return bytes;
}

/// What the weather store takes: 16 MiB an entry, 256 MiB in all, 100:1 at most.
Zava::ArchiveLimits weatherLike() {
    Zava::ArchiveLimits limits;
    limits.maxEntrySize = 16 * kMiB;
    limits.maxTotalSize = 256 * kMiB;
    limits.maxInflationRatio = 100;
    return limits;
}

using kivtest::entriesLibzipOpens;

class ArchiveSharedDataTest : public ::testing::Test {
protected:
    // Goes through a file in the test's folder, which the next call overwrites. The returned bytes
    // are a copy and stay valid.
    std::string written(const kivtest::ZipBuilder& builder) const {
        builder.write((dir.path() / "built.zip").string());
        return kivtest::readFile(dir.path() / "built.zip");
    }
    std::string out() const { return (dir.path() / "out").string(); }

    kivtest::TempDir dir;
};

constexpr const char* kDamagedLine =
    "Wx ExtractArchive: Refused archive (an entry's local header is missing where its directory places it: the "
    "archive is damaged)";

TEST_F(ArchiveSharedDataTest, EntriesThatShareBytesAreRefusedBeforeAnythingIsWritten) {
    const std::string one = written(kivtest::ZipBuilder().add("tile.wdp", tileLike(16 * 1024, 1)));
    // The second entry is there to have its local header led elsewhere or broken, while the first
    // stays intact.
    const std::string two =
        written(kivtest::ZipBuilder().add("tile.wdp", tileLike(16 * 1024, 2)).addStored("text.txt", "metars"));
    // A MiB of zeros deflates to about a kilobyte: each copy within no ratio, together far beyond it.
    const std::string zeros = written(kivtest::ZipBuilder().add("zeros.bin", std::string(kMiB, '\0')));
    struct Case {
        const char* what;
        std::string bytes;
        // The number of entries libzip itself finds in the archive, including the added ones.
        std::int64_t entries;
        // Expected alike from the opening and from both extractions.
        std::int32_t status;
        // Set where an entry's directory record leads to a place without a local header. It may go
        // together with an overlap, and then the overlap decides the status.
        bool headerless = false;
    };
    // The helpers add to the first entry: 1 + 15 copies make 16 entries, and 1 + 90 make 91.
    // Offset 0 is the first entry's header, while offset 200 lies within its packed tile.
    const Case cases[] = {
        {"sixteen entries at one local header", kivtest::withSharedFirstEntry(one, 15), 16,
         Zava::EXTRACT_OVERLAPPING_ENTRIES},
        {"two entries at one local header", kivtest::withLocalHeaderAt(two, 1, 0), 2,
         Zava::EXTRACT_OVERLAPPING_ENTRIES},
        {"a local header inside another entry's data", kivtest::withLocalHeaderAt(two, 1, 200), 2,
         Zava::EXTRACT_OVERLAPPING_ENTRIES, true},
        {"entries without local headers led to one stream", kivtest::withHeaderlessEntriesSharingFirst(zeros, 90), 91,
         Zava::EXTRACT_OVERLAPPING_ENTRIES, true},
        {"an entry without its local header", kivtest::withBrokenLocalHeader(two, 1), 2, ZIP_ER_INCONS, true},
        {"entries one after the other", two, 2, Zava::EXTRACT_OK},
        {"one entry", one, 1, Zava::EXTRACT_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // libzip itself opens every one of them.
        ASSERT_EQ(entriesLibzipOpens(c.bytes), c.entries);
        const fs::path file = dir.path() / "case.zip";
        kivtest::writeFile(file, c.bytes);
        const Zava::ZipDirectoryScan scan = Zava::scanZipDirectories(c.bytes, 100);
        EXPECT_EQ(scan.overlap, c.status == Zava::EXTRACT_OVERLAPPING_ENTRIES);
        // The scan reports the two findings separately. An entry that merely lacks its header is
        // no overlap.
        EXPECT_EQ(scan.headerMissing, c.headerless);
        EXPECT_EQ(Zava::ZipArchive::openMemory(c.bytes).status(), c.status);

        // Whatever the limits: those of weather packages, the defaults, and those as a briefing's (no ratio,
        // few entries).
        Zava::ArchiveLimits briefingLike;
        // Leaves room for the largest case with its 91 entries, so the count limit cannot refuse
        // it before the overlap is found.
        briefingLike.maxEntries = 100;
        for (const Zava::ArchiveLimits& limits : {weatherLike(), Zava::ArchiveLimits{}, briefingLike}) {
            kivtest::CapturingLogWriter log;
            Zava::ExtractOptions options;
            options.limits = limits;
            const auto fromMemory = Zava::ExtractArchiveBuffer(c.bytes, out(), options);
            // Extracts to a folder of its own, so neither extraction can hide what the other left
            // behind.
            const auto fromFile = Zava::ExtractArchive(file.string(), out() + "2", true, limits);
            EXPECT_EQ(fromMemory.status, c.status);
            EXPECT_EQ(fromFile.status, c.status);
            if (c.status != Zava::EXTRACT_OK) {
                EXPECT_TRUE(fromMemory.paths.empty());
                EXPECT_FALSE(fs::exists(out()));
                EXPECT_FALSE(fs::exists(out() + "2"));
                // One line from each of the two extractions. The opening above ran before the log
                // was captured.
                EXPECT_EQ(log.lines().size(), 2u) << log.all();
                EXPECT_TRUE(log.contains(c.status == ZIP_ER_INCONS ? kDamagedLine : kOverlapLine)) << log.all();
            } else {
                EXPECT_EQ(log.all(), "");
            }
            // The next round must start without output, or its checks for an absent folder would
            // see files from this one.
            fs::remove_all(out());
            fs::remove_all(out() + "2");
        }
    }
}

TEST_F(ArchiveSharedDataTest, EntriesWithinTheirRatioCannotTogetherPassTheArchivesOwnSizeTimesIt) {
    // Entries of up to a MiB are not held to the ratio: twenty of zeros make a few kilobytes.
    kivtest::ZipBuilder zeros;
    for (int i = 0; i < 20; ++i) {
        zeros.addZeros("zeros/" + std::to_string(i), kMiB);
    }
    const std::string bytes = written(zeros);
    // The test needs the declared 20 MiB to lie above 100 times the archive's size, that is, an
    // archive below about 209700 bytes.
    ASSERT_LT(bytes.size() * 100, 20 * kMiB);
    // The larger of 100 times the archive's size and one MiB. An archive of 24000 bytes, for
    // example, would get a bound of 2400000.
    const std::string bound = std::to_string(std::max(bytes.size() * 100, kMiB));

    kivtest::CapturingLogWriter log;
    Zava::ExtractOptions options;
    options.limits = weatherLike();
    const auto refused = Zava::ExtractArchiveBuffer(bytes, out(), options);
    EXPECT_EQ(refused.status, Zava::EXTRACT_ARCHIVE_TOO_LARGE);
    // The declared sizes alone pass the bound, so the refusal comes before the output folder is
    // made.
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused archive (its entries declare more than the limit of " + bound +
                             " bytes, 100 times its own size); nothing written to " + out()))
        << log.all();

    // Without a ratio only the total limit holds.
    options.limits.maxInflationRatio = 0;
    // The 20 MiB lie well below the total limit of 256 MiB.
    EXPECT_EQ(Zava::ExtractArchiveBuffer(bytes, out(), options).status, Zava::EXTRACT_OK);
}

TEST_F(ArchiveSharedDataTest, ZlibEntriesInflatingPastTheArchivesOwnBoundAreRemovedWhole) {
    // Zlib streams declare their packed size only: the bound is found passed while writing.
    const std::string stream = kivtest::zlibCompress(std::string(kMiB, '\0'));
    kivtest::ZipBuilder builder;
    for (int i = 0; i < 8; ++i) {
        // Stored without further packing, so the archive declares only the short length of the
        // zlib stream and not the MiB it inflates to.
        builder.addStored("tiles/" + std::to_string(i) + ".z", stream);
    }
    const std::string bytes = written(builder);
    kivtest::CapturingLogWriter log;
    Zava::ExtractOptions options;
    options.limits = weatherLike();
    // The second member asks for the entry to be inflated as a zlib stream while it is written.
    options.place = [](const std::string& name, bool) { return Zava::EntryPlacement{name, true}; };
    const auto result = Zava::ExtractArchiveBuffer(bytes, out(), options);
    EXPECT_EQ(result.status, Zava::EXTRACT_ARCHIVE_TOO_LARGE);
    EXPECT_TRUE(result.paths.empty());
    // The output folder itself may remain, but nothing may be left in it.
    EXPECT_EQ(fs::exists(out()) ? std::distance(fs::directory_iterator(out()), fs::directory_iterator()) : 0, 0);
    // Eight short streams make an archive whose size times 100 stays below a MiB, so the floor of
    // one MiB is the bound. The first tile just fills it and the second passes it.
    EXPECT_TRUE(log.contains("Wx ExtractArchive: Refused archive (it unpacks to more than the limit of " +
                             std::to_string(kMiB) + " bytes, 100 times its own size)"))
        << log.all();
}

TEST_F(ArchiveSharedDataTest, PackagesOfRealRatiosExtractWithinTheBounds) {
    // Tiles deflated by the archive, and tiles that are zlib streams stored as they are.
    kivtest::ZipBuilder builder;
    std::uint64_t plain = 0;
    for (unsigned i = 0; i < 12; ++i) {
        const std::string tile = tileLike(16 * 1024, i);
        plain += tile.size();
        // Even numbers are deflated by the archive, odd ones are stored as finished zlib streams,
        // so both ways of packing count towards the same bounds.
        if (i % 2 == 0) {
            builder.add("Radar/" + std::to_string(i) + ".wdp", tile);
        } else {
            builder.addStored("Winds/" + std::to_string(i) + ".z", kivtest::zlibCompress(tile));
        }
    }
    const std::string bytes = written(builder);
    Zava::ExtractOptions options;
    options.limits = weatherLike();
    // Only names ending in ".z" are inflated again; the others come out of the archive as plain
    // tiles already.
    options.place = [](const std::string& name, bool) { return Zava::EntryPlacement{name, name.ends_with(".z")}; };
    const auto result = Zava::ExtractArchiveBuffer(bytes, out(), options);
    EXPECT_EQ(result.status, Zava::EXTRACT_OK);
    EXPECT_EQ(result.paths.size(), 12u);
    std::uint64_t unpacked = 0;
    for (const std::uint64_t size : result.sizes) {
        unpacked += size;
    }
    // The reported sizes are those of the unpacked content for both kinds, so they add up to the
    // 12 x 16384 = 196608 bytes put in.
    EXPECT_EQ(unpacked, plain);
}

TEST(ArchiveLimitsTest, TheTotalOfAnArchiveIsBoundedByItsOwnSizeTimesTheRatio) {
    Zava::ArchiveLimits limits = weatherLike();
    struct Case {
        std::uint64_t archiveSize;
        std::uint64_t ratio;
        std::uint64_t total;
    };
    // 1000 x 100 = 100000 is raised to one MiB, while 10 MiB x 100 = 1000 MiB is cut to the total
    // limit. Half the largest 64-bit number times 100 would wrap round, yet it must give the total
    // limit too.
    for (const Case& c : {
             Case{177741, 100, 17774100},              // the ratio times the size
             Case{1000, 100, kMiB},                    // never below the size that is free of the ratio
             Case{10 * kMiB, 100, 256 * kMiB},         // the total limit, where it is smaller
             Case{UINT64_MAX / 2, 100, 256 * kMiB},    // no overflow
             Case{177741, 0, 256 * kMiB},              // no ratio: the total limit alone
         }) {
        SCOPED_TRACE(c.archiveSize);
        // The other limits stay as they were, so only the ratio and the archive's size vary
        // between the cases.
        limits.maxInflationRatio = c.ratio;
        EXPECT_EQ(limits.totalFor(c.archiveSize), c.total);
    }
}

}  // namespace
}  // namespace shareddatatest
