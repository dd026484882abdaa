/*
 * Follows a radar tile from its raw codes to the lightning and hail icons made from it. The first
 * tests cover Clusters, which groups touching cells of a plane and gives their count and mean
 * position. The fixture then stores packed tiles through the descriptor manager, and ConRadIcon_01
 * turns them into hazard planes and icon records on its own thread. Tests must therefore call
 * waitUntilIdle before they read icons or take an observer count to compare with. The last test
 * covers the start and stop of that thread.
 */
#include "framework/display/DisplayScale.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/convective/Clusters.h"
#include "weather/convective/ConRadIcon.h"
#include "weather/data/WxDataManager.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace conradicontest {
namespace {

using namespace std::chrono_literals;

using Plane = std::vector<unsigned char>;

/// A width x height plane with value at the listed (column, row) cells.
Plane planeWith(int width, int height, std::initializer_list<std::pair<int, int>> cells, unsigned char value = 1) {
    // Cells lie row after row: in a plane 10 wide, column 6 of row 5 is index 56.
    Plane plane(static_cast<std::size_t>(width * height), 0);
    for (const auto& [column, row] : cells) {
        plane[static_cast<std::size_t>(row * width + column)] = value;
    }
    return plane;
}

std::vector<std::vector<std::pair<int, int>>> clusterCells(const Plane& plane, int width, int height) {
    // Only the lowest bit decides whether a cell belongs, so 1 and 3 join a cluster and 2 does
    // not.
    const Clusters<unsigned char> clusters(plane.data(), width, height, [](unsigned char v) { return (v & 1) != 0; });
    std::vector<std::vector<std::pair<int, int>>> result;
    for (const auto& [root, cluster] : clusters.result()) {
        result.push_back(cluster.cells);
    }
    return result;
}

TEST(ClustersTest, AnLAndASingleCell) {
    const Plane plane = planeWith(8, 8, {{0, 0}, {1, 0}, {1, 1}, {5, 5}});
    const Clusters<unsigned char> clusters(plane.data(), 8, 8, [](unsigned char v) { return (v & 1) != 0; });
    ASSERT_EQ(clusters.result().size(), 2u);
    auto it = clusters.result().begin();
    EXPECT_EQ(it->second.count, 3);
    // The cells (0,0), (1,0) and (1,1) give a mean column of (0+1+1)/3 and a mean row of
    // (0+0+1)/3. Means are in whole-cell indexes, without the half cell that leads to a cell's
    // centre.
    EXPECT_NEAR(it->second.meanColumn, 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(it->second.meanRow, 1.0 / 3.0, 1e-9);
    ++it;
    EXPECT_EQ(it->second.count, 1);
    EXPECT_EQ(it->second.meanColumn, 5.0);
    EXPECT_EQ(it->second.meanRow, 5.0);
}

TEST(ClustersTest, DiagonalsJoinAcrossEitherCorner) {
    using Cells = std::vector<std::pair<int, int>>;
    EXPECT_EQ(clusterCells(planeWith(6, 6, {{2, 2}, {3, 3}}), 6, 6), (std::vector<Cells>{{{2, 2}, {3, 3}}}));
    // The cells of a cluster come in scan order, row by row, so (3,2) stands before (2,3) although
    // its column is higher.
    EXPECT_EQ(clusterCells(planeWith(6, 6, {{3, 2}, {2, 3}}), 6, 6), (std::vector<Cells>{{{3, 2}, {2, 3}}}));
    // Two cells apart do not touch; the plane's edges do not wrap.
    EXPECT_EQ(clusterCells(planeWith(6, 6, {{0, 0}, {2, 0}, {5, 1}, {0, 2}}), 6, 6).size(), 4u);
}

TEST(ClustersTest, ALargeBlobAndAUShapeAreOneClusterEach) {
    Plane blob(64 * 64, 1);
    EXPECT_EQ(clusterCells(blob, 64, 64).size(), 1u);
    // A U joins only at its bottom row, after both arms were started as separate sets.
    const Plane u = planeWith(5, 4, {{0, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}});
    const auto clusters = clusterCells(u, 5, 4);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].size(), 9u);
}

TEST(ClustersTest, NoCellsOrNoPlaneGiveNothing) {
    EXPECT_TRUE(clusterCells(Plane(16, 0), 4, 4).empty());
    // The predicate accepts every value, so the empty result can only come from the missing plane.
    const Clusters<unsigned char> none(nullptr, 4, 4, [](unsigned char) { return true; });
    EXPECT_TRUE(none.result().empty());
}

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

/// The ConRad grid and the icon product as the data manager wires them, over stored tiles.
class ConRadIconTest : public ::testing::Test {
protected:
    // The maker is registered before the manager is activated and initialised, and only then is
    // the product asked for. The manager owns the product; icons is a borrowed pointer that is
    // valid as long as data is.
    ConRadIconTest() {
        data.setDescriptorManager(&descriptors);
        data.setProductMaker(WxDataManager::kConRadIcons, [](Zava::IWxDescriptorManager* manager) {
            return std::make_unique<ConRadIcon_01>(manager);
        });
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.maxAge = 259200;
        data.Init(param);
        icons = dynamic_cast<ConRadIcon_01*>(data.productAt(WxDataManager::kConRadIcons));
        icons->addObserver(observer.binding());
    }
    // Deactivation and the join of the purge thread come first, so that no background work is left
    // when the members are destroyed. The two singletons live beyond the fixture and would carry
    // their state into the next test.
    ~ConRadIconTest() override {
        data.deactivate();
        descriptors.joinPurgeThread();
        Zava::TileDataFactory::DestroyInstance();
        DisplayScale::destroyInstance();
    }

    /// A 10 x 10 ConRad tile of coverage tile (column, row) from raw codes.
    void storeTile(int column, int row, std::int64_t time, const Plane& raw) {
        kivtest::WxPackageBuilder package;
        // The id is the digit 2, the row, a dash and the column, so column 2 of row 3 becomes
        // 23-2.
        const std::string id = "2" + std::to_string(row) + "-" + std::to_string(column);
        package.tile("MrgRad", time, time, time + 300,
                     {id, wxtiles::tile2d(wxtiles::TileHeader::forTile(column, row, 10, 10, time), raw), false, "", "",
                      ""});
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
    }
    std::vector<TextProductInfo> iconsAt(std::int64_t time) {
        std::vector<TextProductInfo> records;
        icons->collectIcons(records, time);
        return records;
    }

    // T stands first because members are initialised in order of declaration and the clock starts
    // from it.
    const std::int64_t T = at("20261210T120000");
    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime clock{T + 60};
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    ConRadIcon_01* icons = nullptr;
    wxtexttest::ObserverCount observer;
};

TEST_F(ConRadIconTest, StoredTileGivesLightningAndHailIcons) {
    // Raw 6: lightning; raw 7: lightning and hail; raw 4: rain only.
    Plane raw = planeWith(10, 10, {{0, 0}}, 6);
    raw[5 * 10 + 5] = 7;
    raw[5 * 10 + 6] = 6;
    raw[9 * 10 + 9] = 4;
    storeTile(6, 6, T, raw);
    ASSERT_TRUE(icons->waitUntilIdle(5s));
    const auto records = iconsAt(T + 299);
    // Three icons come from four marked cells: lightning for the lone cell (0,0), lightning for
    // the pair (5,5) and (6,5), and hail for (5,5). Raw 7 thus counts in both kinds, and raw 4 at
    // (9,9) in neither.
    ASSERT_EQ(records.size(), 3u);
    const auto box = wxtiles::TileHeader::forTile(6, 6, 10, 10, T);
    const double cellWidth = (box.east - box.west) / 10;
    const double cellHeight = (box.north - box.south) / 10;
    EXPECT_EQ(records[0].caption, "LIGHTNING");
    EXPECT_EQ(records[0].symbolIds, std::vector<std::int32_t>{300});
    EXPECT_EQ(records[0].time, T);
    ASSERT_EQ(records[0].points.size(), 1u);
    EXPECT_NEAR(records[0].points[0].latitude, box.north - 0.5 * cellHeight, 1e-9);
    EXPECT_NEAR(records[0].points[0].longitude, box.west + 0.5 * cellWidth, 1e-9);
    EXPECT_NEAR(records[0].measure, cellWidth * cellHeight, 1e-9);
    EXPECT_EQ(records[1].caption, "LIGHTNING");
    // Columns 5 and 6 have a mean of 5.5, and half a cell more leads to the centre: 6.0 cell
    // widths from the west edge.
    EXPECT_NEAR(records[1].points[0].longitude, box.west + 6.0 * cellWidth, 1e-9);
    EXPECT_NEAR(records[1].measure, 2 * cellWidth * cellHeight, 1e-9);
    EXPECT_EQ(records[2].caption, "HAIL");
    EXPECT_EQ(records[2].symbolIds, std::vector<std::int32_t>{301});
    EXPECT_GE(observer.calls, 1);

    TextureDataInfoUni info;
    ASSERT_TRUE(icons->getTextureData(6, 6, info, T, T));
    // Index 55 is column 5 of row 5, where raw 7 became 3, both hazard bits. Raw 4 at index 99
    // became 0.
    EXPECT_EQ(info.pixels.get()[55], 3);
    EXPECT_EQ(info.pixels.get()[99], 0);
    unsigned char hazard = 0;
    // The point is the centre of cell (5,5), so the rounding to float cannot move it into a
    // neighbouring cell.
    ASSERT_TRUE(icons->getValueAt(static_cast<float>(box.north - 5.5 * cellHeight),
                                  static_cast<float>(box.west + 5.5 * cellWidth), &hazard, T, T));
    EXPECT_EQ(hazard, 3);
}

TEST_F(ConRadIconTest, IconsBelongToTheirFiveMinuteFrame) {
    storeTile(2, 3, T, planeWith(10, 10, {{1, 1}}, 6));
    ASSERT_TRUE(icons->waitUntilIdle(5s));
    EXPECT_EQ(iconsAt(T + 299).size(), 1u);
    // A frame includes its start and excludes its end: T to T + 299 show the icon, T + 300 belongs
    // to the next frame.
    EXPECT_TRUE(iconsAt(T + 300).empty());
    EXPECT_TRUE(iconsAt(T - 1).empty());
}

TEST_F(ConRadIconTest, PurgeDropsFramesOlderThanTheKeepTime) {
    storeTile(2, 3, T, planeWith(10, 10, {{1, 1}}, 6));
    ASSERT_TRUE(icons->waitUntilIdle(5s));
    // Taken after the thread is idle, so the notification for the stored tile is already in the
    // count.
    const int before = observer.calls;
    // An age of exactly 11100 seconds is still kept and one second more is dropped. Observers are
    // told only when the purge removed something, so the first call leaves the count alone.
    clock.set(T + 11100);
    icons->purgeIcons();
    EXPECT_EQ(iconsAt(T).size(), 1u);
    EXPECT_EQ(observer.calls, before);
    clock.set(T + 11101);
    icons->periodicUpdate();
    EXPECT_TRUE(iconsAt(T).empty());
    EXPECT_EQ(observer.calls, before + 1);
}

TEST_F(ConRadIconTest, AnUnknownTileGivesNoIconsButStillNotifies) {
    const int before = observer.calls;
    // The name has no tile id where one is expected, so no cell can be found. Listeners still hear
    // about the file once.
    icons->onTileFile("/wx/MrgRad/MrgRad_junk_20261210.wdp", T);
    ASSERT_TRUE(icons->waitUntilIdle(5s));
    EXPECT_TRUE(iconsAt(T).empty());
    EXPECT_EQ(observer.calls, before + 1);
}

TEST(ConRadIconThreadTest, StopsPromptlyWithWorkQueuedOrNot) {
    kivtest::CapturingLogWriter log;
    const auto start = std::chrono::steady_clock::now();
    {
        ConRadIcon_01 idle(nullptr);
        // The constructor starts the thread, which may take a moment to report that it runs.
        EXPECT_TRUE(kivtest::eventually([&] { return idle.isRunning(); }));
        idle.stop();
        EXPECT_FALSE(idle.isRunning());
        // A second stop on a thread that has ended must simply return.
        idle.stop();
        EXPECT_TRUE(log.contains("ConRadIcon::RunningThread - START [Pid:"));
        EXPECT_TRUE(log.contains("ConRadIcon::RunningThread - END [Pid:"));
    }
    {
        ConRadIcon_01 busy(nullptr);
        for (int i = 0; i < 100; ++i) {
            // The block ends with files possibly still queued, so the destructor has to end the
            // thread without working through all 100 first. The one second limit covers both
            // blocks.
            busy.onTileFile("/x/MrgRad_26-6_1.wdp", i);
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
}  // namespace conradicontest
