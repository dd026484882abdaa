/*
 * Runs the two SQLite tile databases against real files in a temporary folder. A database has to
 * be opened before tables are prepared, filled and queried; failures come back as false, and
 * several are also checked through the captured log. Rows collected by ExecuteSQL are read
 * afterwards through rows().
 */
#include "weather/store/TileReportDB.h"
#include "weather/store/TileSizeDB.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class TileDatabasesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir / name).string(); }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(TileDatabasesTest, OpeningInAMissingFolderFailsAndLaterStatementsSayNotOpened) {
    Zava::TileSizeDB db;
    EXPECT_FALSE(db.open(nullptr));
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    const std::string file = path("missing/tilesize.sqlite3");
    EXPECT_FALSE(db.open(file.c_str()));
    EXPECT_TRUE(log.contains("SqliteWrapper: Can't open database " + file + " ("));
    EXPECT_FALSE(db.isOpen());

    EXPECT_FALSE(db.PrepareTable("MetRadar"));
    EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - database not opened"));
}

TEST_F(TileDatabasesTest, SizesAddUpTheRequestedTilesAndSkipNullRows) {
    Zava::TileSizeDB db;
    ASSERT_TRUE(db.open(path("tilesize.sqlite3").c_str()));
    EXPECT_TRUE(log.contains("opened succesfully"));
    ASSERT_TRUE(db.PrepareTable("MetRadar"));
    ASSERT_TRUE(db.PrepareTable("MetRadar"));  // harmless twice
    // Winds is created by hand here so that it can hold a row with a NULL size.
    ASSERT_TRUE(db.ExecuteSQL("INSERT INTO MetRadar VALUES ('24-0', 100, 10), ('24-1', 200, 20), ('24-2', 400, 40);"
                              "CREATE TABLE Winds (tile TEXT, full_size INT, compr_size INT);"
                              "INSERT INTO Winds VALUES ('21-1', NULL, 5), ('21-2', 7, 3);",
                              false));

    // Without collecting, a statement that yields a row fails.
    EXPECT_FALSE(db.ExecuteSQL("SELECT tile FROM MetRadar;", false));
    EXPECT_TRUE(db.ExecuteSQL("SELECT tile FROM MetRadar;", true));
    EXPECT_EQ(db.rows().size(), 3u);

    // Starting at -1 shows that the totals are written even when no tiles are asked for: an empty
    // list succeeds with 0.
    std::int64_t full = -1;
    std::int64_t compressed = -1;
    EXPECT_TRUE(db.getSizes("MetRadar", {}, full, compressed));
    EXPECT_EQ(full, 0);
    // 100 + 400 and 10 + 40; the unknown 27-9 adds nothing and does not spoil the result.
    EXPECT_TRUE(db.getSizes("MetRadar", {"24-0", "24-2", "27-9"}, full, compressed));
    EXPECT_EQ(full, 500);
    EXPECT_EQ(compressed, 50);
    // A row with a NULL size is left out as a whole, so the compressed total is 3 and not 8.
    EXPECT_TRUE(db.getSizes("Winds", {"21-1", "21-2"}, full, compressed));
    EXPECT_EQ(full, 7);
    EXPECT_EQ(compressed, 3);

    // Tiles were asked for but none is known, which is a failure, unlike the empty list above. The
    // totals are reset rather than left at the previous values.
    EXPECT_FALSE(db.getSizes("MetRadar", {"27-9"}, full, compressed));
    EXPECT_EQ(compressed, 0);
    EXPECT_FALSE(db.getSizes("Lightning", {"24-0"}, full, compressed));
    EXPECT_TRUE(log.contains("SqliteWrapper::ExecuteSQL error - no such table"));
}

TEST_F(TileDatabasesTest, OutsideTextNeverBecomesSql) {
    Zava::TileSizeDB db;
    ASSERT_TRUE(db.open(path("tilesize.sqlite3").c_str()));
    ASSERT_TRUE(db.PrepareTable("MetRadar"));
    ASSERT_TRUE(db.ExecuteSQL("INSERT INTO MetRadar VALUES ('24-0', 100, 10);", false));

    // A tile id is a bound value: a quote in it matches nothing and breaks nothing.
    std::int64_t full = 0;
    std::int64_t compressed = 0;
    EXPECT_FALSE(db.getSizes("MetRadar", {"x') OR ('1'='1"}, full, compressed));
    EXPECT_EQ(full, 0);

    // SQL cannot bind a table name as a parameter, so the name itself has to be checked before it
    // goes into a statement. "temp" is refused too, although it consists of letters only.
    for (const std::string name : {"MetRadar; DROP TABLE MetRadar", "a\"b", "Met Radar", "", "temp"}) {
        EXPECT_FALSE(db.PrepareTable(name)) << name;
        EXPECT_FALSE(db.getSizes(name, {"24-0"}, full, compressed)) << name;
    }
    EXPECT_TRUE(db.getSizes("MetRadar", {"24-0"}, full, compressed));
    EXPECT_EQ(full, 100);

    Zava::TileReportDB report;
    ASSERT_TRUE(report.open(path("tilereport.sqlite3").c_str()));
    EXPECT_TRUE(report.PrepareTable("Satellite07"));
    EXPECT_FALSE(report.PrepareTable("../x"));
    // Only the tile is given, so the table's defaults must supply a size of 0 and a timestamp.
    // Values are read back as text, hence "0" and "1".
    ASSERT_TRUE(report.ExecuteSQL("INSERT INTO Satellite07 (tile) VALUES ('22-3');", false));
    ASSERT_TRUE(report.ExecuteSQL("SELECT tile, full_size, timestamp IS NOT NULL FROM Satellite07;", true));
    const auto rows = report.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "22-3");
    EXPECT_EQ(rows[0][1], "0");
    EXPECT_EQ(rows[0][2], "1");
}

}  // namespace
