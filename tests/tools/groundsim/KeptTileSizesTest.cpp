/*
 * Checks how a client's SQLite file of tile sizes gets filled: at once from a copy that an earlier
 * run kept, or only after measuring. The fixture measures one product for a fixed moment and can
 * plant a kept copy whose rows all say 7 bytes, so that old figures are told from measured ones.
 * The tests then run the keeper and compare its printed lines and the rows of both files with the
 * measurement. What decides between the two ways is the inputs text noted in the copy. The last
 * test calls the table's store and read directly, without a keeper.
 */
#include "tools/groundsim/lib/KeptTileSizes.h"

#include "tests/support/TempDir.h"
#include "tools/groundsim/lib/TileSizeTable.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace kepttilesizestest {
namespace {

using groundsim::KeptTileSizes;
using groundsim::TileSize;
using groundsim::TileSizeTable;
using groundsim::TileSizeTables;

constexpr std::int64_t kMoment = 1796904000;  // 2026-12-10 12:00 UTC
constexpr int kLightning = 4;

/// The (tile, full size, packed size) rows of the product in a file, as the client reads them.
std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> rowsIn(const std::filesystem::path& file,
                                                                        const std::string& product) {
    // The result of opening is not looked at: when the file cannot be opened, preparing the
    // statement fails as well, and the caller gets no rows. The stopped run below relies on this.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite wants a handle closed even after a failed open, and the guard does so on both ways
    // out.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> rows;
    // The product's name is the table's name, which SQL cannot take as a bound parameter. Ordering
    // by tile gives the order that rowsOf() sorts into, so comparing the two compares content
    // only.
    if (sqlite3_prepare_v2(raw, ("SELECT tile, full_size, compr_size FROM " + product + " ORDER BY tile").c_str(), -1,
                           &statement, nullptr) != SQLITE_OK) {
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite's text pointer holds only until the next step, so the string is copied here.
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                          sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2));
    }
    // This must come before the guard closes the database, because sqlite3_close refuses while a
    // statement is open.
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> rowsOf(const std::vector<TileSize>& sizes) {
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> rows;
    for (const TileSize& size : sizes) {
        rows.emplace_back(size.tileId, size.fullSize, size.packedSize);
    }
    // Tuples compare by their first member first, so this sorts by tile.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The members are initialised in the order they stand: the paths need the folder, the table needs
// the generator and the product, and the measured sizes need the table.
class KeptTileSizesTest : public ::testing::Test {
protected:
    /// The lines the keeper printed.
    KeptTileSizes::Report collect() {
        // A failure gets a prefix, so comparing whole lines also shows that none was reported. The
        // list has no lock: read it only while the measuring is held back or after it has ended.
        return [this](const std::string& line, bool failed) { lines.push_back((failed ? "failed: " : "") + line); };
    }

    /// What a run measured earlier: a row of 7 bytes for each tile, noted with the inputs.
    void keepEarlierSizes(const std::string& inputs) {
        std::vector<TileSize> rows;
        for (const TileSize& size : measured) {
            rows.push_back(TileSize{size.tileId, 7, 7});
        }
        std::string error;
        ASSERT_TRUE(TileSizeTable::store(kept.string(), {{product, rows}}, error, inputs)) << error;
    }

    const kivtest::TempDir folder;
    const std::filesystem::path client = folder / "tilesize.sqlite3";
    const std::filesystem::path kept = folder / "kept.sqlite3";
    const std::string product = WxProductCatalogue::getDownloadName(kLightning);
    const groundsim::WeatherPackageGenerator generator;
    const TileSizeTable table{generator, {product}};
    const std::vector<TileSize> measured = table.sizes(product, kMoment);
    std::vector<std::string> lines;
};

// The order seen is: old rows in the client's file, then measured rows in the client's file and in
// the kept copy.
TEST_F(KeptTileSizesTest, ACopyKeptFromTheSameInputsIsTheClientsAtOnceAndIsMeasuredAnewMeanwhile) {
    ASSERT_EQ(measured.size(), 96u);
    keepEarlierSizes("build 1");
    // The measuring anew waits until the client's file has been looked at.
    std::promise<void> looked;
    // The lambda below takes a copy of the future, which only a shared one allows.
    const std::shared_future<void> lookedAt = looked.get_future().share();
    KeptTileSizes keeper(table, client.string(), kept.string(), "build 1", collect());
    // The callback says whether to stop, and here it also holds the measuring back. Called in this
    // thread before fill() returns it would hang the test, since the promise is kept only further
    // down.
    ASSERT_TRUE(keeper.fill(kMoment, [lookedAt] {
        lookedAt.wait();
        return false;
    }));
    EXPECT_EQ(lines, std::vector<std::string>{"tile sizes in " + client.string() +
                                              " (as an earlier run measured them; measuring them anew)"});
    const auto early = rowsIn(client, product);
    ASSERT_EQ(early.size(), 96u);
    // Member 2 is the packed size, and 7 is the planted figure.
    EXPECT_EQ(std::get<2>(early.front()), 7);

    // Letting the measuring go and then calling finish() makes the files ready to be read again;
    // without it the checks below would race with the writing.
    looked.set_value();
    keeper.finish();
    EXPECT_EQ(lines.back(), "tile sizes in " + client.string());
    EXPECT_EQ(rowsIn(client, product), rowsOf(measured));
    const auto keptAnew = TileSizeTable::read(kept.string(), "build 1", {product});
    ASSERT_TRUE(keptAnew);
    EXPECT_EQ(rowsOf(keptAnew->front().second), rowsOf(measured));
}

TEST_F(KeptTileSizesTest, ACopyKeptFromOtherInputsIsNotTakenAndTheSizesAreMeasuredFirst) {
    keepEarlierSizes("build 0");
    KeptTileSizes keeper(table, client.string(), kept.string(), "build 1", collect());
    ASSERT_TRUE(keeper.fill(kMoment, [] { return false; }));
    EXPECT_EQ(lines, std::vector<std::string>{"tile sizes in " + client.string()});
    EXPECT_EQ(rowsIn(client, product), rowsOf(measured));
    // The kept copy now answers to the new inputs and no longer to the old ones: it holds one set
    // at a time.
    EXPECT_FALSE(TileSizeTable::read(kept.string(), "build 0", {product}));
    ASSERT_TRUE(TileSizeTable::read(kept.string(), "build 1", {product}));
}

TEST_F(KeptTileSizesTest, WithoutACopyOrWhenStoppedTheSizesAreMeasuredOrNotWritten) {
    {
        // An empty path means that no copy is read or kept. The block ends this keeper before the
        // next one fills the same file.
        KeptTileSizes stopped(table, client.string(), std::string(), "build 1", collect());
        EXPECT_FALSE(stopped.fill(kMoment, [] { return true; }));
        EXPECT_TRUE(rowsIn(client, product).empty());
    }
    KeptTileSizes keeper(table, client.string(), std::string(), "build 1", collect());
    ASSERT_TRUE(keeper.fill(kMoment, [] { return false; }));
    EXPECT_EQ(rowsIn(client, product), rowsOf(measured));
    EXPECT_FALSE(std::filesystem::exists(kept));
    // The client's file notes no inputs: it is no kept copy.
    EXPECT_FALSE(TileSizeTable::read(client.string(), "build 1", {product}));
}

// Empty inputs are no wildcard, and one product missing refuses the whole copy.
TEST(TileSizeTableTest, AKeptCopyIsReadOnlyWithItsInputsAndEveryProduct) {
    const kivtest::TempDir folder;
    const std::string file = (folder / "kept.sqlite3").string();
    EXPECT_FALSE(TileSizeTable::read(file, "build 1", {"Lightning"})) << "no file";
    std::string error;
    ASSERT_TRUE(TileSizeTable::store(file, {{"Lightning", {TileSize{"25-5", 10, 4}}}}, error, "build 1")) << error;
    EXPECT_TRUE(TileSizeTable::read(file, "build 1", {"Lightning"}));
    EXPECT_FALSE(TileSizeTable::read(file, "build 2", {"Lightning"}));
    EXPECT_FALSE(TileSizeTable::read(file, "", {"Lightning"}));
    EXPECT_FALSE(TileSizeTable::read(file, "build 1", {"Lightning", "Radar"})) << "a product missing";
}

}  // namespace
}  // namespace kepttilesizestest
