#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/products/Grid3D.h"
#include "weather/store/WxDescriptorManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace level_change {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int SIDE = 64;

/// Flight levels in hundreds of feet, as the selector hands them to the map: the stored
/// levels run from FL240 to FL480, so FL140 has no data.
constexpr int NO_DATA = 140;
constexpr int WHOLE_AREA = 240;
constexpr int NORTH_HALF = 360;

struct LevelProduct {
    const char* name;      // the download name
    unsigned id;           // the product id
    const char* layer;     // the map layer that draws it
    LegendEnabledProducts::Entry legend;
};

const LevelProduct PRODUCTS[] = {
    {"Turb", PRODUCT_TURBULENCE, "Turbulence_Patches", LegendEnabledProducts::CA_TURB},
    {"Icing", PRODUCT_ICING, "Icing_Patches", LegendEnabledProducts::ICING},
    {"Winds", PRODUCT_WINDS, "Wind_Symbols", LegendEnabledProducts::WIND},
};

void PrintTo(const LevelProduct& product, std::ostream* out) {
    *out << product.name;
}

/// A stored level's samples, each level with a picture of its own: FL240 covers the whole
/// tile, FL360 only its northern half, every other level its western half.
std::vector<std::uint8_t> levelPlane(int feet, std::uint8_t value) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(SIDE) * SIDE, 0);
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            const bool covered = feet == WHOLE_AREA * 100 || (feet == NORTH_HALF * 100 ? r < SIDE / 2 : c < SIDE / 2);
            plane[static_cast<std::size_t>(r) * SIDE + c] = covered ? value : 0;
        }
    }
    return plane;
}

std::string levelTile(const std::string& product, int column, int row, std::int64_t issue) {
    std::vector<wxtiles::Level8> levels;
    for (std::uint16_t feet = WHOLE_AREA * 100; feet < 48000; feet += 2000) {
        wxtiles::Level8 level{feet, static_cast<std::uint16_t>(feet + 2000), {}};
        if (product == "Winds") {
            // Westerlies, strong at FL360 and moderate elsewhere; calm where the pattern is empty.
            const std::uint8_t speed = feet == NORTH_HALF * 100 ? 10 : 4;
            const auto east = levelPlane(feet, speed);
            std::vector<std::uint8_t> u(east.size());
            std::transform(east.begin(), east.end(), u.begin(), [](std::uint8_t v) { return wxtiles::windComponent8(v); });
            level.planes.push_back(u);
            level.planes.push_back(std::vector<std::uint8_t>(u.size(), wxtiles::windComponent8(0)));
        } else {
            level.planes.push_back(levelPlane(feet, product == "Turb" ? 3 : 1));
        }
        levels.push_back(std::move(level));
    }
    return wxtiles::tile3d(wxtiles::TileHeader::forTile(column, row, SIDE, SIDE, issue), levels);
}

/// The map, its legend and the product's profile row at one flight level.
struct Shown {
    std::vector<std::uint8_t> pixels;
    bool legendFound = false;
    int legendValue = 0;
    std::vector<int> profileRow;
};

/// The products with levels, each stored from FL240 up, driven through every order of level changes
/// as the flight level selector drives them: the map, the legend and the profile row at a level must
/// show that level's data, whichever levels were shown before.
class LevelChangeRenderTest : public kivtest::MapFixture, public ::testing::WithParamInterface<LevelProduct> {
protected:
    LevelChangeRenderTest() : MapFixture(WIDTH, HEIGHT) {}

    void SetUp() override {
        MapFixture::SetUp();
        data.setDescriptorManager(&descriptors);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
        issue = currentTime() / 3600 * 3600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (int column = 5; column <= 6; ++column) {
            package.tile(GetParam().name, issue, issue, issue + 21600,
                         {"26-" + std::to_string(column), levelTile(GetParam().name, column, 6, issue), false, "", "", ""});
        }
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
        data.GetWxProduct(GetParam().id)->setTime(issue + 60);
    }

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    class LegendScreen : public kivtest::RecordingMapScreen {
    public:
        void initializeLegendWindow(const LatLon& at, const LegendEnabledProducts& products) override {
            RecordingMapScreen::initializeLegendWindow(at, products);
            sampled = products;
        }
        std::optional<LegendEnabledProducts> sampled;
    };

    /// A new map at the level, the product on, only its layer shown.
    void startMap(int level) {
        manager.reset();
        legend.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &legend;
        collaborators.weather = &data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(5.0);
        manager->setCenter(45.0, 0.0);
        manager->setFlightLevel(level);
        manager->setProductState(GetParam().id, true);
        frames(4);
    }

    void frame(const std::function<void()>& beforeDraw = {}) {
        manager->update(0.15);
        if (beforeDraw) {
            beforeDraw();
        }
        // The map shows its ground and tile coverage again at each change: only the product's layer is drawn.
        for (const auto& layer : manager->getMap().getLayers()) {
            const std::string& name = layer->getName();
            layer->setVisible(name == GetParam().layer || name == "Legend");
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    /// As the selector does it: within one frame, after the map's update and before its draw, the level
    /// goes to the map and the queued level event reloads the products with levels.
    void selectLevel(int level) {
        frame([this, level] {
            manager->setFlightLevel(level);
            manager->setAirportWxListProducts(1);
        });
    }

    Shown shown(int level) {
        Shown result;
        result.pixels = target().pixels();
        legend.sampled.reset();
        // The middle of the northern half of the western tile: covered at every stored level.
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(50.0, -15.0, x, y);
        manager->click(x, y);
        if (legend.sampled) {
            result.legendFound = legend.sampled->enabled[GetParam().legend];
            result.legendValue = legend.sampled->values[GetParam().legend];
        }
        if (auto* grid = dynamic_cast<CGrid3D<unsigned char>*>(data.GetWxProduct(GetParam().id))) {
            std::vector<std::vector<unsigned char>> values;
            const std::vector<LatLon> route = {LatLon(50.0, -25.0), LatLon(50.0, -15.0), LatLon(45.0, 15.0)};
            grid->sampleAlongLevels(route, level / 10, level / 10 + 1, values);
            if (!values.empty()) {
                result.profileRow.assign(values[0].begin(), values[0].end());
            }
        }
        return result;
    }

    static int pixelsOff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int off = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                    ++off;
                    break;
                }
            }
        }
        return off;
    }

    LegendScreen legend;
    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    std::int64_t issue = 0;
};

TEST_P(LevelChangeRenderTest, EachLevelShowsItsOwnDataWhateverWasShownBefore) {
    const std::vector<int> levels = {NO_DATA, WHOLE_AREA, NORTH_HALF};
    // What a map started at each level shows.
    std::map<int, Shown> fresh;
    for (const int level : levels) {
        startMap(level);
        fresh[level] = shown(level);
    }
    // The level without data shows nothing: an empty map, no legend value, a row of zeros.
    startMap(NO_DATA);
    manager->setProductState(GetParam().id, false);
    frames(3);
    EXPECT_EQ(pixelsOff(fresh[NO_DATA].pixels, target().pixels()), 0) << "nothing drawn at FL140";
    EXPECT_FALSE(fresh[NO_DATA].legendFound);
    EXPECT_EQ(fresh[NO_DATA].profileRow, std::vector<int>(3, 0));
    // The stored levels differ from each other and show up in the legend and the profile.
    // (Wind barbs are sparse: a few hundred pixels tell one level's from another's.)
    EXPECT_GT(pixelsOff(fresh[WHOLE_AREA].pixels, fresh[NORTH_HALF].pixels), WIDTH * HEIGHT / 200);
    EXPECT_GT(pixelsOff(fresh[NO_DATA].pixels, fresh[NORTH_HALF].pixels), WIDTH * HEIGHT / 200);
    EXPECT_TRUE(fresh[WHOLE_AREA].legendFound);
    EXPECT_TRUE(fresh[NORTH_HALF].legendFound);
    EXPECT_NE(fresh[NORTH_HALF].profileRow, std::vector<int>(3, 0));

    std::vector<int> order = levels;
    std::sort(order.begin(), order.end());
    do {
        // Each order twice over, so that every level also follows every other.
        startMap(order.front());
        std::string path = std::to_string(order.front());
        for (int pass = 0; pass < 2; ++pass) {
            for (const int level : order) {
                selectLevel(level);
                path += " > " + std::to_string(level);
                // The frame drawn with the change may be the last one for a while: the program draws on demand.
                EXPECT_LE(pixelsOff(fresh[level].pixels, target().pixels()), WIDTH * HEIGHT / 500) << path << ", first frame";
                frames(3);
                const Shown now = shown(level);
                EXPECT_LE(pixelsOff(fresh[level].pixels, now.pixels), WIDTH * HEIGHT / 500) << path;
                EXPECT_EQ(now.legendFound, fresh[level].legendFound) << path;
                EXPECT_EQ(now.legendValue, fresh[level].legendValue) << path;
                EXPECT_EQ(now.profileRow, fresh[level].profileRow) << path;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(ProductsWithLevels, LevelChangeRenderTest, ::testing::ValuesIn(PRODUCTS),
                         [](const ::testing::TestParamInfo<LevelProduct>& info) { return std::string(info.param.name); });

}  // namespace level_change
