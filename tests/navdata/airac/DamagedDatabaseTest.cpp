#include "navdata/airac/DamagedDatabase.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace nav {
namespace {

namespace fs = std::filesystem;

/// Overwrites the schema page of the database at path after its 100-byte file header, as a
/// failing disk or a cut copy leaves it: SQLite opens the file and refuses every statement.
void damageSchemaPage(const fs::path& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    const std::string garbage(4096 - 100, '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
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
        kivtest::TempDir folder;
        const fs::path path = folder / "data.sqlite3";
        c.make(path);
        const std::optional<std::string> damage = findDatabaseDamage(path.string());
        if (c.reason.empty()) {
            EXPECT_FALSE(damage) << c.name << ": " << damage.value_or("");
        } else {
            ASSERT_TRUE(damage) << c.name;
            EXPECT_EQ(damage->rfind(c.reason, 0), 0U) << c.name << ": " << *damage;
        }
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
    const std::string second = setAsideDamagedDatabase(path.string());
    EXPECT_NE(second, aside);
    EXPECT_EQ(contentOf(aside), "damaged");
    EXPECT_EQ(contentOf(second), "damaged again");
}

TEST(DamagedDatabaseTest, AFileThatCannotBeRenamedIsReportedAsAnErrorOfTheNavigationData) {
    kivtest::TempDir folder;
    EXPECT_THROW(setAsideDamagedDatabase((folder / "absent.sqlite3").string()), DatabaseFileKeeperError);
}

}  // namespace
}  // namespace nav
