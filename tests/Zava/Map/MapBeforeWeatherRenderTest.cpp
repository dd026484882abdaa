#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/Zava/Map/support/StoredWeather.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace map_before_weather {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

using Pixel = std::array<std::uint8_t, 4>;

bool black(const Pixel& p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool landLike(const Pixel& p) {
    return p[1] > p[2] + 5 && p[1] >= p[0];
}

bool seaLike(const Pixel& p) {
    return p[2] > p[0] + 20 && p[2] > p[1];
}

/// The map of a new session before any weather has arrived: the real layer stack and weather data
/// manager with nothing stored, the download asking for the tiles the test names.
class MapBeforeWeatherRenderTest : public kivtest::MapFixture {
protected:
    MapBeforeWeatherRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void showMap(double latitude, double longitude, double zoom, const std::vector<unsigned>& products) {
        screen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.weather = &weather.data;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.requestedTiles = [this](std::vector<std::string>& tiles) { tiles = requested; };
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(zoom);
        manager->setCenter(latitude, longitude);
        for (const unsigned id : products) {
            manager->setProductState(id, true);
        }
        // The first frame already shows everything: nothing waits for data or a later frame.
        drawFrame();
    }

    void drawFrame() {
        manager->update(0.05);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
        glFinish();
    }

    Pixel at(double latitude, double longitude) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        return pixel(static_cast<int>(x), static_cast<int>(y));
    }

    int screenX(double longitude) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(0.0, longitude, x, y);
        return static_cast<int>(x);
    }

    kivtest::StoredWeather weather;
    /// The demo's coverage: 36 W to 24 E, 20 N to 60 N.
    std::vector<std::string> requested = {"25-5", "25-6", "26-5", "26-6"};
};

TEST_F(MapBeforeWeatherRenderTest, OnlyTheTilesTheDownloadAsksForAreBlackTheTerrainShowsEverywhereElse) {
    showMap(55.0, 20.0, 3.3, {PRODUCT_RADAR, PRODUCT_SATELLITE, PRODUCT_LIGHTNING, PRODUCT_WINDS});

    // Asked for and still without weather: black, as the coverage layers mark missing data.
    EXPECT_TRUE(black(at(48.0, 4.0))) << "France";
    EXPECT_TRUE(black(at(45.0, 15.0))) << "the Adriatic";
    EXPECT_TRUE(TileStateTable::at(6, 6).missing);
    // Not asked for: nothing can be missing there, the terrain shows (under the radar's translucent fill).
    EXPECT_TRUE(landLike(at(64.0, 16.0))) << "Sweden, north of the asked tiles";
    EXPECT_TRUE(landLike(at(50.0, 35.0))) << "Ukraine, east of them";
    EXPECT_TRUE(seaLike(at(43.0, 34.0))) << "the Black Sea";
    EXPECT_FALSE(TileStateTable::at(6, 7).missing);
    EXPECT_FALSE(TileStateTable::at(7, 6).missing);
    kivtest::expectRendering(target(), "map_before_weather", {4, 0.002});
}

TEST_F(MapBeforeWeatherRenderTest, TheTerrainHasNoSeamWhereItsTwoWorldPicturesMeet) {
    // The mouth of the Seine, where the coast crosses 0 degrees, close enough to see the pictures' pixels.
    requested.clear();
    showMap(49.5, 0.0, 11.0, {PRODUCT_SATELLITE});
    manager->findLayer("Shapefiles")->setVisible(false);
    drawFrame();

    EXPECT_TRUE(landLike(at(49.35, 0.5))) << "the Pays d'Auge";
    EXPECT_TRUE(seaLike(at(49.65, -0.5))) << "the Bay of the Seine";
    // The colour changes across 0 degrees as little as across the columns beside it: a seam would put
    // there all the change that the filtering spreads over a picture pixel elsewhere.
    const int meridian = screenX(0.0);
    const auto step = [this](int x) {
        int sum = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            const Pixel left = pixel(x - 1, y);
            const Pixel right = pixel(x, y);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                sum += std::abs(left[channel] - right[channel]);
            }
        }
        return sum;
    };
    int largestBeside = 1;
    for (int x = meridian - 20; x <= meridian + 20; ++x) {
        if (std::abs(x - meridian) > 1) {
            largestBeside = std::max(largestBeside, step(x));
        }
    }
    for (const int x : {meridian, meridian + 1}) {
        EXPECT_LE(step(x), 2 * largestBeside) << "column " << x << ", the largest step beside it " << largestBeside;
    }
    kivtest::expectRendering(target(), "terrain_prime_meridian", {4, 0.002});
}

}  // namespace map_before_weather
