/*
 * Checks that values written into two neighbouring tiles come out as the right runs in the
 * profile's rows. Tiles are packed and stored through the descriptor manager, the data manager
 * serves them as products, and the profile samples those along a route that crosses the tiles'
 * common edge. Product times and flags are set before the profile is built, since the rows are
 * filled during rebuildIfDirty. The expected runs change value at the first sample beyond the
 * edge, which the test finds from the profile's own sample positions.
 */
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/BaseTileData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wxtiles::Level8;
using wxtiles::TileHeader;

// One value for all 16 cells of a 4 by 4 tile, so the result does not depend on which cell a
// sample hits.
std::vector<std::uint8_t> filled(std::uint8_t value) { return std::vector<std::uint8_t>(16, value); }

/// The profile over the weather services as the program wires them, reading
/// CB tops and icing from tiles stored as packages.
class ProfileSamplingTest : public kivtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        data.setDescriptorManager(&descriptors);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.maxAge = 259200;
        data.Init(param);
        delegate.setScreenMetrics(0.0, 0.0, 400.0, 160.0);
    }

    void TearDown() override {
        // The profile is a local of the test body and is already gone when the services are shut
        // down here.
        data.deactivate();
        descriptors.joinPurgeThread();
        Zava::TileDataFactory::DestroyInstance();
        GuiTest::TearDown();
    }

    // Takes finished tile bytes, so the same helper stores flat tiles and tiles with levels.
    void storeTile(const std::string& product, int column, int row, const std::string& bytes) {
        kivtest::WxPackageBuilder package;
        package.tile(product, T, T, T + 900,
                     {"2" + std::to_string(row) + "-" + std::to_string(column), bytes, false, "", "", ""});
        const std::string packed = package.bytes();
        descriptors.storeReceivedData(packed.data(), packed.size());
    }

    // Declared before fakeTime, whose initialiser reads it.
    const std::int64_t T = parseIsoDateTime("20261210T120000", false);
    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime fakeTime{T + 60};
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

TEST_F(ProfileSamplingTest, RowsRunTheValuesWrittenInTwoTiles) {
    storeTile("Convection", 6, 6, wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T), filled(2)));
    storeTile("Convection", 7, 6, wxtiles::tile2d(TileHeader::forTile(7, 6, 4, 4, T), filled(1)));
    // The middle level has no grid, which leaves a gap of value 0 from 10000 ft up to, but not
    // including, 20000 ft.
    storeTile("Icing", 6, 6,
              wxtiles::tile3d(TileHeader::forTile(6, 6, 4, 4, T),
                              std::vector<Level8>{{0, 10000, {filled(1)}}, {10000, 20000, {}}, {20000, 30000, {filled(3)}}}));
    storeTile("Icing", 7, 6,
              wxtiles::tile3d(TileHeader::forTile(7, 6, 4, 4, T), std::vector<Level8>{{0, 50000, {filled(2)}}}));
    // Product 8 is not switched on here, which the turbulence check at the end relies on.
    for (const int id : {7, 9}) {
        CBasicData* product = data.GetWxProduct(id);
        ASSERT_NE(product, nullptr) << id;
        product->setTime(T + 60);
        ProductFlags::set(static_cast<unsigned>(id), true);
    }

    VerticalProfileManager profile(&data);
    profile.initLayout();
    MapViewState::instance().setCenter(LatLon(0.0, 0.0));
    TFlightPlanElements plan;
    for (const LatLon& position : {LatLon(45.0, 20.0), LatLon(45.0, 40.0)}) {
        FlightPlanWaypoint w;
        w.identifier = "W";
        w.geometry.position = position;
        w.geometry.positionValid = true;
        plan.waypoints.push_back(w);
    }
    profile.setFlightPlan(plan);
    profile.rebuildIfDirty();

    // The first sample east of the tiles' common edge lies in the second tile.
    const double edge = coverageTileBox(7, 6).west;
    ASSERT_GT(edge, 20.0);
    ASSERT_LT(edge, 40.0);
    const std::vector<LatLon>& samples = profile.getSamplePositions();
    std::size_t crossing = 0;
    // Longitudes grow along this eastward route, so the scan stops at the first sample on or
    // beyond the edge. An index of 0 would mean that the first tile was not sampled, and one equal
    // to the size would read past the end.
    while (crossing < samples.size() && samples[crossing].longitude < edge) {
        ++crossing;
    }
    ASSERT_GT(crossing, 0u);
    ASSERT_LT(crossing, samples.size());
    // Runs hold their start as a float, so the distance is narrowed the same way before the
    // comparison for equality.
    const float east = static_cast<float>(profile.getSampleDistances()[crossing]);

    struct Case {
        const char* layer;
        int row;
        std::vector<ProfileRun> runs;
    };
    // Each run is a start distance and a value that holds until the next run. Row r stands for
    // FL60 + 10 r. For CB tops 255 means that the class does not reach the row: class 1 ends at
    // row 23, class 2 at row 33. Neighbouring samples with equal values share one run, so row 34
    // has a single 255 although both tiles are crossed. An icing level includes its lower bound
    // and excludes its upper one, hence 3 at 20000 ft and 0 at 30000 ft.
    const std::vector<Case> cases = {
        {"cb", 0, {{0.0f, 2}, {east, 1}}},     // FL60: every class
        {"cb", 23, {{0.0f, 2}, {east, 1}}},    // FL290: classes 1 and up
        {"cb", 24, {{0.0f, 2}, {east, 255}}},  // FL300: classes 2 and up
        {"cb", 34, {{0.0f, 255}}},             // FL400: class 3 only
        {"icing", 0, {{0.0f, 1}, {east, 2}}},  // 6000 ft
        {"icing", 3, {{0.0f, 1}, {east, 2}}},  // 9000 ft
        {"icing", 4, {{0.0f, 0}, {east, 2}}},  // 10000 ft: no data in the first tile
        {"icing", 14, {{0.0f, 3}, {east, 2}}}, // 20000 ft
        {"icing", 24, {{0.0f, 0}, {east, 2}}}, // 30000 ft
        {"icing", 44, {{0.0f, 0}}},            // 50000 ft: above both tiles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " row " + std::to_string(c.row));
        const VerticalProfileManager::Rows& rows =
            std::string(c.layer) == "cb" ? profile.getCbTopsRows() : profile.getIcingRows();
        EXPECT_EQ(rows[c.row], c.runs);
    }
    // A product that is not sampled leaves no runs at all, unlike a sampled one without data,
    // which leaves a run of 0 or 255.
    EXPECT_TRUE(profile.getTurbulenceRows()[0].empty());
}

}  // namespace
