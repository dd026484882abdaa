/*
 * These tests check how a weather store sheds expired frames and idle tile data, and how its purge
 * thread starts, works and ends. Most move the fixture's clock and call purge() themselves, so
 * that each stage can be seen alone; the thread tests let a real thread do it on a period of a few
 * milliseconds. Removal takes two purges: the first takes a frame or its data out of the queries'
 * reach, the second deletes the folder and frees the data. A tile pointer thus outlives the first
 * purge but not the second, unless its reader holds the store lock.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "tests/support/Eventually.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace wxstoretest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kivtest::eventually;

TEST_F(WxStoreTest, AnExpiredFrameLeavesTheStoreFirstAndItsFolderAndDataOnePurgeLater) {
    // Maximum age 0 lets a frame expire as soon as its validity ends; idle time -1 keeps idle
    // unloading out of the counts below.
    auto manager = makeManager(0, -1);
    store(*manager, samplePackage());
    auto* tile = tileOf(*manager, "MetRadar", T, "24-3");
    ASSERT_NE(tile, nullptr);
    const std::string radarFolder = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    // The counter is static and shared by the tests of the process, so only its change from here
    // on means anything.
    const int destroyed = RecordingTileData::destroyed;

    // The radar frame is valid from T to T+300, so at T+600 it is 300 seconds past its end. The
    // winds frame is still valid and must stay.
    clock.set(T + 600);
    manager->purge();
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
    std::vector<std::int64_t> issues;
    manager->getIssueTimes("MetRadar", issues);
    EXPECT_TRUE(issues.empty());
    EXPECT_TRUE(fs::exists(radarFolder));
    EXPECT_EQ(RecordingTileData::destroyed, destroyed);
    EXPECT_EQ(tile->content, "radar 24-3");  // still valid for its reader
    EXPECT_TRUE(log.contains("WxDescriptorManager::Purge: MetRadar size of issue list: 0"));

    // The text product's frame of fragments only is purged as well.
    EXPECT_EQ(tileOf(*manager, "Metarsi", T, "F1"), nullptr);
    EXPECT_NE(tileOf(*manager, "Winds", T, "21-4"), nullptr);

    // The second purge frees the data behind `tile`, which must not be read from here on. The
    // count rises by one because 24-3 is the only tile of a purged frame that was ever loaded.
    manager->purge();
    EXPECT_FALSE(fs::exists(radarFolder));
    EXPECT_FALSE(fs::exists(dataFolder + "/Metarsi/Metarsi_20261210115000_20261210100000_020000"));
    EXPECT_EQ(RecordingTileData::destroyed, destroyed + 1);
    EXPECT_TRUE(log.contains("RemoveDirectoryRecursively " + radarFolder));
}

TEST_F(WxStoreTest, AFrameStoredAgainBeforeItsFolderIsDeletedKeepsItsFiles) {
    clock.set(T);
    auto manager = makeManager(0, -1);
    store(*manager, samplePackage());
    clock.set(T + 600);
    manager->purge();
    ASSERT_EQ(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);

    // The clock goes back so that the frame stored again is not expired itself. The next purge is
    // the one that would delete the folder left over from the first, and the tile is only asked
    // for after it, so its content shows that the files survived.
    clock.set(T);
    store(*manager, samplePackage());
    manager->purge();
    auto* tile = tileOf(*manager, "MetRadar", T, "24-3");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->content, "radar 24-3");
}

TEST_F(WxStoreTest, IdleTileDataIsUnloadedAndLoadedAgainOnTheNextQuery) {
    auto manager = makeManager(-1, 60);
    store(*manager, samplePackage());
    ASSERT_NE(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
    const int created = RecordingTileData::created;
    const int destroyed = RecordingTileData::destroyed;

    // Exactly 60 seconds idle is still within the limit of 60, so the purge leaves the data loaded
    // and the query creates nothing.
    clock.advance(60);
    manager->purge();
    EXPECT_EQ(RecordingTileData::destroyed, destroyed);
    EXPECT_NE(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
    EXPECT_EQ(RecordingTileData::created, created);

    // 61 seconds after the last query the limit is passed. The purge unloads the data, the query
    // loads a new copy, and the old copy is freed by the purge after that.
    clock.advance(61);
    manager->purge();
    EXPECT_NE(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
    EXPECT_EQ(RecordingTileData::created, created + 1);
    manager->purge();
    EXPECT_EQ(RecordingTileData::destroyed, destroyed + 1);

    // Never unloaded with a negative idle time.
    auto keeping = makeManager(-1, -1);
    // Nothing is stored into this second manager: it finds the frame in the data folder that the
    // first one filled.
    ASSERT_NE(tileOf(*keeping, "MetRadar", T, "24-3"), nullptr);
    const int kept = RecordingTileData::destroyed;
    clock.advance(100000);
    keeping->purge();
    keeping->purge();
    EXPECT_EQ(RecordingTileData::destroyed, kept);
}

TEST_F(WxStoreTest, ThePurgeThreadPurgesOnItsPeriodAndStopsWhenJoined) {
    // Set before the thread starts, since its purges go by this clock: at T the radar frame is
    // still valid, so the folder is sure to be there when checked below.
    clock.set(T);
    Zava::WxDescriptorManager manager;
    manager.setPurgePollInterval(5ms);
    manager.startPurgeThread();
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = dataFolder;
    param.defaultMaxAge = 0;
    param.idleTime = -1;
    manager.Init(param);
    store(manager, samplePackage());
    const std::string radarFolder = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    ASSERT_TRUE(fs::exists(radarFolder));

    clock.set(T + 600);
    EXPECT_TRUE(eventually([&] { return !fs::exists(radarFolder); }));
    EXPECT_TRUE(log.contains("WxDescriptorManager::PurgeThreadProc started."));
    // The join returns after the thread has ended, so its last log line can be checked at once,
    // without waiting.
    manager.joinPurgeThread();
    EXPECT_TRUE(log.contains("WxDescriptorManager::PurgeThreadProc ended."));
}

TEST_F(WxStoreTest, WithoutAgeLimitsThePurgeThreadEndsOnceLoaded) {
    Zava::WxDescriptorManager manager;
    manager.setPurgePollInterval(5ms);
    manager.startPurgeThread();
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = dataFolder;
    // With neither an age limit nor an idle time there is nothing to purge, so the thread must end
    // by itself, with no join asking it to.
    param.defaultMaxAge = -1;
    param.idleTime = -1;
    manager.Init(param);
    EXPECT_TRUE(eventually([&] { return log.contains("WxDescriptorManager::PurgeThreadProc ended."); }));
}

TEST_F(WxStoreTest, AfterTheJoinEveryAnswerIsEmpty) {
    auto manager = makeManager();
    manager->startPurgeThread();
    store(*manager, samplePackage());
    // The join closes the whole store, not just the thread: lock() now fails, so no unlock() may
    // follow it.
    manager->joinPurgeThread();

    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
    EXPECT_NE(manager->lock(), 0);
    // Filled beforehand to show that the list is emptied, not just left alone; the 7 below shows
    // the opposite for a validity that is not found.
    std::vector<std::int64_t> issues{1};
    manager->getIssueTimes("MetRadar", issues);
    EXPECT_TRUE(issues.empty());
    std::int64_t start = 7;
    std::int64_t end = 7;
    EXPECT_FALSE(manager->getValidity("MetRadar", T, T, start, end));
    EXPECT_EQ(start, 7);
    EXPECT_EQ(manager->getIssueTime("MetRadar", T, T), 0);
    EXPECT_FALSE(manager->containsTile("MetRadar", T, T, 3, 4));
    WxDescriptorSet missing;
    EXPECT_NE(manager->selectMissing(WxDescriptorSet(), missing, 1), 0);
    store(*manager, samplePackage());
    manager->purge();
    manager->joinPurgeThread();  // twice is harmless
}

TEST_F(WxStoreTest, PackagesQueriesAndPurgesRunConcurrently) {
    // Both limits at 0 make the purges take frames and tile data as often as they can while others
    // use them.
    auto manager = makeManager(0, 0);
    manager->setPurgePollInterval(1ms);
    manager->startPurgeThread();

    std::atomic<bool> storing{true};
    std::thread storer([&] {
        for (int i = 0; i < 12; ++i) {
            const std::int64_t t = T + 300 * (i % 3);
            kivtest::WxPackageBuilder package;
            package.tile("MetRadar", t, t, t + 300, {"24-3", "radar " + std::to_string(i), i % 2 == 0, "", "", ""})
                .tile("MetRadar", t, t, t + 300, {"24-4", "radar", false, "{}", "", ""})
                .fragment("Metarsi", t, t - 600, t, {"F1", "m", false, "", "", ""});
            store(*manager, package);
        }
        storing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> found{0};
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&, r] {
            while (storing) {
                for (int i = 0; i < 3; ++i) {
                    const std::int64_t t = T + 300 * i;
                    if (manager->lock() == 0) {
                        // Used under the store lock, the tile cannot be freed meanwhile.
                        auto* tile = tileOf(*manager, "MetRadar", t, r == 0 ? "24-3" : "24-4");
                        if (tile != nullptr && !tile->content.empty()) {
                            ++found;
                        }
                        manager->unlock();
                    }
                    // These calls are made without the store lock, so they have to guard
                    // themselves against the storer and the purge thread.
                    std::vector<std::int64_t> issues;
                    manager->getIssueTimes("MetRadar", issues);
                    manager->containsTile("MetRadar", t, t, 3, 4);
                    WxDescriptorSet missing;
                    manager->selectMissing(WxDescriptorSet(), missing, 1);
                    // Not used: without the store lock only the pointer itself may be kept.
                    manager->getTileData("Metarsi", t, t, "0-0");
                }
            }
        });
    }
    for (int i = 0; i < 50 && storing; ++i) {
        // The clock swings between T, where no radar frame has expired, and T+1000, where all
        // three have, as the last ends at T+900.
        clock.set(T + (i % 2 == 0 ? 0 : 1000));
        std::this_thread::sleep_for(2ms);
    }
    // The storer goes first: the readers loop until it clears `storing`.
    storer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    manager->joinPurgeThread();
    EXPECT_GE(found.load(), 0);
}

}  // namespace
}  // namespace wxstoretest
