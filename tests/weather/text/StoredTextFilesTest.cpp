/*
 * Checks how StoredTextFiles hands out the files that a descriptor manager's store holds for one
 * source. takeNew returns the names it has not returned before, oldest frame first, and gives
 * nothing while the store cannot be locked. The tests fill the fake manager's store by hand, and
 * one StoredTextFiles object keeps its memory from call to call.
 */
#include "tests/weather/products/FakeDescriptorManager.h"
#include "weather/text/StoredTextFiles.h"

#include <gtest/gtest.h>

namespace {

using Files = std::vector<std::string>;

class StoredTextFilesTest : public ::testing::Test {
protected:
    // Both lookups create what is missing, so a second call with the same times adds to the same
    // frame.
    WxFrame& frame(std::int64_t issue, std::int64_t start) {
        return manager.getStore()["Metarsi"][WxTimeRange(issue, issue + 3600)][WxTimeRange(start, start + 600)];
    }

    wxproducttest::FakeDescriptorManager manager;
    StoredTextFiles files;
};

TEST_F(StoredTextFilesTest, EachStoredFileIsHandedOutOnceOldestFirst) {
    frame(200, 200).tiles.emplace("24-3", WxTileEntry("new.wdp", ""));
    frame(100, 100).tiles.emplace("24-3", WxTileEntry("old.wdp", ""));
    frame(100, 100).fragments.emplace("0-0", WxTileEntry("fragment.wdp", ""));
    // An entry without a file name must not appear in the result.
    frame(100, 100).tiles.emplace("24-4", WxTileEntry("", ""));
    manager.getStore()["Tafsi"][WxTimeRange(100, 200)][WxTimeRange(100, 200)].tiles.emplace(
        "24-3", WxTileEntry("taf.wdp", ""));

    EXPECT_EQ(files.takeNew(manager, "Metarsi"), (Files{"old.wdp", "fragment.wdp", "new.wdp"}));
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{});
    frame(300, 300).tiles.emplace("25-1", WxTileEntry("later.wdp", ""));
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{"later.wdp"});
    EXPECT_EQ(files.takeNew(manager, "Nothing"), Files{});
}

TEST_F(StoredTextFilesTest, AFileStoredAgainAfterItsPurgeIsReadAgain) {
    frame(100, 100).tiles.emplace("24-3", WxTileEntry("a.wdp", ""));
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{"a.wdp"});
    manager.getStore().clear();
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{});
    frame(100, 100).tiles.emplace("24-3", WxTileEntry("a.wdp", ""));
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{"a.wdp"});
}

TEST_F(StoredTextFilesTest, AStoreThatCannotBeLockedHandsOutNothing) {
    frame(100, 100).tiles.emplace("24-3", WxTileEntry("a.wdp", ""));
    // A nonzero result makes the lock fail. The file must not count as taken then, or the take
    // after the lock works again would miss it.
    manager.lockResult = 22;
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{});
    manager.lockResult = 0;
    EXPECT_EQ(files.takeNew(manager, "Metarsi"), Files{"a.wdp"});
}

}  // namespace
