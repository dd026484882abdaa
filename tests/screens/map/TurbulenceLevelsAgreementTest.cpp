#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/time/DateTimeText.h"
#include "screens/map/FlightLevelSelector.h"
#include "tests/Zava/Map/support/StoredWeather.h"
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

namespace turbulencelevelsagreementtest {
namespace {

constexpr int kColumn = 6;
constexpr int kRow = 5;

/// The flight level selector beside the turbulence the map draws from the store, at every row the selector offers.
class TurbulenceLevelsAgreementTest : public kivtest::GuiTest {
protected:
    TurbulenceLevelsAgreementTest() : GuiTest(400, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        selector = std::make_unique<Gui::FlightLevelSelector>();
        std::vector<std::string> rows;
        for (int level = 60; level <= 500; level += 10) {
            const std::string digits = std::to_string(level);
            rows.push_back("FL" + std::string(3 - digits.size(), '0') + digits);
        }
        selector->setItems(rows);
        selector->setLevelRange(60, 10);
        selector->setProducts(false, false, true, false, false, false);
        manager->addChild(&selector->getNotificationWindow());
        manager->addChild(selector.get());
        selector->setAnchor(10, 190);
    }
    void TearDown() override {
        manager->removeAllChildren();
        selector.reset();
        manager.reset();
        weather.reset();
        Zava::TileDataFactory::DestroyInstance();
        GuiTest::TearDown();
    }

    void storeTurbulence(const std::string& tile) {
        kivtest::WxPackageBuilder package;
        package.tile("Turb", T, T, T + 10800,
                     {"2" + std::to_string(kRow) + "-" + std::to_string(kColumn), tile, false, "", "", ""});
        const std::string bytes = package.bytes();
        weather->descriptors.storeReceivedData(bytes.data(), bytes.size());
    }

    struct Row {
        int level = 0;
        std::string warning;
        /// The map's texture of the level for the tile, as its turbulence layer asks for it.
        bool drawn = false;
        bool anyTurbulence = false;
    };
    std::vector<Row> rows() {
        auto* turbulence =
            dynamic_cast<CGrid3D<unsigned char>*>(weather->data.GetWxProduct(WxDataManager::kTurbulence));
        EXPECT_NE(turbulence, nullptr);
        std::vector<Row> seen;
        if (turbulence == nullptr) {
            return seen;
        }
        turbulence->setTime(T + 60);
        for (int level = 60; level <= 500; level += 10) {
            selector->selectLevel(level);
            drawFrame(*manager);
            Row row;
            row.level = level;
            row.warning = selector->getNotificationWindow().getText();
            TextureDataInfoUni info;
            row.drawn = turbulence->getLevelTextureData(kColumn, kRow, level / 10, info);
            if (row.drawn && info.hasPixels()) {
                const auto* samples = info.pixels.get();
                const std::size_t count = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height);
                row.anyTurbulence = std::any_of(samples, samples + count, [](unsigned char s) { return s != 0; });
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

// The demo's ground service sends the forecast's own range: wherever the selector is quiet the map has the
// level's tile, and wherever it warns the map draws nothing, above the range as below it.
TEST_F(TurbulenceLevelsAgreementTest, TheDemoForecastIsDrawnExactlyWhereTheSelectorPromisesData) {
    const groundsim::GriddedWeather weather;
    storeTurbulence(weather.tileFile("Turb", kColumn, kRow, T));
    int withTurbulence = 0;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(row.drawn, row.warning.empty()) << row.warning;
        if (row.level > 480) {
            EXPECT_EQ(row.warning, "CAT FCST: no data above FL480\n");
        }
        withTurbulence += row.anyTurbulence ? 1 : 0;
    }
    EXPECT_GT(withTurbulence, 0) << "the demo tile holds no turbulence at all";
}

// A store that holds layers above the forecast's range is drawn as stored, at FL490 as well: the selector's
// warning names the forecast's fixed range, not what one tile holds. The demo must not send such layers.
TEST_F(TurbulenceLevelsAgreementTest, LayersStoredAboveTheForecastRangeAreDrawnBesideTheWarning) {
    std::vector<wxtiles::Level8> levels;
    for (int feet = 24000; feet < 50000; feet += 2000) {
        levels.push_back({static_cast<std::uint16_t>(feet), static_cast<std::uint16_t>(feet + 2000),
                          {std::vector<std::uint8_t>(16, 2)}});
    }
    storeTurbulence(wxtiles::tile3d(wxtiles::TileHeader::forTile(kColumn, kRow, 4, 4, T), levels));
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.level);
        const bool stored = row.level >= 240 && row.level < 500;
        EXPECT_EQ(row.drawn, stored);
        EXPECT_EQ(row.anyTurbulence, stored);
        EXPECT_EQ(row.warning.empty(), row.level >= 240 && row.level <= 480) << row.warning;
    }
}

}  // namespace
}  // namespace turbulencelevelsagreementtest
