#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/geodesy/TileIds.h"
#include "framework/time/CurrentTime.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/products/BasicData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace producttimecoveragetest {
namespace {

using kivtest::TestController;

/// The program's main view and controller over a real store, so that a time chosen on the
/// time bar reaches the products and the map by the program's own paths.
class ProductTimeCoverageTest : public kivtest::ControllerFixture {
protected:
    // A clock that stands still: the time bar's "now" point moves at each clock minute.
    kivtest::FakeTime clock{currentTime()};

    void TearDown() override {
        controller.reset();
        storedView.reset();
        ControllerFixture::TearDown();
    }

    TestController& start() {
        ZavaViewMainParam param;
        param.ownAircraft = &services.ownAircraft;
        param.wxDataManager = &stored.data;
        param.wxDownloader = &services.downloader;
        param.airacDataManager = &services.airac;
        param.fplManager = &services.fplManager;
        param.preflightBriefingManager = &services.briefings;
        storedView = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
        TestController& made = makeWithWindows(stored.data, *storedView);
        made.InitMapAndServices(&services.airac);
        layOut();
        made.update(0.1);
        return made;
    }

    MapManager& map() { return *controller->getWindowManager()->getMapWindow().getMapManager(); }

    /// One frame of `product` for the tile, valid for an hour from `time`.
    void storeFrame(const std::string& product, std::int64_t time, int column, int row) {
        kivtest::WxPackageBuilder package;
        package.tile(product, time, time, time + 3600,
                     {zuz::com::tileIdText(column, row), wxtiles::sampleTileFile(product, column, row, time), false, "",
                      "", ""});
        const std::string bytes = package.bytes();
        stored.descriptors.storeReceivedData(bytes.data(), bytes.size());
    }

    /// What the crew sees after the next pass of the program: an update, then a frame drawn.
    bool shownMissing(int column, int row) {
        controller->update(0.1);
        layOut();
        return TileStateTable::at(column, row).missing;
    }

    kivtest::StoredWeather stored;
    std::unique_ptr<ZavaViewMain> storedView;

    /// Stores a frame of the product for a visible tile at one time only, shows that time, then
    /// moves the time (and only the time) away and back, reporting the fill after each pass.
    void moveTimeAwayAndBack(unsigned product, const std::string& downloadName, bool forecast) {
        const std::int64_t t1 = (currentTime() / 600 - 1) * 600;  // frames are stored at whole ten minutes
        const std::int64_t t2 = t1 + 2 * 3600;                    // no frame within the hour's validity
        TestController& made = start();
        map().setProductState(product, true);
        layOut();
        std::vector<CoverageTile> visible;
        copyVisibleCoverageTiles(visible);
        ASSERT_FALSE(visible.empty());
        const auto [column, row] = visible.front();
        services.downloader.coverage = {zuz::com::tileIdText(column, row)};
        storeFrame(downloadName, t1, column, row);
        CBasicData* data = stored.data.GetWxProduct(static_cast<std::int32_t>(product));
        ASSERT_NE(data, nullptr);
        const auto setTime = [&](std::int64_t time) {
            if (forecast) {
                made.SetForecastTime(time);
            } else {
                made.SetObservationTime(time, false);
            }
        };

        setTime(t1);
        ASSERT_TRUE(data->hasCurrentTileData(column, row));
        EXPECT_FALSE(shownMissing(column, row)) << "the frame at the first time is on the map";

        setTime(t2);
        ASSERT_FALSE(data->hasCurrentTileData(column, row));
        EXPECT_TRUE(shownMissing(column, row)) << "the second time has no frame for the tile";

        setTime(t1);
        EXPECT_FALSE(shownMissing(column, row)) << "back at the first time its frame shows again";
    }
};

TEST_F(ProductTimeCoverageTest, MovingTheObservationTimeAloneShowsTheMissingDataOfTheNewTime) {
    moveTimeAwayAndBack(PRODUCT_SATELLITE, "Satellite07", false);
}

TEST_F(ProductTimeCoverageTest, MovingTheForecastTimeAloneShowsTheMissingDataOfTheNewTime) {
    moveTimeAwayAndBack(PRODUCT_TURBULENCE, "Turb", true);
}

}  // namespace
}  // namespace producttimecoveragetest
