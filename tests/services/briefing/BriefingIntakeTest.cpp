/*
 * Stores briefing packages through BriefingIntake and checks that a package is taken whole or
 * leaves the stored briefing as it was. A package is unpacked into a staging folder beside the
 * briefing folder, gets a .meta record per document, is flushed and then swapped in. Settings
 * carry the history switch, the archive limits and the disk operations, which the tests replace
 * one at a time to make a chosen step fail. The outcome tells a package's own error from a fault
 * of the folder: both leave the documents empty, but only the second fills the fault.
 */
#include "services/briefing/BriefingIntake.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using preflight::BriefingIntake;

class BriefingIntakeTest : public ::testing::Test {
protected:
    // The trailing slash belongs to the path handed to the intake, and tests append file names
    // straight to it. The staging folder is its sibling, not its child, so a swap can replace the
    // whole briefing folder.
    std::string folder() const { return (root / "briefings").string() + "/"; }
    fs::path staging() const { return root / "briefings.staging"; }

    /// An archive of `count` small documents.
    std::string archiveOf(int count, std::size_t size = 10) {
        kivtest::ZipBuilder zip;
        for (int i = 0; i < count; ++i) {
            // The number only has to make each name unique: a count of 100 gives the endings 10 to
            // 109, which need not be real days. The first archive entry is therefore always
            // FLT_EDDF_2026-12-10.pdf, a name that storePrevious() does not use.
            zip.add("FLT_EDDF_2026-12-" + std::to_string(10 + i) + ".pdf", std::string(size, 'x'));
        }
        // The counter is raised before use, so archives built in one test get different files.
        const std::string path = (root / ("package" + std::to_string(++mArchives) + ".zip")).string();
        zip.write(path);
        return path;
    }

    // Puts a document and its record in place by hand, without the intake, so that the starting
    // state does not depend on the code under test.
    void storePrevious() {
        fs::create_directories(folder());
        kivtest::writeFile(folder() + "FLT_EDDF_2026-12-09.pdf", "previous");
        kivtest::writeFile(folder() + "FLT_EDDF_2026-12-09.pdf.meta", "{}");
    }

    // Maps file names to contents for comparing the folder before and after. Keys are bare names,
    // so two files of one name in different subfolders would fall together. The iterator throws
    // when the folder is missing, which fails a test whose briefing folder has vanished.
    std::map<std::string, std::string> stored() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder())) {
            entries[entry.path().filename().string()] = kivtest::readFile(entry.path());
        }
        return entries;
    }

    kivtest::TempDir root;
    kivtest::CapturingLogWriter log;
    int mArchives = 0;
};

TEST_F(BriefingIntakeTest, AnArchiveBeyondItsLimitsIsRefusedWholeAndTheStoredBriefingStays) {
    struct Case {
        const char* what;
        int entries;
        std::size_t size;
        Zava::ArchiveLimits limits;
        Zava::ExtractStatus status;
    };
    Zava::ArchiveLimits smallTotal = BriefingIntake::defaultLimits();
    // Three entries of 400 bytes make 1200, over this total of 1000, although each entry alone
    // would fit.
    smallTotal.maxTotalSize = 1000;
    Zava::ArchiveLimits fewEntries = BriefingIntake::defaultLimits();
    // Three entries against two allowed; at 10 bytes each, their size cannot be the cause of the
    // refusal.
    fewEntries.maxEntries = 2;
    const Case cases[] = {
        {"entries that are larger together than the total", 3, 400, smallTotal, Zava::EXTRACT_ARCHIVE_TOO_LARGE},
        {"more entries than allowed", 3, 10, fewEntries, Zava::EXTRACT_TOO_MANY_ENTRIES},
        {"more entries than a briefing holds", 101, 10, BriefingIntake::defaultLimits(),
         Zava::EXTRACT_TOO_MANY_ENTRIES},
    };
    for (const bool history : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (history ? " with history" : " without history"));
            // Each round starts from the same two files, whatever the round before left behind.
            fs::remove_all(folder());
            storePrevious();
            const auto before = stored();
            log.clear();
            BriefingIntake::Settings settings;
            settings.saveHistory = history;
            settings.limits = c.limits;
            const auto outcome = BriefingIntake(folder(), settings).store(archiveOf(c.entries, c.size), {});
            EXPECT_TRUE(outcome.documents.empty());
            EXPECT_EQ(stored(), before);
            EXPECT_FALSE(fs::exists(staging()));
            // The status appears as a number in the log line, which proves that the intended limit
            // refused the archive and not some other error with the same empty outcome.
            EXPECT_TRUE(log.contains("Error " + std::to_string(c.status) + " in unzipPreflightBriefing.")) << log.all();
        }
    }
}

// Ninety entries led to one deflated MiB from offsets that hold no local header: the briefing's limits
// hold no ratio, and each entry would unpack that MiB again.
TEST_F(BriefingIntakeTest, EntriesLedToOneStreamWithoutLocalHeadersAreRefusedWhole) {
    storePrevious();
    const auto before = stored();
    const fs::path plain = root / "plain.zip";
    // One MiB of zeros deflates to very little, so the archive file stays small while every entry
    // that points at it claims the full size.
    kivtest::ZipBuilder().add("FLT_EDDF_2026-12-10.pdf", std::string(1024 * 1024, '\0')).write(plain.string());
    const fs::path shared = root / "shared.zip";
    // Ninety entries stay below the hundred a briefing may hold, so the entry count cannot be what
    // refuses this archive; the log line below must name the overlap.
    kivtest::writeFile(shared, kivtest::withHeaderlessEntriesSharingFirst(kivtest::readFile(plain), 90));
    const auto outcome = BriefingIntake(folder(), {}).store(shared.string(), {});
    EXPECT_TRUE(outcome.documents.empty());
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_TRUE(
        log.contains("Error " + std::to_string(Zava::EXTRACT_OVERLAPPING_ENTRIES) + " in unzipPreflightBriefing."))
        << log.all();
}

TEST_F(BriefingIntakeTest, ABriefingUpToTheEntryLimitIsStored) {
    storePrevious();
    BriefingIntake::Settings settings;
    // Two hundred files flushed one by one take a second of a real disk; the flushes have a test of their own.
    settings.disk.flush = [](const std::string&) { return 0; };
    // Exactly one hundred entries is the largest count accepted; the limits test above has 101
    // refused.
    const auto outcome = BriefingIntake(folder(), settings).store(archiveOf(100), {"2026-12-10 06:00:00", "07:30:00"});
    // Each document brings its .meta record, so the folder holds 200 files afterwards. The
    // assertion stops the test before front() would be called on an empty list.
    ASSERT_EQ(outcome.documents.size(), 100u);
    EXPECT_EQ(outcome.documents.front(), folder() + "FLT_EDDF_2026-12-10.pdf");
    // Without history the new briefing replaced the previous one.
    EXPECT_EQ(stored().size(), 200u);
    EXPECT_FALSE(fs::exists(folder() + "FLT_EDDF_2026-12-09.pdf"));
    EXPECT_FALSE(fs::exists(staging()));
}

// As root no permission stops a write: a file where a folder must go does.
TEST_F(BriefingIntakeTest, AFolderThatCannotBeMadeIsTheFaultAndAPackagesOwnClashIsNot) {
    // The briefing folder would have to be made below this file, which no user can do. The fault
    // names the file itself, not the briefings folder that was asked for.
    kivtest::writeFile(root / "blocked", "in the way");
    const std::string blocked = (root / "blocked").string();
    const auto refused =
        BriefingIntake(blocked + "/briefings/", BriefingIntake::Settings{}).store(archiveOf(1), {});
    EXPECT_TRUE(refused.documents.empty());
    EXPECT_EQ(refused.fault.place, blocked);
    EXPECT_TRUE(refused.fault.fileInTheWay);

    // A stored file named as the package's document folder: the package cannot be placed, the folder is fine.
    storePrevious();
    // With history the stored files stay beside the new ones, so the file notes and the package's
    // folder notes/ need the same name in one folder. Without history the stored file would give
    // way and nothing would clash.
    kivtest::writeFile(folder() + "notes", "kept");
    kivtest::ZipBuilder zip;
    zip.add("notes/FLT_EDDF_2026-12-10.pdf", "new");
    const std::string archive = (root / "notes.zip").string();
    zip.write(archive);
    BriefingIntake::Settings history;
    history.saveHistory = true;
    const auto clash = BriefingIntake(folder(), history).store(archive, {});
    EXPECT_TRUE(clash.documents.empty());
    // The package is refused, but a fault here would tell the user that the folder is unusable
    // when another package could be stored in it.
    EXPECT_FALSE(clash.fault.any()) << clash.fault.place;
}

/// The disk that takes nothing: every kind of write it refuses, as a full or failing disk does.
struct RefusingDisk {
    // Each entry starts from the real disk and replaces a single operation, so the steps before
    // the refused one run as usual.
    const char* what;
    preflight::BriefingDisk disk;
    std::string reason;
};

// The three ways differ in how the failure reaches the intake: an exception without an error
// number, a status with an errno value, and a returned errno value. Hence the reasons: a general
// text for the first, the system's own message for the other two.
std::vector<RefusingDisk> refusingDisks() {
    std::vector<RefusingDisk> disks;
    {
        // The framework's writer says only that it failed.
        preflight::BriefingDisk disk = preflight::BriefingDisk::real();
        disk.writeRecord = [](const std::string& path, const zuz::ServiceProperties&) {
            zuz::raiseBaseException(__FILE__, __LINE__, "Cannot write: fname=\"" + path + "\" \n");
        };
        disks.push_back({"a record the writer cannot write", disk, "a write failed"});
    }
    {
        preflight::BriefingDisk disk = preflight::BriefingDisk::real();
        disk.extract = [](const std::string&, const std::string&, bool, const Zava::ArchiveLimits&) {
            Zava::ExtractionResult full;
            // The status says only that an entry could not be written; the errno value beside it
            // decides whether the disk or the package is to blame. The next test but one step
            // further returns the same status with other values.
            full.status = Zava::EXTRACT_ENTRY_WRITE_ERROR;
            full.writeError = ENOSPC;
            return full;
        };
        disks.push_back({"a package that fills the disk", disk, "No space left on device"});
    }
    {
        preflight::BriefingDisk disk = preflight::BriefingDisk::real();
        disk.flush = [](const std::string&) { return EIO; };
        disks.push_back({"a flush that fails", disk, "Input/output error"});
    }
    return disks;
}

TEST_F(BriefingIntakeTest, WhatTheDiskDoesNotTakeIsTheFoldersFaultAndTheStoredBriefingStays) {
    // Three disks, each with and without history, give six rounds that must all end in the same
    // untouched state.
    for (const RefusingDisk& refusing : refusingDisks()) {
        for (const bool history : {false, true}) {
            SCOPED_TRACE(std::string(refusing.what) + (history ? " with history" : " without history"));
            fs::remove_all(folder());
            storePrevious();
            const auto before = stored();
            BriefingIntake::Settings settings;
            settings.saveHistory = history;
            settings.disk = refusing.disk;
            const auto outcome = BriefingIntake(folder(), settings).store(archiveOf(1), {"2026-12-10 06:00:00", ""});
            EXPECT_TRUE(outcome.documents.empty());
            // The place is the briefing folder without its trailing slash, although the refused
            // write went to the staging folder, whose name would mean nothing to the user.
            EXPECT_EQ(outcome.fault.place, (root / "briefings").string());
            EXPECT_EQ(outcome.fault.reason, refusing.reason);
            EXPECT_TRUE(outcome.fault.writesFailed);
            // The folder exists and is a folder; writesFailed alone marks this kind of fault.
            EXPECT_FALSE(outcome.fault.fileInTheWay);
            EXPECT_EQ(stored(), before);
            EXPECT_FALSE(fs::exists(staging()));
        }
    }
}

TEST_F(BriefingIntakeTest, APackagesNamesThatDoNotFitAreNoFaultOfTheDisk) {
    storePrevious();
    // These errors come from the names inside the package: too long, or a file and a folder
    // claiming one name. The status is the same as for a full disk, so the intake has to go by
    // writeError.
    for (const int error : {ENAMETOOLONG, ENOTDIR, EISDIR, EEXIST}) {
        SCOPED_TRACE(error);
        BriefingIntake::Settings settings;
        settings.disk.extract = [error](const std::string&, const std::string&, bool, const Zava::ArchiveLimits&) {
            Zava::ExtractionResult refused;
            refused.status = Zava::EXTRACT_ENTRY_WRITE_ERROR;
            refused.writeError = error;
            return refused;
        };
        const auto outcome = BriefingIntake(folder(), settings).store(archiveOf(1), {});
        EXPECT_TRUE(outcome.documents.empty());
        EXPECT_FALSE(outcome.fault.any()) << outcome.fault.place;
    }

    // A document whose name fills the file system's limit leaves no room for the name of its record.
    kivtest::ZipBuilder zip;
    // The known parts are 19 characters of name and 4 of ending, 23 together; the filler brings
    // the file name to exactly 255. The document itself fits, but its record adds .meta and would
    // need 260.
    zip.add("FLT_EDDF_2026-12-10" + std::string(255 - 23, 'x') + ".pdf", "%PDF");
    const std::string archive = (root / "long.zip").string();
    zip.write(archive);
    const auto outcome = BriefingIntake(folder(), BriefingIntake::Settings{}).store(archive, {});
    EXPECT_TRUE(outcome.documents.empty());
    EXPECT_FALSE(outcome.fault.any()) << outcome.fault.place;
    // Neither the simulated refusals nor the overlong name may cost the stored document.
    EXPECT_EQ(stored().count("FLT_EDDF_2026-12-09.pdf"), 1u);
}

// A power loss must leave the stored briefing or the new one whole: everything of the new folder is on disk before
// it takes the stored one's place, and the exchange of the two after it.
TEST_F(BriefingIntakeTest, TheNewFolderIsOnDiskBeforeItIsSwappedInAndTheSwapAfter) {
    // History changes what the new folder must hold: with it, the stored files are carried over
    // and have to reach the disk as well.
    for (const bool history : {false, true}) {
        SCOPED_TRACE(history ? "with history" : "without history");
        fs::remove_all(folder());
        storePrevious();
        struct Flushed {
            std::string path;
            bool swapped;
        };
        std::vector<Flushed> flushed;
        BriefingIntake::Settings settings;
        settings.saveHistory = history;
        // Records each flush with the state of the swap at that moment. The new document is
        // visible under the briefing folder only after the exchange, so its presence there tells
        // the two phases apart. The real flush still runs and its result is passed on.
        settings.disk.flush = [&](const std::string& path) {
            flushed.push_back({fs::path(path).lexically_normal().string(),
                               fs::exists(folder() + "FLT_EDDF_2026-12-10.pdf")});
            return preflight::BriefingDisk::real().flush(path);
        };
        const auto outcome = BriefingIntake(folder(), settings).store(archiveOf(1), {});
        ASSERT_EQ(outcome.documents.size(), 1u);

        // The new folder is built as next inside the staging folder, and flushes before the swap
        // are expected under that path.
        const std::string next = (staging() / "next").string();
        std::vector<std::string> before;
        for (const Flushed& f : flushed) {
            if (!f.swapped) {
                before.push_back(f.path);
            }
        }
        std::vector<std::string> expected{next + "/FLT_EDDF_2026-12-10.pdf", next + "/FLT_EDDF_2026-12-10.pdf.meta"};
        if (history) {
            expected.push_back(next + "/FLT_EDDF_2026-12-09.pdf");
            expected.push_back(next + "/FLT_EDDF_2026-12-09.pdf.meta");
        }
        // The order among the files does not matter, so each is only looked for; the position of
        // the folders is checked separately.
        for (const std::string& path : expected) {
            EXPECT_NE(std::find(before.begin(), before.end(), path), before.end()) << path;
        }
        // The folders after what they hold.
        ASSERT_GE(before.size(), 2u);
        EXPECT_EQ(before[before.size() - 2], next);
        EXPECT_EQ(before.back(), staging().string());
        // Nothing else is flushed: 2 files and 2 folders make 4 without history, 4 files and 2
        // folders make 6 with it.
        EXPECT_EQ(before.size(), expected.size() + 2);
        // A single flush follows the swap, for 5 or 7 in all. It goes to the parent folder,
        // because the exchange changes the names held there, not the contents of the briefing
        // folder.
        ASSERT_EQ(flushed.size(), before.size() + 1);
        EXPECT_TRUE(flushed.back().swapped);
        EXPECT_EQ(flushed.back().path, root.path().lexically_normal().string());
    }
}

}  // namespace
