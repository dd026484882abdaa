#include "services/briefing/BriefingIntake.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using preflight::BriefingIntake;

class BriefingIntakeTest : public ::testing::Test {
protected:
    std::string folder() const { return (root / "briefings").string() + "/"; }
    fs::path staging() const { return root / "briefings.staging"; }

    /// An archive of `count` small documents.
    std::string archiveOf(int count, std::size_t size = 10) {
        kivtest::ZipBuilder zip;
        for (int i = 0; i < count; ++i) {
            zip.add("FLT_EDDF_2026-12-" + std::to_string(10 + i) + ".pdf", std::string(size, 'x'));
        }
        const std::string path = (root / ("package" + std::to_string(++mArchives) + ".zip")).string();
        zip.write(path);
        return path;
    }

    void storePrevious() {
        fs::create_directories(folder());
        kivtest::writeFile(folder() + "FLT_EDDF_2026-12-09.pdf", "previous");
        kivtest::writeFile(folder() + "FLT_EDDF_2026-12-09.pdf.meta", "{}");
    }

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
    smallTotal.maxTotalSize = 1000;
    Zava::ArchiveLimits fewEntries = BriefingIntake::defaultLimits();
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
            EXPECT_TRUE(log.contains("Error " + std::to_string(c.status) + " in unzipPreflightBriefing.")) << log.all();
        }
    }
}

TEST_F(BriefingIntakeTest, ABriefingUpToTheEntryLimitIsStored) {
    storePrevious();
    const auto outcome =
        BriefingIntake(folder(), BriefingIntake::Settings{}).store(archiveOf(100), {"2026-12-10 06:00:00", "07:30:00"});
    ASSERT_EQ(outcome.documents.size(), 100u);
    EXPECT_EQ(outcome.documents.front(), folder() + "FLT_EDDF_2026-12-10.pdf");
    // Without history the new briefing replaced the previous one.
    EXPECT_EQ(stored().size(), 200u);
    EXPECT_FALSE(fs::exists(folder() + "FLT_EDDF_2026-12-09.pdf"));
    EXPECT_FALSE(fs::exists(staging()));
}

// As root no permission stops a write: a file where a folder must go does.
TEST_F(BriefingIntakeTest, AFolderThatCannotBeMadeIsTheFaultAndAPackagesOwnClashIsNot) {
    kivtest::writeFile(root / "blocked", "in the way");
    const std::string blocked = (root / "blocked").string();
    const auto refused =
        BriefingIntake(blocked + "/briefings/", BriefingIntake::Settings{}).store(archiveOf(1), {});
    EXPECT_TRUE(refused.documents.empty());
    EXPECT_EQ(refused.fault.place, blocked);
    EXPECT_TRUE(refused.fault.fileInTheWay);

    // A stored file named as the package's document folder: the package cannot be placed, the folder is fine.
    storePrevious();
    kivtest::writeFile(folder() + "notes", "kept");
    kivtest::ZipBuilder zip;
    zip.add("notes/FLT_EDDF_2026-12-10.pdf", "new");
    const std::string archive = (root / "notes.zip").string();
    zip.write(archive);
    BriefingIntake::Settings history;
    history.saveHistory = true;
    const auto clash = BriefingIntake(folder(), history).store(archive, {});
    EXPECT_TRUE(clash.documents.empty());
    EXPECT_FALSE(clash.fault.any()) << clash.fault.place;
}

}  // namespace
