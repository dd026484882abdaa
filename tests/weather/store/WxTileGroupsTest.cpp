/*
 * Checks which frame the store shows for a tile, and what it asks for again, when the frames of a
 * product overlap, are incomplete or lie at different times per tile. The tests store small
 * packages at chosen times, move the stopped clock, then compare the tile content with the answer
 * of selectMissing. The content names the start or end of its frame, so a wrong choice shows up in
 * the text. The last test follows the issue times told in notifications, also across a restart.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "messaging/payloads/DispatcherPayloads.h"

#include <map>
#include <vector>

namespace wxstoretest {
namespace {

/// A download cut or answered slowly leaves the frames of one product at different times per group of tiles:
/// each group was asked for when the one before it was found missing.
class WxTileGroupsTest : public WxStoreTest {
protected:
    // The frame's start doubles as its issue time, and it is valid for 300 seconds from then.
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
        // The wanted frame is a single moment, whereas the issue that carries it below spans 300
        // seconds.
        issue[WxTimeRange(time, time)] = frame;
        WxDescriptorSet request;
        request["MetRadar"][WxTimeRange(time, time + 300)] = issue;
        WxDescriptorSet missing;
        EXPECT_EQ(manager.selectMissing(request, missing, 1), 0);
        // The request holds one tile of one product, so the product's mere presence in the missing
        // part means this tile.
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
    // Tiles are looked up by column and row in containsTile but by id in getTileData, so the table
    // carries both.
    const Tile tiles[] = {{"24-3", 3, 4, T}, {"25-1", 1, 5, T + 97}};

    // Both frames cover the moment: each tile is shown from its own.
    const std::int64_t both = T + 150;
    // T+150 lies in T to T+300 and in T+97 to T+397. Taking only the newest frame would lose tile
    // 24-3, which that frame does not hold.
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
    EXPECT_EQ(manager->getIssueTime("MetRadar", both, both), T + 97) << "the product's time is the newest frame's";

    // Through and past both frames, a tile not shown is asked for again.
    for (std::int64_t time = T; time < T + 500; time += 25) {
        // The steps run from T to T+475, so they pass the end of both frames. The clock moves
        // along with the time asked about.
        clock.set(time);
        for (const Tile& tile : tiles) {
            SCOPED_TRACE(std::string(tile.id) + " at T+" + std::to_string(time - T));
            const bool shown = manager->containsTile("MetRadar", time, time, tile.column, tile.row);
            // The start belongs to the frame and the end does not: 24-3 is shown from T to T+275
            // and is gone at T+300, while 25-1 first appears at the step T+100 and last at T+375.
            EXPECT_EQ(shown, time >= tile.from && time < tile.from + 300);
            EXPECT_TRUE(shown || askedAgain(*manager, time, tile.id));
        }
    }
}

TEST_F(WxTileGroupsTest, ATileReadFromAnOlderFrameDoesNotStandInForTheNewestOne) {
    auto manager = makeManager();
    store(*manager, radar(T, "24-3"));
    store(*manager, radar(T + 100, "24-3"));
    WxFrame older;
    // At T+50 only the first frame is valid, which makes this a sure way to get hold of the older
    // one.
    ASSERT_NE(manager->getTileData("MetRadar", T + 50, T + 50, "24-3", older), nullptr);
    // Both frames cover T+150. Reading the older one first matters: if its data were remembered
    // for the product, moment and tile alone, the plain request below would get it instead of the
    // newer frame's.
    auto* fromOlder =
        dynamic_cast<RecordingTileData*>(manager->getTileDataInFrame(older, "MetRadar", T + 150, T + 150, "24-3"));
    ASSERT_NE(fromOlder, nullptr);
    EXPECT_EQ(fromOlder->content, "radar 24-3 " + std::to_string(T));
    const RecordingTileData* shown = tileOf(*manager, "MetRadar", T + 150, "24-3");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->content, "radar 24-3 " + std::to_string(T + 100));
}

TEST_F(WxTileGroupsTest, ADownloadCutInAnOverlappingSeriesAsksAgainForEveryFrameItLacks) {
    // Frames valid 15 minutes, asked every 10: each stored frame covers two thirds of the next one's time.
    const std::int64_t now = T + 3600;
    std::vector<std::int64_t> times;
    for (int k = 5; k >= 0; --k) {
        // With now at T+3600 this gives T+600, T+1200 and so on up to T+3600, oldest first.
        times.push_back(now - 600 * k);
    }
    const auto europe = [](std::int64_t from) {
        kivtest::WxPackageBuilder package;
        package.tile("Europe", from, from, from + 900, {"26-5", "radar " + std::to_string(from), false, "", "", ""});
        return package;
    };
    clock.set(now + 5);
    auto manager = makeManager();
    // The cut came after the first three frames.
    for (std::size_t i = 0; i < 3; ++i) {
        store(*manager, europe(times[i]));
    }
    const WxDescriptorSet request = framesRequest("Europe", times, "26-5");
    WxDescriptorSet missing;
    ASSERT_EQ(manager->selectMissing(request, missing, 0), 0);
    // The third stored frame runs from T+1800 to T+2700 and so covers the fourth time, T+2400.
    // That must not count as having it: T+2400, T+3000 and T+3600 are all still asked for.
    EXPECT_EQ(askedFrames(missing, "Europe"), std::vector<std::int64_t>(times.begin() + 3, times.end()));

    for (std::size_t i = 3; i < times.size(); ++i) {
        store(*manager, europe(times[i]));
    }
    // Emptied so that nothing left from the first answer can be taken for part of the second.
    missing.clear();
    ASSERT_EQ(manager->selectMissing(request, missing, 0), 0);
    EXPECT_TRUE(askedFrames(missing, "Europe").empty()) << "all of it came";

    // The next automatic pass, five minutes later, asks its own times: each lies in the slot of a stored frame.
    clock.set(now + 300);
    std::vector<std::int64_t> later;
    for (const std::int64_t time : times) {
        // The first becomes T+900, inside the frame from T+600 to T+1500. No frame starts at these
        // times, yet nothing may be asked for.
        later.push_back(time + 300);
    }
    missing.clear();
    ASSERT_EQ(manager->selectMissing(framesRequest("Europe", later, "26-5"), missing, 0), 0);
    EXPECT_TRUE(askedFrames(missing, "Europe").empty());
}

TEST_F(WxTileGroupsTest, ASecondDownloadAsksTextReportsFromTheEndOfTheNewestStoredWindow) {
    auto manager = makeManager();
    const auto metars = [](std::int64_t from, std::int64_t to) {
        kivtest::WxPackageBuilder package;
        package.tile("Metarsi", from, from, to, {"21-4", "metars " + std::to_string(to), false, "", "", ""});
        return package;
    };
    clock.set(T);
    // The two stored windows meet at T, so together they reach from T-7200 to T+300 without a gap.
    store(*manager, metars(T - 7200, T));
    clock.set(T + 300);
    store(*manager, metars(T, T + 300));

    clock.set(T + 600);
    // The request covers the last two hours, T-6600 to T+600, of which only the final 300 seconds
    // are not stored yet.
    const WxTimeRange window(T + 600 - 7200, T + 600);
    WxFrame frame;
    frame.tiles["21-4"] = WxTileEntry();
    WxIssue issue;
    issue[window] = frame;
    WxDescriptorSet request;
    request["Metarsi"][window] = issue;
    WxDescriptorSet missing;
    ASSERT_EQ(manager->selectMissing(request, missing, 0), 0);
    ASSERT_EQ(missing.count("Metarsi"), 1u);
    ASSERT_EQ(missing.at("Metarsi").size(), 1u);
    const WxIssue& asked = missing.at("Metarsi").begin()->second;
    ASSERT_EQ(asked.size(), 1u);
    // The window is cut at its front, not asked for whole: what is left begins where the newest
    // stored window ends.
    EXPECT_EQ(asked.begin()->first, WxTimeRange(T + 300, T + 600));
}

TEST_F(WxTileGroupsTest, TheWeatherStateToldToTheGroundIsTheNewestIssueAndNever1970) {
    auto manager = makeManager();
    clock.set(T + 600);
    store(*manager, radar(T - 300, "24-3"));
    store(*manager, radar(T, "24-3"));
    // SIGMETs and TAFs are asked for from 1970 on and stored under that issue.
    for (const std::int64_t end : {T - 300, T + 300}) {
        for (const char* product : {"Sigmetsi", "Tafsi"}) {
            kivtest::WxPackageBuilder package;
            package.fragment(product, 0, 0, end, {"F1", std::string(product) + " " + std::to_string(end), false, "", "",
                                                  ""});
            store(*manager, package);
        }
    }
    std::map<std::string, std::int64_t> told;
    for (const auto& [type, content] : notifications.taken()) {
        zuz::com::AocEfbStateNotification state;
        ASSERT_TRUE(zuz::com::DecodeAocEfbStateNotification(content, state)) << content;
        // A later notification overwrites an earlier one, so the map ends up with the last time
        // told for each product.
        told[state.subType] = state.issueTime;
    }
    EXPECT_EQ(told["MetRadar"], T);
    // The issue itself starts at 0, so the time told has to come from the end of the newest
    // window.
    EXPECT_EQ(told["Sigmetsi"], T + 300);
    EXPECT_EQ(told["Tafsi"], T + 300);

    // After a restart, the radar's the same.
    manager.reset();
    // Counted after the old manager is gone and before the new one exists, so that only what the
    // new one tells is looked at.
    const std::size_t before = notifications.taken().size();
    manager = makeManager();
    const auto taken = notifications.taken();
    std::map<std::string, std::int64_t> rebuilt;
    for (std::size_t i = before; i < taken.size(); ++i) {
        zuz::com::AocEfbStateNotification state;
        ASSERT_TRUE(zuz::com::DecodeAocEfbStateNotification(taken[i].second, state));
        rebuilt[state.subType] = state.issueTime;
    }
    // Had the new manager told nothing of the radar, operator[] would yield 0 and the comparison
    // would fail.
    EXPECT_EQ(rebuilt["MetRadar"], T);
}

}  // namespace
}  // namespace wxstoretest
