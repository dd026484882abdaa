#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Utils/MapTexturesManager.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/Terrain/TerrainTextureSet.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/icongen/ImageWriters.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Records every bind with the tile's storage state before it and whether the
/// maximum state set then let it through.
class RecordingTextures : public MapTexturesManager {
public:
    struct Bind {
        int column;
        int row;
        int stateBefore;
        bool accepted;
        bool bound;
    };

    bool bind(int column, int row, int a, int b) override {
        const MapTileTexture* t = tile(column, row);
        const int before = t != nullptr ? t->storageState : -1;
        const bool bound = MapTexturesManager::bind(column, row, a, b);
        binds.push_back(Bind{column, row, before, before >= 0 && before <= maxState, bound});
        return bound;
    }

    void setMaxStorageState(int state) override {
        maxState = state;
        MapTexturesManager::setMaxStorageState(state);
    }

    /// Binds let through for tiles in that state: a disk read requested or an upload.
    int accepted(int state) const {
        int count = 0;
        for (const Bind& b : binds) {
            count += b.stateBefore == state && b.accepted ? 1 : 0;
        }
        return count;
    }
    int drawn() const {
        int count = 0;
        for (const Bind& b : binds) {
            count += b.bound ? 1 : 0;
        }
        return count;
    }

    std::vector<Bind> binds;
    int maxState = StorageUnloaded;
};

/// A 64 x 64 target showing 10-degree tiles: the test sets the projection.
class TerrainTextureSetTest : public kivtest::GuiTest {
protected:
    TerrainTextureSetTest() : GuiTest(64, 64) {}

    /// A 4 x 4 tile of one colour at 256 (coarse) or 512 (fine) of an area.
    void writeTile(const std::string& area, int i, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::string name = area + "e_tile_d-" + std::to_string(i) + "@" + std::to_string(size) + ".bmp";
        const std::string folder = dir.str() + "v1b_w_" + std::to_string(size) + "_p/";
        ASSERT_TRUE(icongen::writeBmp(folder + name, 4, 4, std::vector<std::uint8_t>(48, 0)));
        std::vector<std::uint8_t> rgb;
        for (int k = 0; k < 16; ++k) {
            rgb.insert(rgb.end(), {r, g, b});
        }
        ASSERT_TRUE(icongen::writeBmp(folder + name, 4, 4, rgb));
    }

    /// A square world picture of one colour, size pixels wide (64: 2.8 degrees a pixel).
    void writeWorld(int half, std::uint8_t r, std::uint8_t g, std::uint8_t b, int size = 64) {
        std::vector<std::uint8_t> rgba;
        for (int k = 0; k < size * size; ++k) {
            rgba.insert(rgba.end(), {r, g, b, 255});
        }
        ASSERT_TRUE(icongen::writePng(
            dir.str() + "v1b_w_PA_ALL_1024_128/PA_ALL_2048_tile_d-" + std::to_string(half) + ".png", size, size, rgba));
    }

    std::unique_ptr<TerrainTextureSet> makeSet() {
        auto fineCache = std::make_unique<RecordingTextures>();
        auto coarseCache = std::make_unique<RecordingTextures>();
        fine = fineCache.get();
        coarse = coarseCache.get();
        return std::make_unique<TerrainTextureSet>(state->getTerrainShader(), state->getNoTerrainShader(), dir.str(),
                                                   std::move(fineCache), std::move(coarseCache));
    }

    /// A display of that many inches across, so that zoom 3 (300 NM per inch) spans 300 x inches.
    void useDisplayInches(int inches) {
        device = std::make_unique<kivtest::FakeDisplayDevice>(1000, 600, static_cast<int>(inches * 25.4), 152, 96.0);
        delegate.setDisplayDevice(device.get());
        DrawManager::refreshDisplaySize();
    }

    /// Shows the box on the whole target.
    void project(const LatLonBox& box) {
        state->setProjectionMatrix(Matrix4::ortho(static_cast<float>(box.west), static_cast<float>(box.east),
                                                  static_cast<float>(box.south), static_cast<float>(box.north), -1, 1));
        state->setModelViewMatrix(Matrix4());
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    kivtest::TempDir dir;
    std::unique_ptr<kivtest::FakeDisplayDevice> device;
    RecordingTextures* fine = nullptr;
    RecordingTextures* coarse = nullptr;
};

TEST(TerrainTiles, TheTwentyTilesOfAnAreaAreFourColumnsByFiveRowsFromItsNorthWestCorner) {
    const struct {
        int longitude, latitude, i, column, row;
    } cases[] = {
        {140, -10, 0, 32, 10},  // E140S10
        {140, -10, 19, 35, 14},
        {-140, 90, 5, 5, 1},  // W140N90: longitude -130..-120, latitude 70..80
        {-180, 40, 12, 0, 8},
    };
    for (const auto& c : cases) {
        int column = -1;
        int row = -1;
        TerrainTextureSet::tileCell(c.longitude, c.latitude, c.i, column, row);
        EXPECT_EQ(column, c.column) << c.longitude << " " << c.latitude << " " << c.i;
        EXPECT_EQ(row, c.row) << c.longitude << " " << c.latitude << " " << c.i;
    }
}

TEST(TerrainTiles, LongitudeIndicesWrapIntoTheGridWithTheirWorldCopy) {
    const struct {
        int j, column, offset;
    } cases[] = {{-36, 18, -360}, {-19, 35, -360}, {-18, 0, 0}, {0, 18, 0}, {17, 35, 0}, {18, 0, 360}, {35, 17, 360}};
    for (const auto& c : cases) {
        int column = -1;
        int offset = -1;
        TerrainTextureSet::cellColumn(c.j, column, offset);
        EXPECT_EQ(column, c.column) << c.j;
        EXPECT_EQ(offset, c.offset) << c.j;
    }
}

TEST_F(TerrainTextureSetTest, OnlyInstalledTilesAreRegisteredAndNothingIsLoggedForTheMissingOnes) {
    writeTile("E140S10", 0, 256, 255, 0, 0);
    writeTile("W140N90", 5, 512, 255, 0, 0);
    writeWorld(0, 0, 0, 255);
    writeWorld(1, 0, 0, 255);
    const std::size_t linesBefore = log.lines().size();
    const auto set = makeSet();
    int present = 0;
    for (int row = 0; row < TerrainTextureSet::ROWS; ++row) {
        for (int column = 0; column < TerrainTextureSet::COLUMNS; ++column) {
            present += set->hasTile(column, row) ? 1 : 0;
        }
    }
    EXPECT_EQ(present, 2);
    EXPECT_TRUE(set->hasTile(32, 10));
    EXPECT_TRUE(set->hasTile(5, 1));
    EXPECT_NE(coarse->tile(32, 10), nullptr);
    EXPECT_EQ(fine->tile(32, 10), nullptr);
    EXPECT_NE(fine->tile(5, 1), nullptr);
    EXPECT_NE(set->getWestTexture(), 0u);
    EXPECT_NE(set->getEastTexture(), 0u);
    EXPECT_EQ(log.lines().size(), linesBefore);
}

TEST_F(TerrainTextureSetTest, MissingWorldPicturesAreOneErrorLineNamingTheirFolder) {
    writeWorld(0, 0, 0, 255);  // the eastern half is missing
    const std::size_t linesBefore = log.lines().size();
    const auto set = makeSet();
    EXPECT_EQ(set->getEastTexture(), 0u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_EQ(lines.back().level, zuz::LOG_ERROR);
    EXPECT_NE(lines.back().text.find("Terrain world pictures missing"), std::string::npos) << lines.back().text;
    EXPECT_NE(lines.back().text.find(dir.str() + "v1b_w_PA_ALL_1024_128/"), std::string::npos) << lines.back().text;
}

TEST_F(TerrainTextureSetTest, AViewAcrossTheAntimeridianBindsBothSidesAndDrawsTheWrappedTileEast) {
    writeTile("E140N40", 15, 256, 255, 0, 0);  // column 35: 170..180 east, 0..10 north
    writeTile("W180N40", 12, 256, 0, 0, 255);  // column 0: 180..170 west
    useDisplayInches(10);
    const auto set = makeSet();
    const LatLonBox view(1, 170, 9, 190);
    project(LatLonBox(0, 170, 10, 190));
    // A frame queues the files, an update reads one, the next frame shows what is read.
    for (int frame = 0; frame < 6 && coarse->drawn() < 2; ++frame) {
        set->draw(view, 3.0);
        set->update(0.05);
    }
    ASSERT_EQ(coarse->binds.front().column, 35);
    EXPECT_EQ(coarse->binds[1].column, 0);
    EXPECT_EQ(coarse->binds.front().row, 8);
    EXPECT_TRUE(fine->binds.empty());
    project(LatLonBox(0, 170, 10, 190));
    set->draw(view, 3.0);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(48, 32), {0, 0, 255, 255}));  // 180 west drawn at 180..190
}

TEST_F(TerrainTextureSetTest, TheMilesAcrossChooseFineCoarseOrNoTiles) {
    writeTile("E020N40", 0, 256, 255, 0, 0);
    writeTile("E020N40", 0, 512, 0, 255, 0);
    const LatLonBox view(32, 22, 38, 28);
    const struct {
        int inches;
        double zoom;
        int fineBinds;
        int coarseBinds;
    } cases[] = {
        {10, 3.0, 0, 1},  // exactly 3000 NM: coarse
        {20, 3.0, 0, 0},  // exactly 6000 NM: the world textures only
        {10, 4.0, 1, 0},  // 2000 NM: fine
        {5, 3.0, 1, 0},   // 1500 NM
        {30, 3.0, 0, 0},  // 9000 NM
    };
    for (const auto& c : cases) {
        useDisplayInches(c.inches);
        const auto set = makeSet();
        set->draw(view, c.zoom);
        const double miles = DrawManager::getMilesPerScreenWidth(c.zoom);
        EXPECT_EQ(static_cast<int>(fine->binds.size()), c.fineBinds) << miles;
        EXPECT_EQ(static_cast<int>(coarse->binds.size()), c.coarseBinds) << miles;
    }
}

TEST_F(TerrainTextureSetTest, AFrameReadsAtMostTwoTilesFromDiskAndUploadsAtMostFifteen) {
    // Forty tiles, of which the view's cells hold twenty: 20..60 east, 60..10 north.
    for (int i = 0; i < 20; ++i) {
        writeTile("E020N90", i, 256, 200, 100, 0);
        writeTile("E020N40", i, 256, 200, 100, 0);
    }
    useDisplayInches(10);
    const auto set = makeSet();
    const LatLonBox view(11, 21, 59, 59);
    for (int frame = 0; frame < 100 && coarse->videoCount() < 20; ++frame) {
        coarse->binds.clear();
        set->draw(view, 3.0);
        EXPECT_LE(coarse->accepted(StorageUnloaded), 2);
        EXPECT_LE(coarse->accepted(StorageSystem), 15);
        set->update(0.05);
    }
    ASSERT_EQ(coarse->videoCount(), 20u);

    // Unused for a while, the textures go back to system memory; the next frames upload 15, then the rest.
    set->update(MapTexturesManager::VIDEO_KEEP + 0.5);
    set->update(0.05);
    ASSERT_EQ(coarse->videoCount(), 0u);
    ASSERT_EQ(coarse->systemCount(), 20u);
    coarse->binds.clear();
    set->draw(view, 3.0);
    EXPECT_EQ(coarse->accepted(StorageSystem), 15);
    EXPECT_EQ(coarse->drawn(), 15);
    coarse->binds.clear();
    set->draw(view, 3.0);
    EXPECT_EQ(coarse->accepted(StorageSystem), 5);
    EXPECT_EQ(coarse->drawn(), 20);
}

TEST_F(TerrainTextureSetTest, AnUnreadableTileIsLeftOutWithoutTakingTheFramesDiskLoads) {
    writeTile("E020N40", 0, 256, 255, 0, 0);
    writeTile("E020N40", 1, 256, 255, 0, 0);
    writeTile("E020N40", 2, 256, 0, 255, 0);
    for (const int i : {0, 1}) {
        kivtest::writeFile(dir / ("v1b_w_256_p/E020N40e_tile_d-" + std::to_string(i) + "@256.bmp"), "not a bitmap");
    }
    useDisplayInches(10);
    const auto set = makeSet();
    const LatLonBox view(31, 21, 39, 49);
    for (int frame = 0; frame < 10 && coarse->drawn() == 0; ++frame) {
        set->draw(view, 3.0);
        set->update(0.05);
    }
    EXPECT_EQ(coarse->loadState(20, 5), LoadFailed);
    EXPECT_EQ(coarse->loadState(21, 5), LoadFailed);
    ASSERT_GT(coarse->drawn(), 0);  // the readable tile still comes
    EXPECT_EQ(coarse->binds.back().column, 22);
    const auto failures = log.lines().size();
    for (int frame = 0; frame < 5; ++frame) {
        set->draw(view, 3.0);
        set->update(0.05);
    }
    EXPECT_EQ(log.lines().size(), failures);  // no log line per frame
}

TEST_F(TerrainTextureSetTest, TheWorldTexturesCoverBothHalvesAndThePlainModeMutesThem) {
    writeWorld(0, 255, 0, 0);
    writeWorld(1, 0, 0, 255);
    useDisplayInches(10);
    const auto set = makeSet();
    ASSERT_NE(set->getWestTexture(), 0u);
    ASSERT_NE(set->getEastTexture(), 0u);
    project(LatLonBox(-10, -10, 10, 10));
    set->draw(LatLonBox(-10, -10, 10, 10), 0.0);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(48, 32), {0, 0, 255, 255}));

    // Centred east of 0: the western half is drawn again beyond 180.
    project(LatLonBox(-10, 170, 10, 190));
    set->draw(LatLonBox(-10, 170, 10, 190), 0.0);
    glFinish();
    EXPECT_TRUE(kivtest::nearColor(pixel(16, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(48, 32), {255, 0, 0, 255}));

    LayerTerrain layer("Terrain", makeSet());
    EXPECT_FALSE(layer.isVisible());
    layer.setPlain(true);
    project(LatLonBox(-10, -10, 10, 10));
    layer.draw(LatLonBox(-10, -10, 10, 10), MapViewport{0, 64, 0, 64});  // drawn though not shown
    glFinish();
    const auto west = pixel(16, 32);
    EXPECT_EQ(west[0], west[1]);
    EXPECT_EQ(west[1], west[2]);
    EXPECT_GT(west[0], 0);
}

TEST_F(TerrainTextureSetTest, TheHalvesBlendIntoEachOtherAtZeroAndAtTheAntimeridianWithoutASeam) {
    // Pictures of four pixels, 45 degrees each: red west, blue east. Between the last pixel centre of one half
    // and the first of the next (22.5 degrees either side of the edge) the colour goes over smoothly, as it
    // does inside a picture; a hard edge is the seam.
    writeWorld(0, 255, 0, 0, 4);
    writeWorld(1, 0, 0, 255, 4);
    useDisplayInches(10);
    const auto set = makeSet();
    // The share of blue a pixel shows at that many degrees east of the edge.
    const auto blend = [](double degreesEast) {
        const double blue = std::clamp((degreesEast + 22.5) / 45.0, 0.0, 1.0);
        return std::array<int, 4>{static_cast<int>(std::lround(255 * (1.0 - blue))), 0,
                                  static_cast<int>(std::lround(255 * blue)), 255};
    };
    // One pixel a degree; pixel x shows the longitude west + x + 0.5.
    const struct {
        const char* edge;
        double west;
        double edgeLongitude;
        bool blueWest;  // the eastern picture lies west of the edge at the antimeridian
    } edges[] = {{"0", -32, 0, false}, {"180", 148, 180, true}};
    for (const auto& e : edges) {
        const LatLonBox view(-10, e.west, 10, e.west + 64);
        project(view);
        set->draw(view, 0.0);
        glFinish();
        for (const int x : {4, 20, 31, 32, 43, 60}) {
            const double east = e.west + x + 0.5 - e.edgeLongitude;
            std::array<int, 4> expected = blend(east);
            if (e.blueWest) {
                std::swap(expected[0], expected[2]);
            }
            EXPECT_TRUE(kivtest::nearColor(pixel(x, 32), expected, 4))
                << "edge " << e.edge << ", " << east << " degrees east of it: " << int(pixel(x, 32)[0]) << " "
                << int(pixel(x, 32)[2]);
        }
    }
}

}  // namespace
