/*
 * Packs simulated weather tiles into one package, stores it the way a received download is stored,
 * then draws the map over western Europe and judges the picture by colour counts and by a
 * reference image. The tiles' stamps, the fake clock and the time set on the products derive from
 * NOON, so they agree with one another. loadWeather must come before the products are switched on
 * and drawn, because the map manager reads the weather through the data manager that it fills.
 */
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/RenderComparison.h"
#include "tools/groundsim/lib/GriddedWeather.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace groundsim_view {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 300;
/// 2026-12-10 12:00 UTC: the ground simulator's weather of that moment, the same on every run.
constexpr std::int64_t NOON = 1796904000;

/// The demo's first view, western Europe, over the ground simulator's weather: its tiles as the
/// simulator sends them, stored as a download stores them, with terrain and the airports' names.
class GroundsimWeatherRenderTest : public kivtest::MapFixture {
protected:
    GroundsimWeatherRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void TearDown() override {
        // The manager holds pointers to data and airac, which are members of this class and are
        // destroyed before the members of the base fixture. Releasing it here keeps it from
        // outliving them.
        manager.reset();
        MapFixture::TearDown();
    }

    void loadWeather() {
        data.setDescriptorManager(&descriptors);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
        const groundsim::GriddedWeather weather;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (const char* product : {"Europe", "Satellite07", "Lightning", "Winds"}) {
            // Columns 5 and 6 with rows 5 and 6 give four tiles for a product, sixteen in the
            // package. The tile's name puts the row first and tileFile takes the column first:
            // column 5, row 6 is named "26-5".
            for (int column = 5; column <= 6; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    package.tile(product, NOON, NOON, NOON + 3600,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  weather.tileFile(product, column, row, NOON), false, "", "", ""});
                }
            }
        }
        // The bytes stay in a named string because the call below takes only a pointer and a size.
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
        // Ids without a product give null and are passed over. The time set is one minute after
        // the NOON stamped on the tiles, short of their NOON + 3600, and equals the fake clock's.
        for (int id = 0; id <= 11; ++id) {
            if (CBasicData* product = data.GetWxProduct(id)) {
                product->setTime(NOON + 60);
            }
        }
    }

    // The identifier goes into both the navigation point and its report, so that the two name the
    // same airport.
    static IMainView::AirportWithWeather airport(const std::string& ident, double latitude, double longitude) {
        nav::NavPointInfo info;
        info.category = nav::kAirport;
        info.ident = ident;
        info.position = LatLon(latitude, longitude);
        MetarInfo report;
        report.valid = true;
        report.icao = ident;
        report.flightCategory = "VMC";
        return {info, report};
    }

    /// Pixels of the picture that pass the test.
    template <typename Test>
    int count(Test test) const {
        // Visits all 480 x 300 = 144000 pixels, so the result can be compared with a share of
        // WIDTH * HEIGHT.
        int found = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                found += test(pixel(x, y)) ? 1 : 0;
            }
        }
        return found;
    }

    kivtest::FakeTime clock{NOON + 60};
    kivtest::TempPlatformFolders folders;
    // Declared before data, which keeps its address, so that it is destroyed after data.
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    kivtest::FakeNavData airac;
};

TEST_F(GroundsimWeatherRenderTest, TheDemosFirstViewReadsAsWeatherOverLandAndSea) {
    loadWeather();
    mainView.airportsByLevel[1] = {airport("EGLL", 51.4775, -0.461389), airport("LFPG", 49.009722, 2.547778),
                                   airport("EDDF", 50.033333, 8.570556), airport("LSZH", 47.464722, 8.549167)};
    screen.setMapWindow(0, 0, WIDTH, HEIGHT);
    MapCollaborators collaborators;
    collaborators.screen = &screen;
    collaborators.weather = &data;
    collaborators.airac = &airac;
    collaborators.mainView = &mainView;
    collaborators.airportLists = &airportLists;
    manager = std::make_unique<MapManager>(collaborators);
    manager->resize();
    manager->setZoom(6.0);
    manager->setCenter(48.5, 4.0);
    for (const unsigned id : {PRODUCT_SATELLITE, PRODUCT_RADAR, PRODUCT_LIGHTNING, PRODUCT_WINDS}) {
        manager->setProductState(id, true);
    }
    manager->setLayerState(0);  // airports
    // The picture is cleared to opaque black before each draw, so nothing of an earlier frame lies
    // under the last one, which is the frame counted below.
    for (int i = 0; i < 3; ++i) {
        manager->update(0.05);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    using Pixel = std::array<std::uint8_t, 4>;
    const int pixels = WIDTH * HEIGHT;
    // Radar in its green, yellow and red; the satellite's cloud-top greys; land and sea of the terrain.
    const int radar = count([](const Pixel& p) {
        // The three clauses are green, yellow and red in turn: (255, 255, 0) fails the first on
        // its red but passes the second. A grey passes none, as its channels are equal.
        return (p[1] > 200 && p[0] < 60 && p[2] < 60) || (p[0] > 200 && p[1] > 200 && p[2] < 60) ||
               (p[0] > 200 && p[1] < 60 && p[2] < 60);
    });
    // Blue must lead red by more than 40 and also exceed green: (20, 60, 90) counts as sea, while
    // a grey cloud top does not.
    const int sea = count([](const Pixel& p) { return p[2] > p[0] + 40 && p[2] > p[1]; });
    // The upper limit of 200 on green keeps radar green out: (0, 255, 0) would otherwise count as
    // land.
    const int land = count([](const Pixel& p) { return p[1] > p[2] + 10 && p[1] >= p[0] && p[1] < 200; });
    // Of 144000 pixels, radar and sea must each take more than 2880 and land more than 7200. These
    // counts name the part that is missing, which a failed image comparison alone would not.
    EXPECT_GT(radar, pixels / 50) << "radar";
    EXPECT_GT(sea, pixels / 50) << "sea";
    EXPECT_GT(land, pixels / 20) << "land";
    kivtest::expectRendering(target(), "map_groundsim_europe", {6, 0.01});
}

}  // namespace groundsim_view
