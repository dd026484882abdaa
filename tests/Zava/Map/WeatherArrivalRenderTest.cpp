#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/support/FakeTime.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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
    void makeWeatherMap() {
        MapCollaborators collaborators;
        collaborators.weather = &data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize(WIDTH, HEIGHT);
        manager->setZoom(7.0);
        manager->setCenter(46.0, 10.0);
        for (const auto& layer : manager->getMap().getLayers()) {
            layer->setVisible(layer->getName() == "Satellite_Patches");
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
