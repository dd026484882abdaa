#include "framework/files/Archive.h"
#include "framework/files/ZipArchive.h"
#include "framework/files/ZipDirectoryScan.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEndRecord = 22;

class ZipDirectoryScanTest : public ::testing::Test {
protected:
    /// An archive of `entries` empty entries, as libzip writes it.
    std::string archiveOf(int entries) const {
        kivtest::ZipBuilder builder;
        for (int i = 0; i < entries; ++i) {
            builder.addStored("e" + std::to_string(i), "");
        }
        builder.write((dir.path() / "a.zip").string());
        return kivtest::readFile(dir.path() / "a.zip");
    }

    kivtest::TempDir dir;
};

void putNumber(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// The archive with a comment that repeats its end record `copies` times: each copy is an end
/// record libzip finds and follows to the same directory.
std::string withRepeatedEndRecord(std::string bytes, std::size_t copies) {
    const std::string end = bytes.substr(bytes.size() - kEndRecord);
    bytes.resize(bytes.size() - 2);
    bytes.push_back(0);
    bytes.push_back(0);
    putNumber(bytes, bytes.size() - 2, copies * kEndRecord, 2);
    for (std::size_t i = 0; i < copies; ++i) {
        bytes += end;
    }
    return bytes;
}

/// The archive whose end record declares `count` entries, whatever its directory holds.
std::string declaring(std::string bytes, std::uint64_t count) {
    putNumber(bytes, bytes.size() - kEndRecord + 8, count, 2);
    putNumber(bytes, bytes.size() - kEndRecord + 10, count, 2);
    return bytes;
}

using kivtest::asZip64;
using kivtest::entriesLibzipOpens;

std::uint64_t counted(std::string_view bytes, std::uint64_t limit) {
    return Zava::scanZipDirectories(bytes, limit).entries;
}

TEST_F(ZipDirectoryScanTest, AnArchiveCountsItsEntries) {
    for (const int entries : {0, 1, 7, 3000}) {
        const std::string bytes = archiveOf(entries);
        EXPECT_EQ(counted(bytes, 100000), static_cast<std::uint64_t>(entries)) << entries;
        EXPECT_EQ(entriesLibzipOpens(bytes), entries);
    }
    // In the zip64 form too.
    const std::string zip64 = asZip64(archiveOf(40), 40);
    EXPECT_EQ(entriesLibzipOpens(zip64), 40);
    EXPECT_EQ(counted(zip64, 100000), 40u);
}

// libzip follows every end record in the archive's last 64 KiB, and reads the directory of each.
TEST_F(ZipDirectoryScanTest, EveryEndRecordLibzipFollowsIsCounted) {
    const std::string bytes = withRepeatedEndRecord(archiveOf(100), 40);
    EXPECT_EQ(entriesLibzipOpens(bytes), 100);
    EXPECT_EQ(counted(bytes, 100000), 100u * 41);
    // Counting stops past the limit.
    EXPECT_EQ(counted(bytes, 150), 151u);
    // A directory larger than its end record declares is read to its end, and room is made for
    // 65536 entries more.
    EXPECT_EQ(counted(declaring(archiveOf(300), 1), 100000), 65537u);
    // A zip64 end record is set up as it declares, and only when its directory has room for them.
    EXPECT_EQ(counted(asZip64(archiveOf(40), 41), 100000), 41u);
    EXPECT_EQ(counted(asZip64(archiveOf(40), 1u << 20), 100000), 0u);
}

// Locators and end records that fill the searched tail, each leading to a zip64 end record of one
// entry over a directory of thousands: libzip reads one entry for each, and finds each inconsistent.
TEST_F(ZipDirectoryScanTest, EndRecordsBeforeAZip64DirectoryAreCountedAsItDeclares) {
    kivtest::CapturingLogWriter log;
    const std::string bytes = asZip64(archiveOf(3000), 1, 1500);
    EXPECT_EQ(entriesLibzipOpens(bytes), -1);
    EXPECT_EQ(counted(bytes, 50000), 1500u);
    EXPECT_FALSE(Zava::scanZipDirectories(bytes, 50000).overlap);
    // The declared counts meet one budget for all of them.
    EXPECT_EQ(counted(bytes, 1499), 1500u);
    EXPECT_EQ(counted(asZip64(archiveOf(40), 40, 3), 100), 101u);
    EXPECT_EQ(Zava::ZipArchive::openMemory(bytes, 1499).status(), Zava::EXTRACT_TOO_MANY_ENTRIES);

    // Within the limit, libzip refuses it, and nothing is written.
    Zava::ExtractOptions options;
    options.limits.maxEntries = 50000;
    options.limits.maxInflationRatio = 100;
    EXPECT_EQ(Zava::ExtractArchiveBuffer(bytes, (dir.path() / "out").string(), options).status, ZIP_ER_INCONS);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST_F(ZipDirectoryScanTest, BrokenBytesCountNothingTheyDoNotHold) {
    const std::string bytes = archiveOf(20);
    for (std::size_t cut = 0; cut <= bytes.size(); cut += 7) {
        const std::string part = bytes.substr(0, cut);
        EXPECT_LE(counted(part, 100000), 20u) << cut;
        EXPECT_LE(counted(bytes.substr(bytes.size() - cut), 100000), 20u) << cut;
    }
    // End records that point anywhere.
    std::string wild = archiveOf(3);
    putNumber(wild, wild.size() - kEndRecord + 12, 0xFFFFFFF0, 4);
    EXPECT_EQ(counted(wild, 100000), 0u);
    putNumber(wild, wild.size() - kEndRecord + 12, 46 * 2, 4);
    putNumber(wild, wild.size() - kEndRecord + 16, 0, 4);
    EXPECT_LE(counted(wild, 100000), 3u);
    EXPECT_EQ(counted("PK\5\6", 100000), 0u);
    EXPECT_EQ(counted(std::string(70000, '\0') + "PK\5\6" + std::string(18, '\0'), 100000), 0u);
}

TEST_F(ZipDirectoryScanTest, AnArchiveBeyondTheLimitIsNotOpened) {
    kivtest::CapturingLogWriter log;
    const std::string bytes = archiveOf(120);
    EXPECT_TRUE(Zava::ZipArchive::openMemory(bytes, 120).isOpen());
    const Zava::ZipArchive refused = Zava::ZipArchive::openMemory(bytes, 119);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.status(), Zava::EXTRACT_TOO_MANY_ENTRIES);
    EXPECT_TRUE(log.contains("Refused archive (its directory holds more than the limit of 119 entries)")) << log.all();

    // 120 entries read 31 times: far more than the 120 it holds.
    const std::string repeated = withRepeatedEndRecord(bytes, 30);
    EXPECT_FALSE(Zava::ZipArchive::openMemory(repeated, 3000).isOpen());
    EXPECT_TRUE(Zava::ZipArchive::openMemory(repeated, 120 * 31).isOpen());

    // The extraction of a buffer holds to its own limit before it opens the archive.
    Zava::ExtractOptions options;
    options.limits.maxEntries = 119;
    EXPECT_EQ(Zava::ExtractArchiveBuffer(bytes, (dir.path() / "out").string(), options).status,
              Zava::EXTRACT_TOO_MANY_ENTRIES);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

/// The bytes written as the archive file `name` in `dir`.
std::string writtenAs(const kivtest::TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// An archive file is refused before libzip opens it, by the extraction's own limit: libzip would
// read its directory once for each end record (2,000 entries behind 2,900 of them took 49 s).
TEST_F(ZipDirectoryScanTest, AnArchiveFileBeyondTheLimitIsNotExtracted) {
    kivtest::CapturingLogWriter log;
    const std::string repeated = writtenAs(dir, "repeated.zip", withRepeatedEndRecord(archiveOf(100), 40));
    Zava::ArchiveLimits limits;
    limits.maxEntries = 3000;
    EXPECT_EQ(Zava::ExtractArchive(repeated, (dir.path() / "out").string(), true, limits).status,
              Zava::EXTRACT_TOO_MANY_ENTRIES);
    EXPECT_TRUE(log.contains("Refused archive (its directory holds more than the limit of 3000 entries)")) << log.all();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));

    // Within the limit it is read as before: the end records all lead to the same 100 entries.
    limits.maxEntries = 100 * 41;
    const auto extracted = Zava::ExtractArchive(repeated, (dir.path() / "out").string(), true, limits);
    EXPECT_EQ(extracted.status, Zava::EXTRACT_OK);
    EXPECT_EQ(extracted.paths.size(), 100u);
}

// A file is counted as the same bytes in memory are, reading only where libzip looks: forms whose
// tail is full, whose directory is larger than the window a file is read through, broken ones.
TEST_F(ZipDirectoryScanTest, AFileCountsAsItsBytes) {
    const std::string many = archiveOf(3000);
    std::vector<std::string> forms = {
        archiveOf(0),
        many,
        withRepeatedEndRecord(archiveOf(100), 40),
        // 2,978 copies fill the longest comment: the whole searched tail is end records.
        withRepeatedEndRecord(archiveOf(5), 2978),
        withRepeatedEndRecord(many, 300),
        declaring(archiveOf(300), 1),
        asZip64(archiveOf(40), 40),
        asZip64(archiveOf(40), 1u << 20),
        asZip64(many, 1, 1000),
        kivtest::withHeaderlessEntriesSharingFirst(archiveOf(3), 20),
        kivtest::withBrokenLocalHeader(archiveOf(3), 1),
        many.substr(0, many.size() / 2),
        many.substr(many.size() / 3),
        std::string(70000, '\0') + "PK\5\6" + std::string(18, '\0'),
        "PK\5\6",
        "",
    };
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = writtenAs(dir, "form" + std::to_string(i) + ".zip", forms[i]);
        for (const std::uint64_t limit : {std::uint64_t{100}, std::uint64_t{1000000}}) {
            const auto file = Zava::scanZipFileDirectories(path, limit);
            const Zava::ZipDirectoryScan memory = Zava::scanZipDirectories(forms[i], limit);
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->entries, memory.entries) << limit;
            EXPECT_EQ(file->overlap, memory.overlap) << limit;
            EXPECT_EQ(file->headerMissing, memory.headerMissing) << limit;
        }
    }
    EXPECT_FALSE(Zava::scanZipFileDirectories((dir.path() / "missing.zip").string(), 100).has_value());
}

TEST_F(ZipDirectoryScanTest, AnArchiveFileBeyondTheLimitIsNotOpened) {
    kivtest::CapturingLogWriter log;
    const std::string path = writtenAs(dir, "a.zip", archiveOf(120));
    EXPECT_TRUE(Zava::ZipArchive::openFile(path, 120).isOpen());
    const Zava::ZipArchive refused = Zava::ZipArchive::openFile(path, 119);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.status(), Zava::EXTRACT_TOO_MANY_ENTRIES);
    EXPECT_TRUE(log.contains("Refused archive (its directory holds more than the limit of 119 entries)")) << log.all();

    // A file that is no archive, or none at all, still gives libzip's own error.
    EXPECT_EQ(Zava::ZipArchive::openFile(writtenAs(dir, "text.zip", "no archive"), 1).status(), ZIP_ER_NOZIP);
    EXPECT_EQ(Zava::ZipArchive::openFile((dir.path() / "missing.zip").string(), 1).status(), ZIP_ER_NOENT);
}

}  // namespace
