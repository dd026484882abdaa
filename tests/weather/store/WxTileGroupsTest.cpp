#include "tests/weather/store/WxStoreFixture.h"

namespace wxstoretest {
namespace {

/// A download cut or answered slowly leaves the frames of one product at different times per group of tiles:
/// each group was asked for when the one before it was found missing.
class WxTileGroupsTest : public WxStoreTest {
protected:
    static kivtest::WxPackageBuilder radar(std::int64_t from, const std::string& tile) {
        kivtest::WxPackageBuilder package;
        package.tile("MetRadar", from, from, from + 300,
                     {tile, "radar " + tile + " " + std::to_string(from), false, "", "", ""});
        return package;
    }

    /// Whether a request for the tile at the moment asks for it again.
    static bool askedAgain(Zava::WxDescriptorManager& manager, std::int64_t time, const std::string& tile) {
        WxFrame frame;
        frame.tiles[tile] = WxTileEntry();
        WxIssue issue;
        issue[WxTimeRange(time, time)] = frame;
        WxDescriptorSet request;
        request["MetRadar"][WxTimeRange(time, time + 300)] = issue;
        WxDescriptorSet missing;
        EXPECT_EQ(manager.selectMissing(request, missing, 1), 0);
        return missing.count("MetRadar") != 0;
    }
};

TEST_F(WxTileGroupsTest, EveryTileShowsAFrameThatHoldsItOrIsAskedForAgain) {
    auto manager = makeManager();
    store(*manager, radar(T, "24-3"));
    store(*manager, radar(T + 97, "25-1"));
    struct Tile {
        const char* id;
        int column;
        int row;
        std::int64_t from;  // its frame
    };
    const Tile tiles[] = {{"24-3", 3, 4, T}, {"25-1", 1, 5, T + 97}};

    // Both frames cover the moment: each tile is shown from its own.
    const std::int64_t both = T + 150;
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.id);
        EXPECT_TRUE(manager->containsTile("MetRadar", both, both, tile.column, tile.row));
        const RecordingTileData* data = tileOf(*manager, "MetRadar", both, tile.id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->content, "radar " + std::string(tile.id) + " " + std::to_string(tile.from));
        WxFrame frame;
        EXPECT_NE(manager->getTileData("MetRadar", both, both, tile.id, frame), nullptr);
        EXPECT_EQ(frame.tiles.count(tile.id), 1u) << "the frame handed out holds the tile";
    }
    EXPECT_EQ(manager->getIssueTime("MetRadar", both, both), T) << "the product's time stays the first frame's";

    // Through and past both frames, a tile not shown is asked for again.
    for (std::int64_t time = T; time < T + 500; time += 25) {
        clock.set(time);
        for (const Tile& tile : tiles) {
            SCOPED_TRACE(std::string(tile.id) + " at T+" + std::to_string(time - T));
            const bool shown = manager->containsTile("MetRadar", time, time, tile.column, tile.row);
            EXPECT_EQ(shown, time >= tile.from && time < tile.from + 300);
            EXPECT_TRUE(shown || askedAgain(*manager, time, tile.id));
        }
    }
}

}  // namespace
}  // namespace wxstoretest
