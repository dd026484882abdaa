/*
 * Exercises two functions against real files in temporary folders: findDatabaseDamage, which
 * returns a reason or nothing for a path, and setAsideDamagedDatabase, which renames a file and
 * its "-journal" companion and returns the new path. The damage cases come from one table, each
 * naming how to make the file and how the reason starts. The set-aside tests use short text files
 * in place of databases, because their names, contents and number are what is compared. Every test
 * makes its own folder, so no state passes between them.
 */
#include "navdata/airac/DamagedDatabase.h"

#include "framework/sqlite/SetAsideCopies.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nav {
namespace {

namespace fs = std::filesystem;

/// Overwrites the schema page of the database at path after its 100-byte file header, as a
/// failing disk or a cut copy leaves it: SQLite opens the file and refuses every statement.
void damageSchemaPage(const fs::path& path) {
    // Opening for both reading and writing keeps the existing bytes. With std::ios::out alone the
    // stream would truncate the file, and the intact 100-byte header that the damage depends on
    // would be lost.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    // The write covers 4096 - 100 = 3996 bytes, offsets 100 to 4095, so the file keeps its length
    // as long as it holds at least 4096 bytes.
    const std::string garbage(4096 - 100, '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // The stream buffer iterator copies raw bytes and skips no whitespace. A file that cannot be
    // opened gives an empty string, so a comparison with expected text then fails.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    /// The start of the reason, or empty for an intact database.
    std::string reason;
};

TEST(DamagedDatabaseTest, SQLiteSaysWhetherAndWhyAFileIsNoIntactDatabase) {
    const DamageCase cases[] = {
        {"intact", [](const fs::path& path) { navdb::generateDatabase(path.string(), navdb::GeneratorOptions{}); }, ""},
        {"schema page overwritten",
         [](const fs::path& path) {
             navdb::generateDatabase(path.string(), navdb::GeneratorOptions{});
             damageSchemaPage(path);
         },
         "is not readable: database disk image is malformed"},
        {"text", [](const fs::path& path) { std::ofstream(path) << std::string(8192, 'x'); },
         "is not readable: file is not a database"},
        {"missing", [](const fs::path&) {}, "cannot be opened: "},
    };
    for (const DamageCase& c : cases) {
        // A new folder per case means the "missing" case cannot find a file made by the case
        // before it.
        kivtest::TempDir folder;
        const fs::path path = folder / "data.sqlite3";
        c.make(path);
        const std::optional<std::string> damage = findDatabaseDamage(path.string());
        if (c.reason.empty()) {
            EXPECT_FALSE(damage) << c.name << ": " << damage.value_or("");
        } else {
            // A missing reason must stop the test here, since the next line dereferences the
            // optional. The cases after it are then not run.
            ASSERT_TRUE(damage) << c.name;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. "cannot be opened: " therefore matches whatever the system adds after it.
            EXPECT_EQ(damage->rfind(c.reason, 0), 0U) << c.name << ": " << *damage;
        }
        // Wrapping one side in std::string compares the text; two char pointers would be compared
        // by address.
        EXPECT_EQ(fs::exists(path), c.name != std::string("missing")) << c.name << ": the check creates no file";
    }
}

TEST(DamagedDatabaseTest, ADamagedDatabaseIsRenamedWithItsJournalAndKept) {
    kivtest::TempDir folder;
    const fs::path path = folder / "data.sqlite3";
    std::ofstream(path) << "damaged";
    std::ofstream(path.string() + "-journal") << "journal";

    const std::string aside = setAsideDamagedDatabase(path.string());

    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path.string() + "-journal")) << "it would be rolled back into the new file";
    EXPECT_EQ(fs::path(aside).parent_path(), folder.path());
    EXPECT_EQ(fs::path(aside).filename().string().rfind("data.sqlite3.damaged-", 0), 0U) << aside;
    EXPECT_EQ(contentOf(aside), "damaged");
    EXPECT_EQ(contentOf(aside + "-journal"), "journal");

    // A second damaged file in the same second keeps the first one.
    std::ofstream(path) << "damaged again";
    // The first call moved the journal away too, so this time there is just the database file to
    // rename.
    const std::string second = setAsideDamagedDatabase(path.string());
    EXPECT_NE(second, aside);
    EXPECT_EQ(contentOf(aside), "damaged");
    EXPECT_EQ(contentOf(second), "damaged again");
}

TEST(DamagedDatabaseTest, AFileDamagedAtEveryStartKeepsOnlyTheNewestCopies) {
    kivtest::TempDir folder;
    const fs::path path = folder / "data.sqlite3";
    // Left by an earlier version, with its journal: older than any copy made now.
    const std::string earlier = path.string() + ".damaged-20240125T101500Z";
    std::ofstream(earlier) << "earlier";
    std::ofstream(earlier + "-journal") << "earlier journal";
    // Another database's copies and another file's are not this database's to drop.
    const std::vector<std::string> others = {"data.sqlite3.unreadable-20240125T101500Z",
                                             "profiles.sqlite3.damaged-20240125T101500Z"};
    for (const std::string& other : others) {
        std::ofstream(folder / other) << "other";
    }

    std::vector<std::string> asides;
    for (int start = 0; start < 10; ++start) {
        std::ofstream(path) << "damaged at start " << start;
        std::ofstream(path.string() + "-journal") << "journal of start " << start;
        // File names without their folder are kept, because the folder listing below is compared
        // by name.
        asides.push_back(fs::path(setAsideDamagedDatabase(path.string())).filename().string());
    }

    std::vector<std::string> expected = others;
    // The step back from the end needs the kept count to be at most the 10 copies made above. Each
    // kept copy brings its journal, so the list grows by two names per copy.
    for (auto aside = asides.end() - static_cast<long>(zuz::kKeptSetAsideCopies); aside != asides.end(); ++aside) {
        expected.push_back(*aside);
        expected.push_back(*aside + "-journal");
    }
    // Vector equality depends on order, so the names are sorted to line up with the folder
    // listing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kivtest::namesIn(folder.path()), expected) << "the earlier version's copy and its journal count alike";
    EXPECT_EQ(contentOf(folder / asides.back()), "damaged at start 9");
    EXPECT_EQ(contentOf(folder / (asides.back() + "-journal")), "journal of start 9");
}

TEST(DamagedDatabaseTest, AFileThatCannotBeRenamedIsReportedAsAnErrorOfTheNavigationData) {
    kivtest::TempDir folder;
    EXPECT_THROW(setAsideDamagedDatabase((folder / "absent.sqlite3").string()), DatabaseFileKeeperError);
}

}  // namespace
}  // namespace nav
