#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/time/DateTimeText.h"
#include "screens/map/FlightLevelSelector.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/screens/map/FlightLevelSelectorSetup.h"
#include "tests/support/FakeTime.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/groundsim/lib/GriddedWeather.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid3D.h"
#include "weather/records/TextureDataInfo.h"
#include "weather/tiledata/BaseTileData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace forecastlevelsagreementtest {
namespace {

constexpr int kColumn = 6;
constexpr int kRow = 5;

/// The flight level selector beside the turbulence and icing the map draws from the store, at every row the
/// selector offers.
class ForecastLevelsAgreementTest : public kivtest::GuiTest {
protected:
    ForecastLevelsAgreementTest() : GuiTest(400, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        selector = kivtest::addFlightLevelSelector(*manager);
    }
    void TearDown() override {
        manager->removeAllChildren();
        selector.reset();
        manager.reset();
        weather.reset();
        Zava::TileDataFactory::DestroyInstance();
        GuiTest::TearDown();
    }

    void store(const std::string& product, const std::string& tile) {
        kivtest::WxPackageBuilder package;
        package.tile(product, T, T, T + 10800,
                     {"2" + std::to_string(kRow) + "-" + std::to_string(kColumn), tile, false, "", "", ""});
        const std::string bytes = package.bytes();
        weather->descriptors.storeReceivedData(bytes.data(), bytes.size());
    }

    struct Row {
        int level = 0;
        std::string warning;
        /// The map's texture of the level for the tile, as the product's layer asks for it.
        bool drawn = false;
        bool anyValue = false;
    };
    /// Every row with the product alone switched on: turbulence or icing.
    std::vector<Row> rows(int productId) {
        const bool icing = productId == WxDataManager::kIcing;
        selector->setProducts(false, icing, !icing, false, false, false);
        auto* forecast = dynamic_cast<CGrid3D<unsigned char>*>(weather->data.GetWxProduct(productId));
        EXPECT_NE(forecast, nullptr);
        std::vector<Row> seen;
        if (forecast == nullptr) {
            return seen;
        }
        forecast->setTime(T + 60);
        for (int level = 60; level <= 500; level += 10) {
            selector->selectLevel(level);
            drawFrame(*manager);
            Row row;
            row.level = level;
            row.warning = selector->getNotificationWindow().getText();
            TextureDataInfoUni info;
            row.drawn = forecast->getLevelTextureData(kColumn, kRow, level / 10, info);
            if (row.drawn && info.hasPixels()) {
                const auto* samples = info.pixels.get();
                const std::size_t count = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height);
                row.anyValue = std::any_of(samples, samples + count, [](unsigned char s) { return s != 0; });
            }
            seen.push_back(row);
        }
        return seen;
    }

    const std::int64_t T = parseIsoDateTime("20261216T080000", false);
    kivtest::FakeTime wallClock{T + 60};
    std::unique_ptr<kivtest::StoredWeather> weather = std::make_unique<kivtest::StoredWeather>();
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::FlightLevelSelector> selector;
};

// The demo's ground service sends each forecast's own range: wherever the selector is quiet the map has the
// level's tile, and wherever it warns the map draws nothing, above the range as below it.
TEST_F(ForecastLevelsAgreementTest, TheDemoForecastsAreDrawnExactlyWhereTheSelectorPromisesData) {
    struct Case {
        const char* product;
        int productId;
        const char* above;
        const char* below;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {"Turb", WxDataManager::kTurbulence, "CAT FCST: no data above FL480\n", "CAT FCST: no data below FL240\n", 240,
         480},
        {"Icing", WxDataManager::kIcing, "Icing FCST: no data above FL290\n", "Icing FCST: no data below FL70\n", 70,
         290},
    };
    const groundsim::GriddedWeather demo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        store(c.product, demo.tileFile(c.product, kColumn, kRow, T));
        int withValues = 0;
        for (const Row& row : rows(c.productId)) {
            SCOPED_TRACE(row.level);
            EXPECT_EQ(row.drawn, row.level >= c.lowest && row.level <= c.highest);
            EXPECT_EQ(row.warning, row.level > c.highest ? c.above : row.level < c.lowest ? c.below : "");
            withValues += row.anyValue ? 1 : 0;
        }
        if (c.productId == WxDataManager::kTurbulence) {
            EXPECT_GT(withValues, 0) << "the demo tile holds no turbulence at all";
        }
    }
}

// A store that holds layers above the forecast's range is drawn as stored, at FL490 as well: the selector's
// warning names the forecast's fixed range, not what one tile holds. The demo must not send such layers.
TEST_F(ForecastLevelsAgreementTest, LayersStoredAboveTheForecastRangeAreDrawnBesideTheWarning) {
    std::vector<wxtiles::Level8> levels;
    for (int feet = 24000; feet < 50000; feet += 2000) {
        levels.push_back({static_cast<std::uint16_t>(feet), static_cast<std::uint16_t>(feet + 2000),
                          {std::vector<std::uint8_t>(16, 2)}});
    }
    store("Turb", wxtiles::tile3d(wxtiles::TileHeader::forTile(kColumn, kRow, 4, 4, T), levels));
    for (const Row& row : rows(WxDataManager::kTurbulence)) {
        SCOPED_TRACE(row.level);
        const bool stored = row.level >= 240 && row.level < 500;
        EXPECT_EQ(row.drawn, stored);
        EXPECT_EQ(row.anyValue, stored);
        EXPECT_EQ(row.warning.empty(), row.level >= 240 && row.level <= 480) << row.warning;
    }
}

}  // namespace
}  // namespace forecastlevelsagreementtest
