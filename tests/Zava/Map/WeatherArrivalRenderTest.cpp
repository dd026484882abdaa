#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace weatherarrivalrendertest {
namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

/// Weather that arrives while the map already shows, on a map built as the program builds it:
/// the product time was chosen at start, before any frame was stored; the download's frames come later.
class WeatherArrivalRenderTest : public kivtest::MapFixture {
protected:
    WeatherArrivalRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    /// The map as the program builds it: no screen service, sized by its window's layout.
    void makeWeatherMap(const std::set<std::string>& shown = {"Satellite_Patches"}) {
        MapCollaborators collaborators;
        collaborators.weather = &data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize(WIDTH, HEIGHT);
        manager->setZoom(7.0);
        manager->setCenter(46.0, 10.0);
        for (const auto& layer : manager->getMap().getLayers()) {
            layer->setVisible(shown.count(layer->getName()) != 0);
        }
        manager->setProductState(PRODUCT_SATELLITE, true);
    }

    /// The frames a download at `now` stores for the request's times: every ten minutes
    /// back from now, each valid for the product's sample duration.
    void storeDownloadedFrames(std::int64_t now) {
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (int k = 0; k <= 18; ++k) {
            const std::int64_t t = now - 600 * k;
            for (int column = 5; column <= 7; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    package.tile("Satellite07", t, t, t + 900,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  wxtiles::sampleTileFile("Satellite07", column, row, t, 64), false, "", "", ""});
                }
            }
        }
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
    }

    void drawFrames() {
        for (int i = 0; i < 3; ++i) {
            manager->update(0.05);
            manager->draw();
        }
    }

    std::vector<std::array<std::uint8_t, 4>> picture() const {
        std::vector<std::array<std::uint8_t, 4>> pixels;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                pixels.push_back(pixel(x, y));
            }
        }
        return pixels;
    }

    static int differing(const std::vector<std::array<std::uint8_t, 4>>& a,
                         const std::vector<std::array<std::uint8_t, 4>>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            count += a[i] != b[i] ? 1 : 0;
        }
        return count;
    }

    kivtest::StoredWeather weather;
    WxDataManager& data = weather.data;
    Zava::WxDescriptorManager& descriptors = weather.descriptors;
};

TEST_F(WeatherArrivalRenderTest, SatelliteDownloadedAfterStartDrawsOnTheMap) {
    const std::int64_t start = currentTime();
    kivtest::FakeTime clock{start};
    makeWeatherMap();
    auto* satellite = dynamic_cast<CGrid2D<unsigned char>*>(data.GetWxProduct(PRODUCT_SATELLITE));
    ASSERT_NE(satellite, nullptr);
    satellite->setTimeWindow(start, 1800, 1800);
    drawFrames();
    const auto empty = picture();

    clock.set(start + 20);
    storeDownloadedFrames(start + 20);
    manager->SetProductChange(PRODUCT_SATELLITE);
    drawFrames();
    EXPECT_GT(differing(empty, picture()), WIDTH * HEIGHT / 10);
}

TEST_F(WeatherArrivalRenderTest, ATileFoundUnreadableWhileDrawingShowsAsMissingDataInThatFrame) {
    const std::int64_t start = currentTime();
    kivtest::FakeTime clock{start};
    storeDownloadedFrames(start);
    // Damaged on disk after intake: only the patch layer's load finds it out.
    int damaged = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(weather.folders.root() / "wx")) {
        if (file.is_regular_file() && file.path().filename().string().find("_26-6_") != std::string::npos) {
            kivtest::writeFile(file.path(), "damaged on disk");
            ++damaged;
        }
    }
    ASSERT_GT(damaged, 0);
    makeWeatherMap({"Satellite_Patches", "Tile coverage bottom", "Tile coverage top/texts"});
    auto* satellite = dynamic_cast<CGrid2D<unsigned char>*>(data.GetWxProduct(PRODUCT_SATELLITE));
    ASSERT_NE(satellite, nullptr);
    satellite->setTimeWindow(start, 1800, 1800);
    ASSERT_TRUE(satellite->hasCurrentTileData(6, 6));
    manager->SetProductChange(PRODUCT_SATELLITE);

    // The frame whose draw of the satellite patches loads the tile and finds it broken.
    int frames = 0;
    while (satellite->hasCurrentTileData(6, 6) && frames < 5) {
        manager->update(0.05);
        manager->draw();
        ++frames;
    }
    ASSERT_FALSE(satellite->hasCurrentTileData(6, 6)) << "no draw loaded the tile";
    const TileState& tile = TileStateTable::at(6, 6);
    EXPECT_TRUE(tile.missing) << "in the frame that found it";
    EXPECT_EQ(tile.missingProducts, std::vector<int>{1});  // "Satellite"
    // The next frame draws it filled black, with no move or download in between.
    manager->update(0.05);
    manager->draw();
    const auto centre = pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_LT(int{centre[0]} + centre[1] + centre[2], 30) << int{centre[0]} << " " << int{centre[1]} << " "
                                                           << int{centre[2]};
    EXPECT_FALSE(TileStateTable::at(5, 6).missing);
}

TEST_F(WeatherArrivalRenderTest, AMapWithoutAScreenTakesTheSizeItIsGiven) {
    makeWeatherMap();
    EXPECT_EQ(MapManager::getScreenWidth(), WIDTH);
    EXPECT_EQ(MapManager::getScreenHeight(), HEIGHT);
    EXPECT_GT(MapManager::getDegreesPerPixel(), 0.0);
    manager->resize(0, HEIGHT);
    EXPECT_EQ(MapManager::getScreenWidth(), WIDTH) << "a collapsed window keeps the last view";
}

}  // namespace
}  // namespace weatherarrivalrendertest
