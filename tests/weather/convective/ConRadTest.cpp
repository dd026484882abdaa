/*
 * Tests ConRad, which joins a radar grid, an icon product and a flight product into one and passes
 * queries, times and notifications between them and its listeners. It is tried with no parts, then
 * with bare parts on the stack, and last with the products a WxDataManager creates. In that last
 * setup a stored package travels through the descriptor manager to every product that uses it. The
 * icon, flight and nowcast products work in the background there, so tests wait for them to be
 * idle before reading.
 */
#include "framework/display/DisplayScale.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/convective/ConRad.h"
#include "weather/convective/ConvectiveProductMakers.h"
#include "weather/convective/Nowcast.h"
#include "weather/convective/RadarArpts.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid2D_01.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace conradtest {
namespace {

using namespace std::chrono_literals;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

TEST(ConRadPartsTest, WithoutPartsEverythingIsEmpty) {
    // Each part may be null. Queries then answer false, zero or nothing, and the record list is
    // left empty.
    ConRad product(nullptr, nullptr, nullptr, nullptr);
    wxtexttest::ObserverCount observer;
    product.addPartObserver(ConRad::kRadarPart, observer.binding());
    TextureDataInfoUni info;
    std::vector<TextProductInfo> records;
    EXPECT_FALSE(product.hasTileData(1, 1, 1, 1));
    EXPECT_FALSE(product.hasCurrentTileData(1, 1));
    EXPECT_FALSE(product.isTileCovered(1, 1));
    EXPECT_FALSE(product.hasIssueAt(1));
    EXPECT_EQ(product.getIssueTime(1, 1), 0);
    EXPECT_EQ(product.getCurrentIssueTime(), 0);
    EXPECT_FALSE(product.getRadarTexture(1, 1, info));
    EXPECT_FALSE(product.getHazardTexture(1, 1, info));
    product.getRecentFlights(records);
    product.getIcons(records);
    EXPECT_TRUE(records.empty());
    // With no part to take the time there is no one to report a change, so the listener of the
    // radar part hears nothing.
    product.setTime(5);
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(product.getProductId(), 3);
    EXPECT_EQ(product.getDownloadName(), "MrgRad");
}

TEST(ConRadPartsTest, PartNotificationsReachTheWholeAndThePartListeners) {
    kivtest::FakeTime clock(1800000000);
    CGrid2D_01 radar(nullptr, 17);
    ConRadIcon_01 icons(nullptr);
    RadarArpts flights(nullptr);
    wxtexttest::ObserverCount all;
    wxtexttest::ObserverCount radarOnly;
    wxtexttest::ObserverCount flightsOnly;
    wxtexttest::ObserverCount beyond;
    {
        // The product only borrows its parts. The inner block destroys it first, while the parts
        // it listens to still exist.
        ConRad product(nullptr, &radar, &icons, &flights);
        product.addObserver(all.binding());
        product.addPartObserver(ConRad::kRadarPart, radarOnly.binding());
        product.addPartObserver(ConRad::kFlightPart, flightsOnly.binding());
        // Index 3 names none of the three parts. Adding a listener for it and notifying it are
        // both accepted and have no effect.
        product.addPartObserver(3, beyond.binding());
        // A part's own notification goes to the listeners of the whole and to those of that part,
        // but not to those of other parts.
        radar.notifyObservers();
        EXPECT_EQ(all.calls, 1);
        EXPECT_EQ(radarOnly.calls, 1);
        EXPECT_EQ(flightsOnly.calls, 0);
        flights.notifyObservers();
        EXPECT_EQ(all.calls, 2);
        EXPECT_EQ(flightsOnly.calls, 1);
        product.notifyPartObservers(3);
        EXPECT_EQ(beyond.calls, 0);

        // Each part takes the time; the product keeps none of its own.
        const std::int64_t before = product.getSelectedTime();
        product.setTime(1800000600);
        EXPECT_EQ(radar.getResolvedTime(), 1800000600);
        EXPECT_EQ(icons.getResolvedTime(), 1800000600);
        EXPECT_EQ(flights.getSelectedTime(), 1800000600);
        EXPECT_EQ(product.getSelectedTime(), before);
        // Two calls came from the radar and flight notifications above, and setTime adds one for
        // each of the three parts: 2 + 3 = 5.
        EXPECT_EQ(all.calls, 5);  // each part told the product once
    }
    // Gone products are no longer told.
    radar.notifyObservers();
    EXPECT_EQ(all.calls, 5);
}

/// The convective products as the composition root installs them, over stored packages.
class ConvectiveStoredTest : public ::testing::Test {
protected:
    // The makers have to be known before the manager is activated. The temporary folder keeps the
    // stored files of each test apart.
    ConvectiveStoredTest() {
        data.setDescriptorManager(&descriptors);
        installConvectiveProductMakers(data);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.maxAge = 259200;
        data.Init(param);
    }
    // Background work ends before the members go, and the singletons are destroyed so that the
    // next test starts with new ones.
    ~ConvectiveStoredTest() override {
        data.deactivate();
        descriptors.joinPurgeThread();
        Zava::TileDataFactory::DestroyInstance();
        DisplayScale::destroyInstance();
    }
    void store(const kivtest::WxPackageBuilder& package) {
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
    }

    const std::int64_t T = at("20261210T120000");
    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime clock{T + 60};
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

TEST_F(ConvectiveStoredTest, AStoredConRadTileReachesRadarIconsAndFlights) {
    auto* conRad = dynamic_cast<ConRad*>(data.productAt(WxDataManager::kConRad));
    ASSERT_NE(conRad, nullptr);
    wxtexttest::ObserverCount flightsChanged;
    conRad->addPartObserver(ConRad::kFlightPart, flightsChanged.binding());
    // A 4 x 4 tile of raw 4, which the radar texture shows as 3 and which carries no hazard.
    std::vector<std::uint8_t> raw(16, 4);
    raw[5] = 6;  // lightning at column 1, row 1
    // The flight is reported one minute before the tile and two minutes before the fake clock's
    // time, so it still counts as recent.
    const std::string aircraft =
        R"({"aircraft":{"lat":50.5,"lon":8.25,"heading":90,"tail":"D-EFGH","issue_time":"20261210T115900"}})";
    kivtest::WxPackageBuilder package;
    package.tile("MrgRad", T, T, T + 300,
                 {"26-6", wxtiles::tile2d(wxtiles::TileHeader::forTile(6, 6, 4, 4, T), raw), false, aircraft, "", ""});
    store(package);
    // A time within the tile's five minutes, T to T + 300. The parts receive it through the
    // product.
    conRad->setTime(T + 60);

    TextureDataInfoUni info;
    ASSERT_TRUE(conRad->getRadarTexture(6, 6, info));
    EXPECT_EQ(info.pixels.get()[0], 3);
    ASSERT_TRUE(conRad->getHazardTexture(6, 6, info));
    // Index 5 is row 1 times 4 plus column 1, the cell with raw 6, which gives the lightning value
    // 1.
    EXPECT_EQ(info.pixels.get()[5], 1);
    EXPECT_TRUE(conRad->isTileCovered(6, 6));
    EXPECT_FALSE(conRad->isTileCovered(5, 6));

    auto* icons = dynamic_cast<ConRadIcon_01*>(data.productAt(WxDataManager::kConRadIcons));
    auto* flights = dynamic_cast<RadarArpts*>(data.productAt(WxDataManager::kRadarAirports));
    // The icons and flights are read only once their products are idle; the textures above need no
    // such wait.
    ASSERT_TRUE(icons->waitUntilIdle(5s));
    ASSERT_TRUE(flights->waitUntilIdle(5s));
    std::vector<TextProductInfo> records;
    conRad->getIcons(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "LIGHTNING");
    records.clear();
    conRad->getRecentFlights(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "D-EFGH");
    // How often the flight part reports is left open; it has to do so at least once.
    EXPECT_GE(flightsChanged.calls, 1);
}

TEST_F(ConvectiveStoredTest, StoredNowcastFilesReachTheNowcastProduct) {
    auto* nowcast = dynamic_cast<Nowcast*>(data.productAt(WxDataManager::kNowcast));
    ASSERT_NE(nowcast, nullptr);
    // The last piece uses a named raw string delimiter because the polygon text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    const std::string content =
        R"([{"analysis_time":"2026-12-10T12:00:00","Forecasts":[{"forecast_time":"0","CbObjects":[)"
        R"({"tracking_id":"cell-1","max_forecast_upper_boundary":"10","development_stage":"1",)"
        R"json("geometry":"POLYGON((50 8,51 9,50 8))"}]}]}])json";
    // The package carries the JSON text in place of a binary tile. The product takes the cell from
    // the file name: 26-6 is row 6, column 6.
    kivtest::WxPackageBuilder package;
    package.tile("CbNowcasting", T, T, T + 900, {"26-6", content, false, "", "CbNowcasting/cbn_26-6_1200.wdp", ""});
    store(package);
    ASSERT_TRUE(nowcast->waitUntilIdle(5s));
    // A single analysis at T counts as observed for 900 seconds, so the limit is its time plus 15
    // minutes.
    EXPECT_EQ(nowcast->getCurrentLimit(), T + 900);
    nowcast->setTime(T);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    nowcast->getNowcastPolygons(observed, forecast);
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].trackingId, "cell-1");
    EXPECT_TRUE(nowcast->hasCurrentTileData(6, 6));
}

}  // namespace
}  // namespace conradtest
