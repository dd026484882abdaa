/*
 * Stores hand-made weather tiles as packages and checks what the weather products read back from
 * them: textures, point values, route samples, wind grids and issue times. The fixture passes a
 * package to the descriptor manager; a test then takes a product from its slot in the data
 * manager, sets its time and reads it, since the "current" readers answer for the time set before.
 * Tiles here are 30 degrees wide and 20 high: column 6 spans 6 W to 24 E and row 6 spans 40 to 60
 * N, with column 5 next to the west and row 5 next to the south.
 */
#include "framework/display/DisplayScale.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid3DFletch.h"
#include "weather/products/Radar_01.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/TileDataConRad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace storedproductstest {
namespace {

using wxtiles::Level8;
using wxtiles::TileHeader;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

/// A wind query for the area, as the wind layer makes it.
WindInfo windArea(double south, double west, double north, double east) {
    // The fields are set directly and not through setArea(), so a query can carry negative
    // longitudes or swapped latitudes unchanged into buildWindGrid().
    WindInfo query;
    query.south = south;
    query.west = west;
    query.north = north;
    query.east = east;
    return query;
}

/// The weather services as the program wires them, over a temporary weather data folder;
/// products read the tiles that the tests store as packages.
class StoredProductsTest : public ::testing::Test {
protected:
    // plugProducts() runs before activate() and Init(), so that a maker set by a derived fixture
    // is in place when the manager starts. Calling it from here and not from a constructor lets
    // the override run: during base construction the virtual call would stop at the empty version.
    void SetUp() override {
        data.setDescriptorManager(&descriptors);
        plugProducts();
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.maxAge = 259200;
        data.Init(param);
    }
    // The data manager is stopped and the purge thread joined while both managers still exist;
    // members are destroyed only after this body ends. The two singletons are destroyed last, so
    // that the next test starts with fresh ones.
    ~StoredProductsTest() override {
        data.deactivate();
        descriptors.joinPurgeThread();
        Zava::TileDataFactory::DestroyInstance();
        DisplayScale::destroyInstance();
    }

    /// Products of other parts of the program that a test needs in the table.
    virtual void plugProducts() {}

    void store(const kivtest::WxPackageBuilder& package) {
        // The named string keeps the bytes alive for the whole call, which receives only a pointer
        // and a length.
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
    }
    // Here the row comes before the column: column 5, row 6 gives "26-5". The tile headers and the
    // product readers take the column first, so swapped arguments go unnoticed when both are 6.
    static std::string tileId(int column, int row) { return "2" + std::to_string(row) + "-" + std::to_string(column); }
    /// One tile of the frame [from, from + 900) issued at from.
    void storeTile(const std::string& product, std::int64_t from, int column, int row, const std::string& bytes) {
        storeTile(product, from, from, from + 900, column, row, bytes);
    }
    void storeTile(const std::string& product, std::int64_t issue, std::int64_t from, std::int64_t to, int column,
                   int row, const std::string& bytes) {
        // Each call makes a package of its own with a single tile, so several calls act like
        // separate downloads, even for tiles of the same frame.
        kivtest::WxPackageBuilder package;
        package.tile(product, issue, from, to, {tileId(column, row), bytes, false, "", "", ""});
        store(package);
    }
    template <typename P>
    P& product(std::size_t slot) {
        // The cast checks that the slot really holds the type the test is about to use; asking for
        // a base such as CGrid2D also accepts a class derived from it, as the radar is.
        auto* found = dynamic_cast<P*>(data.productAt(slot));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // The order of these members matters. T is initialised first because the clock starts from it,
    // one minute into a frame that begins at T. Destruction runs backwards: data goes before
    // descriptors, whose address it holds, and both go before the clock and the folders.
    const std::int64_t T = at("20261210T120000");
    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime clock{T + 60};
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

// Reads one tile twice: first by explicit times, then through the time window. The samples rise by
// 3 from 0 to 45, so each has its own value and a flipped or shifted grid would show.
TEST_F(StoredProductsTest, SatelliteTextureCarriesTheTileSamplesAndBox) {
    std::vector<std::uint8_t> samples(16);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::uint8_t>(i * 3);
    }
    storeTile("Satellite07", T, 6, 6, wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T), samples));
    auto& satellite = product<CGrid2D<unsigned char>>(WxDataManager::kSatellite);
    TextureDataInfoUni info;
    ASSERT_TRUE(satellite.getTextureData(6, 6, info, T, T));
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 4);
    EXPECT_FALSE(info.prepared);
    EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), samples);
    EXPECT_DOUBLE_EQ(info.box.south, 40.0);
    EXPECT_DOUBLE_EQ(info.box.north, 60.0);
    EXPECT_DOUBLE_EQ(info.box.west, -6.0);
    EXPECT_DOUBLE_EQ(info.box.east, 24.0);
    // The info still holds the pixels of the first read. A failed read must clear them, or a
    // caller could draw the neighbour's picture in this tile.
    EXPECT_FALSE(satellite.getTextureData(5, 6, info, T, T));
    EXPECT_FALSE(info.hasPixels());

    satellite.setTimeWindow(T + 300, 900, 900);
    EXPECT_TRUE(satellite.hasCurrentTileData(6, 6));
    EXPECT_TRUE(satellite.getCurrentTextureData(6, 6, info));
    unsigned char value = 0;
    ASSERT_TRUE(satellite.getCurrentValueAt(50.0f, 9.0f, &value));
    // The point is the middle of the tile, so the four inner samples weigh the same: (15 + 18 + 27
    // + 30) / 4 = 22.5, rounded up to 23.
    EXPECT_EQ(value, 23);  // between samples 15, 18, 27 and 30
    ASSERT_TRUE(satellite.getCurrentValueAt(40.0f, 23.99f, &value));
    // The south-east corner gives the last sample, 15 * 3 = 45, so rows run from north to south
    // and columns from west to east.
    EXPECT_EQ(value, 45);
}

TEST_F(StoredProductsTest, SatelliteTilesStoredAtDifferentTimesEachShowAFrameThatHoldsThem) {
    // Two downloads asked 10 minutes apart, each for the tiles the first lacked, as a cut or slow one leaves them.
    const auto samplesOf = [](std::uint8_t value) { return std::vector<std::uint8_t>(16, value); };
    // Tile 6 is valid from T to T + 900 and tile 5 from T + 600 to T + 1500. Both frames cover T +
    // 700; at T + 1200 only the second does, and the first has been over for 300 seconds, well
    // within a tolerance of 1800.
    storeTile("Satellite07", T, 6, 6, wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T), samplesOf(10)));
    storeTile("Satellite07", T + 600, 5, 6, wxtiles::tile2d(TileHeader::forTile(5, 6, 4, 4, T + 600), samplesOf(20)));
    clock.set(T + 1200);
    auto& satellite = product<CGrid2D<unsigned char>>(WxDataManager::kSatellite);

    struct Case {
        const char* name;
        std::int64_t selected;
        std::int64_t tolerance;
        int column;
        std::uint8_t shown;  // 0: missing
    };
    const Case cases[] = {
        {"both frames cover the time, the first lacks the tile", T + 700, 1800, 5, 20},
        {"both frames cover the time, the first holds the tile", T + 700, 1800, 6, 10},
        {"the tile's frame has ended: its own nearest one", T + 1200, 1800, 6, 10},
        {"the other tile at the product's time", T + 1200, 1800, 5, 20},
        {"no tolerance: nothing but the time itself", T + 1200, 0, 6, 0},
        {"a tile held by no frame", T + 1200, 1800, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        satellite.setTimeWindow(c.selected, c.tolerance, c.tolerance);
        TextureDataInfoUni info;
        // The availability check and the draw must agree in every case; otherwise a tile would be
        // announced and then not drawn, or the reverse.
        EXPECT_EQ(satellite.hasCurrentTileData(c.column, 6), c.shown != 0);
        const bool drawn = satellite.getCurrentTextureData(c.column, 6, info);
        EXPECT_EQ(drawn, c.shown != 0);
        if (drawn && c.shown != 0) {
            EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), samplesOf(c.shown));
        }
    }
}

// The two copies of one tile are valid from T to T + 900 and from T + 600 to T + 1500. At T + 1200
// the newer is the natural choice, and the older, ended 300 seconds before, is the fallback within
// the tolerance.
TEST_F(StoredProductsTest, ASatelliteTileWhoseCopyAtTheTimeDoesNotReadIsDrawnFromItsNearestCopyThatDoes) {
    const auto samplesOf = [](std::uint8_t value) { return std::vector<std::uint8_t>(16, value); };
    storeTile("Satellite07", T, 6, 6, wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T), samplesOf(10)));
    const std::string newer = wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T + 600), samplesOf(20));
    storeTile("Satellite07", T + 600, 6, 6, newer);
    // The newer copy is damaged on disk after intake: only its load finds it out.
    int damaged = 0;
    // The file is found by its content, so the test doesn't depend on how the store names its
    // files. The count of exactly one proves that the damage hit the newer copy and nothing else.
    // It must happen before the first draw, while the tile has not yet been read through the
    // product.
    for (const auto& file : std::filesystem::recursive_directory_iterator(folders.root() / "wx")) {
        if (file.is_regular_file() && kivtest::readFile(file.path()) == newer) {
            kivtest::writeFile(file.path(), "damaged on disk");
            ++damaged;
        }
    }
    ASSERT_EQ(damaged, 1);
    clock.set(T + 1200);
    auto& satellite = product<CGrid2D<unsigned char>>(WxDataManager::kSatellite);
    satellite.setTimeWindow(T + 1200, 1800, 1800);
    TextureDataInfoUni info;
    ASSERT_TRUE(satellite.getCurrentTextureData(6, 6, info)) << "drawn in the draw that found the copy broken";
    EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), samplesOf(10));
    // The broken copy must not make the tile count as missing afterwards: the older copy still
    // answers for it.
    EXPECT_TRUE(satellite.hasCurrentTileData(6, 6));
}

TEST_F(StoredProductsTest, RadarRouteSamplesEachNetworkAtItsOwnFrame) {
    // The US frame is current; the European one ended five minutes ago.
    storeTile("MetRadar", T, 4, 6, wxtiles::tile2d(TileHeader::forTile(4, 6, 4, 4, T), std::vector<std::uint8_t>(16, 5)));
    // The long overload is needed because this frame is valid for 600 seconds, from T - 900 to T -
    // 300, and not for the usual 900.
    storeTile("Europe", T - 900, T - 900, T - 300, 5, 6,
              wxtiles::tile2d(TileHeader::forTile(5, 6, 4, 4, T - 900), std::vector<std::uint8_t>(16, 9)));
    auto& radar = product<CRadar_01>(WxDataManager::kRadar);
    radar.setTimeWindow(T, 900, 900);
    EXPECT_EQ(radar.getRadarResolvedTime(0), T);
    // Index 0 is the network stored as MetRadar and index 1 the one stored as Europe. The second
    // cannot resolve to T, where its frame is over; T - 600 is the middle of that frame.
    EXPECT_EQ(radar.getRadarResolvedTime(1), T - 600);

    // The border between columns 4 and 5 lies at 36 W: the first two points fall in the MetRadar
    // tile, the next two in the Europe tile. The last, at 30 N, lies in row 5, where nothing is
    // stored, and gives 0.
    const std::vector<LatLon> route = {{50, -40}, {50, -38}, {50, -34}, {50, -30}, {30, 0}};
    std::vector<unsigned char> values;
    ASSERT_TRUE(radar.sampleAlongCurrent(route, values));
    EXPECT_EQ(values, (std::vector<unsigned char>{5, 5, 9, 9, 0}));
    // With explicit times there is no tolerance, so the ended Europe frame drops out and its two
    // points turn from 9 to 0. The call still succeeds, and the earlier contents of values are
    // replaced.
    ASSERT_TRUE(radar.sampleAlong(route, values, T, T));
    EXPECT_EQ(values, (std::vector<unsigned char>{5, 5, 0, 0, 0}));

    unsigned char value = 0;
    ASSERT_TRUE(radar.getCurrentValueAt(50.0f, -30.0f, &value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(radar.hasCurrentTileData(5, 6));
    EXPECT_FALSE(radar.hasTileData(5, 6, T, T));
    TextureDataInfoUni info;
    EXPECT_TRUE(radar.getCurrentTextureData(5, 6, info));
    EXPECT_EQ(info.pixels.get()[0], 9);
}

// The default of 16 cells fills one 4 by 4 tile. With equal samples, interpolation inside the tile
// cannot change the value, so a value read back tells which stored tile it came from.
std::vector<std::uint8_t> filled(std::uint8_t value, std::size_t cells = 16) {
    return std::vector<std::uint8_t>(cells, value);
}

TEST_F(StoredProductsTest, OverlappingFramesShowTheNewestValidFrameInEveryReader) {
    // Observations valid 15 minutes and sent every 10, so that two stored frames cover most times; the last
    // download was cut before the western tile of its frame came. A forecast issued twice, both issues valid now.
    struct Product {
        const char* name;
        std::size_t slot;
        std::vector<std::int64_t> issues;  // one frame each
        std::int64_t validity;
    };
    const Product products[] = {
        {"Satellite07", WxDataManager::kSatellite, {T, T + 600, T + 1200}, 900},
        {"Europe", WxDataManager::kRadar, {T, T + 600, T + 1200}, 900},
        {"Convection", WxDataManager::kCbTops, {T - 3600, T}, 10800},
    };
    const LatLon west(50, -20);  // tile (5, 6)
    const LatLon east(50, 9);    // tile (6, 6)
    clock.set(T + 1300);
    for (const Product& p : products) {
        for (std::size_t k = 0; k < p.issues.size(); ++k) {
            const std::int64_t from = p.issues[k];
            // Frame k gives its eastern tile 10 * (k + 1) and its western tile one more: 10 and
            // 11, 20 and 21, then 30 alone. Each value thus names both the frame and the tile it
            // was read from.
            const auto value = static_cast<std::uint8_t>(10 * (k + 1));
            storeTile(p.name, from, from, from + p.validity, 6, 6,
                      wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, from), filled(value)));
            if (k + 1 < p.issues.size()) {
                storeTile(p.name, from, from, from + p.validity, 5, 6,
                          wxtiles::tile2d(TileHeader::forTile(5, 6, 4, 4, from), filled(value + 1)));
            }
        }
    }

    struct Case {
        const char* product;
        std::int64_t selected;
        std::int64_t issue;     // of the newest frame valid at the time
        std::uint8_t eastTile;  // from that frame
        std::uint8_t westTile;  // from the newest frame that holds it
    };
    // At T + 1300 the frame from T is over, while those from T + 600 and T + 1200 are valid: the
    // east shows 30 and the west, lacking in the newest, 21. At T + 800 the frame from T + 1200
    // has not begun, so the east shows 20. Both Convection issues are valid at T + 1300, giving 20
    // and 11.
    const Case cases[] = {
        {"Satellite07", T + 1300, T + 1200, 30, 21},
        {"Satellite07", T + 800, T + 600, 20, 21},  // the observation slider stepped back
        {"Europe", T + 1300, T + 1200, 30, 21},
        {"Europe", T + 800, T + 600, 20, 21},
        {"Convection", T + 1300, T, 20, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " at T+" + std::to_string(c.selected - T));
        const Product& p = *std::find_if(std::begin(products), std::end(products),
                                         [&](const Product& x) { return std::string(x.name) == c.product; });
        auto& grid = product<CGrid2D<unsigned char>>(p.slot);
        auto* radar = dynamic_cast<CRadar_01*>(&grid);
        if (radar != nullptr) {
            // Called through the radar type, the name is looked up in CRadar_01 first; through the
            // grid reference the lookup would start in the base class.
            radar->setTimeWindow(c.selected, 900, 900);
        } else {
            grid.setTimeWindow(c.selected, 900, 900);
        }

        // The Issue Time panel.
        EXPECT_EQ(grid.getCurrentIssueTime(), c.issue);
        if (radar != nullptr) {
            EXPECT_EQ(radar->getCurrentRadarIssueTime(1), c.issue);
        }
        // The map's tiles.
        for (const auto& [column, shown] : {std::pair<int, std::uint8_t>(6, c.eastTile), {5, c.westTile}}) {
            TextureDataInfoUni info;
            EXPECT_TRUE(grid.hasCurrentTileData(column, 6));
            ASSERT_TRUE(grid.getCurrentTextureData(column, 6, info)) << "column " << column;
            EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), filled(shown))
                << "column " << column;
        }
        // The legend's point values.
        unsigned char value = 0;
        ASSERT_TRUE(grid.getCurrentValueAt(static_cast<float>(east.latitude), static_cast<float>(east.longitude),
                                           &value));
        EXPECT_EQ(value, c.eastTile);
        ASSERT_TRUE(grid.getCurrentValueAt(static_cast<float>(west.latitude), static_cast<float>(west.longitude),
                                           &value));
        EXPECT_EQ(value, c.westTile);
        // The vertical profile's samples along a route over both tiles read the same frames.
        std::vector<unsigned char> samples;
        ASSERT_TRUE(grid.sampleAlongCurrent({west, east}, samples));
        EXPECT_EQ(samples, (std::vector<unsigned char>{c.westTile, c.eastTile}));
    }
}

TEST_F(StoredProductsTest, TurbulenceByLevel) {
    // Layer bounds are in feet, while the readers take levels in thousands of feet: level 15 means
    // 15000 ft and falls in the second layer. The third layer is present but has no samples, which
    // differs from a level above the top.
    const std::vector<Level8> levels = {{0, 10000, {filled(2)}}, {10000, 20000, {filled(4)}}, {20000, 30000, {}},
                                        {30000, 50000, {filled(6)}}};
    storeTile("Turb", T, 6, 6, wxtiles::tile3d(TileHeader::forTile(6, 6, 4, 4, T), levels));
    auto& turbulence = product<CGrid3D<unsigned char>>(WxDataManager::kTurbulence);
    turbulence.setTime(T + 60);
    EXPECT_EQ(turbulence.getProductId(), 8);
    EXPECT_TRUE(turbulence.hasCurrentTileData(6, 6));

    TextureDataInfoUni info;
    ASSERT_TRUE(turbulence.getLevelTextureData(6, 6, 15, info));
    EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), filled(4));
    ASSERT_TRUE(turbulence.getLevelTextureData(6, 6, 25, info));  // layer without data: zero samples
    EXPECT_EQ(std::vector<std::uint8_t>(info.pixels.get(), info.pixels.get() + 16), filled(0));
    // Level 60 lies above the top layer, which ends at 50000 ft, so the read fails and clears the
    // pixels. The empty layer before it succeeded with zeros.
    EXPECT_FALSE(turbulence.getLevelTextureData(6, 6, 60, info));
    EXPECT_FALSE(info.hasPixels());

    unsigned char value = 0;
    ASSERT_TRUE(turbulence.getLevelValueAt(50.0f, 10.0f, 35, &value));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(turbulence.getLevelValueAt(50.0f, 10.0f, 60, &value));

    std::vector<std::vector<unsigned char>> values;
    // The upper level is excluded: 6 to 51 gives 51 - 6 = 45 rows, and level n is in row n - 6.
    // Inside a row the values follow the route; the third point, at 30 N, lies in no stored tile
    // and stays 0 at every level.
    ASSERT_TRUE(turbulence.sampleAlongLevels({{50, 0}, {50, 10}, {30, 10}}, 6, 51, values));
    ASSERT_EQ(values.size(), 45u);
    EXPECT_EQ(values[0], (std::vector<unsigned char>{2, 2, 0}));       // 6000 ft
    EXPECT_EQ(values[15 - 6], (std::vector<unsigned char>{4, 4, 0}));  // 15000 ft
    EXPECT_EQ(values[25 - 6], (std::vector<unsigned char>{0, 0, 0}));  // no data
    EXPECT_EQ(values[49 - 6], (std::vector<unsigned char>{6, 6, 0}));
    // A layer's top is excluded too: level 49 still reads 6, level 50 reads 0. Unlike the
    // single-level readers, the profile fills levels above the tile with zeros and doesn't fail.
    EXPECT_EQ(values[50 - 6], (std::vector<unsigned char>{0, 0, 0}));  // above the tile

    std::vector<std::vector<unsigned char>> none;
    // An empty range of levels is a success without rows, not an error.
    EXPECT_TRUE(turbulence.sampleAlongLevels({{50, 0}, {50, 10}}, 6, 6, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(StoredProductsTest, TurbulenceProfileReadsEachTileFromTheIssueTheMapDrawsItFrom) {
    // An older issue holds both tiles; the newest, valid at the time as well, only the eastern one.
    const auto level = [](std::uint8_t value) { return std::vector<Level8>{{0, 50000, {filled(value)}}}; };
    storeTile("Turb", T - 3600, T - 3600, T + 7200, 5, 6,
              wxtiles::tile3d(TileHeader::forTile(5, 6, 4, 4, T - 3600), level(2)));
    storeTile("Turb", T - 3600, T - 3600, T + 7200, 6, 6,
              wxtiles::tile3d(TileHeader::forTile(6, 6, 4, 4, T - 3600), level(2)));
    storeTile("Turb", T, T, T + 10800, 6, 6, wxtiles::tile3d(TileHeader::forTile(6, 6, 4, 4, T), level(4)));
    auto& turbulence = product<CGrid3D<unsigned char>>(WxDataManager::kTurbulence);
    turbulence.setTime(T + 60);

    // At T + 60 both issues are valid. Column 6 comes from the newer one with 4, column 5 from the
    // older with 2, and the profile below must give the same pair for the same level.
    const std::pair<int, std::uint8_t> drawn[] = {{5, 2}, {6, 4}};
    for (const auto& [column, value] : drawn) {
        TextureDataInfoUni info;
        ASSERT_TRUE(turbulence.getLevelTextureData(column, 6, 30, info)) << column;
        EXPECT_EQ(info.pixels.get()[0], value) << column;
    }
    std::vector<std::vector<unsigned char>> samples;
    ASSERT_TRUE(turbulence.sampleAlongLevels({{50, -20}, {50, 9}}, 30, 31, samples));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0], (std::vector<unsigned char>{2, 4}));
    unsigned char value = 0;
    ASSERT_TRUE(turbulence.getLevelValueAt(50.0f, 9.0f, 30, &value));
    EXPECT_EQ(value, 4);
}

TEST(WindGridSpacingTest, QuantisedSpacingFitsHalfACircle) {
    using Winds = CGrid3DFletch<unsigned char, signed char>;
    // The step is adjusted so that a whole number of steps fits into 180 degrees: 180 / 2.4 is 75,
    // so 2.4 stays at zoom 7, while zoom 2 quantises it to 2.0, which fits 90 times.
    EXPECT_DOUBLE_EQ(Winds::gridSpacing(1.0, 2.4, 7.0), 2.4);
    EXPECT_DOUBLE_EQ(Winds::gridSpacing(1.0, 2.4, 2.0), 2.0);
    // Zoom levels outside the quantisation table take its ends.
    EXPECT_DOUBLE_EQ(Winds::gridSpacing(1.0, 2.4, -3.0), 2.0);
    // 180 / 2.44 is about 73.8, rounded to 74 steps, so the spacing becomes 180 / 74, about 2.432.
    EXPECT_DOUBLE_EQ(Winds::gridSpacing(1.0, 2.44, 40.0), 180.0 / std::floor(180.0 / 2.44 + 0.5));
    // A result of 0 means that no grid is possible: a zero step cannot divide the half circle, and
    // for 1000 degrees floor(0.18 + 0.5) leaves no step at all.
    EXPECT_EQ(Winds::gridSpacing(1.0, 0.0, 7.0), 0.0);
    EXPECT_EQ(Winds::gridSpacing(1.0, 1000.0, 7.0), 0.0);
}

TEST_F(StoredProductsTest, WindBarbGridAndWindsAtLevels) {
    const std::vector<Level8> levels = {{0, 20000, {filled(35), filled(28)}}, {20000, 40000, {}}};
    storeTile("Winds", T, 6, 6, wxtiles::tile3d(TileHeader::forTile(6, 6, 4, 4, T), levels));
    auto& winds = product<CGrid3DFletch<unsigned char, signed char>>(WxDataManager::kWinds);
    winds.setTime(T + 60);

    std::vector<WindSample> samples;
    // Level 30 falls in the layer without samples and level 60 above the top; both are left out
    // and not returned as calm. The rest keep the order asked for, 10 before 5, so a caller must
    // match results by level and not by position.
    winds.windsAtLevels(50.0, 0.0, {10, 30, 60, 5}, samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].level, 10);
    EXPECT_EQ(samples[1].level, 5);
    EXPECT_NEAR(samples[0].speed, 50.0, 1e-9);
    // This direction is in radians: 2.498 is about 143.13 degrees. The grid below gives the same
    // wind in degrees and turned by half a circle, 143.13 + 180 = 323.13.
    EXPECT_NEAR(samples[0].direction, 2.498, 1e-3);

    // Scale ratio 1 gives k = 100; factor 0.05 at zoom 7 gives 5-degree steps.
    WindInfo grid = windArea(45, -5, 55, 5);
    ASSERT_TRUE(winds.buildWindGrid(7.0, 10, 0.05, grid));
    // The area from 45 to 55 N needs nodes at 45, 50 and 55; one more step on each side makes 5
    // rows from 40 to 60. Longitudes work likewise, with 10 W stored as 350 and the east bound
    // counted on from there to 370.
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.columns, 5);
    EXPECT_DOUBLE_EQ(grid.north, 60.0);
    EXPECT_DOUBLE_EQ(grid.south, 40.0);
    EXPECT_DOUBLE_EQ(grid.west, 350.0);
    EXPECT_DOUBLE_EQ(grid.east, 370.0);
    ASSERT_EQ(grid.speeds.size(), 25u);
    const auto node = [&](int row, int column) { return static_cast<std::size_t>(row * 5 + column); };
    EXPECT_NEAR(grid.speeds[node(2, 2)], 50.0, 1e-9);                  // 50 N, 0 E
    EXPECT_NEAR(grid.directions[node(2, 2)], 323.13, 1e-2);
    EXPECT_EQ(grid.speeds[node(2, 0)], 0.0);                           // 10 W lies in no stored tile
    // Either no grid or a grid without wind is accepted at a level without data. The && keeps
    // speeds from being read when the build has failed.
    EXPECT_FALSE(winds.buildWindGrid(7.0, 30, 0.05, grid) && grid.speeds[node(2, 2)] != 0.0);

    WindInfo box = windArea(20, 0, 10, 10);  // south and north swapped
    ASSERT_TRUE(winds.buildWindGrid(7.0, 10, 0.05, box));
    EXPECT_EQ(box.rows, 5);
    EXPECT_EQ(box.columns, 5);
    EXPECT_DOUBLE_EQ(box.south, 5.0);
    EXPECT_DOUBLE_EQ(box.north, 25.0);
    EXPECT_DOUBLE_EQ(box.west, 355.0);
    EXPECT_DOUBLE_EQ(box.east, 375.0);

    WindInfo polar = windArea(85, 0, 89, 10);
    ASSERT_TRUE(winds.buildWindGrid(7.0, 10, 0.05, polar));
    // The first node is in the northernmost row: 89 is widened to 90, and the extra step leads to
    // 95. Nodes there stay in the grid with zero wind, so the row and column arithmetic still
    // holds.
    EXPECT_EQ(polar.speeds.front(), 0.0);  // 95 N: beyond the pole
    EXPECT_EQ(polar.directions.front(), 0.0);
}

TEST_F(StoredProductsTest, WindAtTheAntimeridianFromBothSides) {
    const std::vector<Level8> levels = {{0, 20000, {filled(35), filled(28)}}};
    storeTile("Winds", T, 0, 3, wxtiles::tile3d(TileHeader::forTile(0, 3, 4, 4, T), levels));
    auto& winds = product<CGrid3DFletch<unsigned char, signed char>>(WxDataManager::kWinds);
    winds.setTime(T + 60);
    // Column 0 runs from 174 E across the antimeridian to 156 W, and row 3 from 20 S to the
    // equator. All four longitudes therefore lie in the one stored tile, whichever sign they are
    // written with.
    for (const double longitude : {175.0, 180.0, -179.0, -160.0}) {
        std::vector<WindSample> samples;
        winds.windsAtLevels(-10.0, longitude, {10}, samples);
        ASSERT_EQ(samples.size(), 1u) << longitude;
        EXPECT_NEAR(samples[0].speed, 50.0, 1e-9);
    }
}

TEST_F(StoredProductsTest, TemperatureByLevelInSixteenBits) {
    // The value -215 doesn't fit into eight signed bits, so a reader that narrowed the samples
    // anywhere on the way would fail here.
    const std::vector<wxtiles::Level16> levels = {{0, 10000, {std::vector<std::int16_t>(16, -35)}},
                                                  {10000, 20000, {std::vector<std::int16_t>(16, -215)}}};
    storeTile("TempHR", T, 6, 6, wxtiles::tile3d16(TileHeader::forTile(6, 6, 4, 4, T), levels));
    auto& temperature = product<CGrid3D<short>>(WxDataManager::kTemperature);
    temperature.setTime(T + 60);
    short value = 0;
    ASSERT_TRUE(temperature.getLevelValueAt(50.0f, 10.0f, 15, &value));
    EXPECT_EQ(value, -215);
    TextureDataInfo<short> info;
    ASSERT_TRUE(temperature.getLevelTextureData(6, 6, 5, info));
    EXPECT_EQ(info.pixels.get()[15], -35);
}

/// Records the files a product is handed.
class FileObserver final : public CBasicData {
public:
    explicit FileObserver(Zava::IWxDescriptorManager* manager) : CBasicData(manager, kNoSource) {}
    void onTileFile(const std::string& path, std::int64_t frameTime) override {
        // Only the name after the last slash is kept, so expectations don't depend on the
        // temporary folder. A path without a slash is kept whole, because npos + 1 wraps to 0.
        files.emplace_back(path.substr(path.find_last_of('/') + 1), frameTime);
    }
    std::vector<std::pair<std::string, std::int64_t>> files;
};

class ConRadStoredTest : public StoredProductsTest {
protected:
    void plugProducts() override {
        // Observers take the place of the two helper products, so the test sees which files reach
        // them without running the real ones.
        for (const std::size_t slot : {WxDataManager::kConRadIcons, WxDataManager::kRadarAirports}) {
            data.setProductMaker(slot, [](Zava::IWxDescriptorManager* manager) {
                return std::make_unique<FileObserver>(manager);
            });
        }
    }
    FileObserver& observer(std::size_t slot) { return product<FileObserver>(slot); }
};

TEST_F(ConRadStoredTest, LoadedTilesAndTheirDescriptorsReachTheHelperProducts) {
    kivtest::WxPackageBuilder package;
    package.tile("MrgRad", T, T, T + 300,
                 {"26-6", wxtiles::tile2d(TileHeader::forTile(6, 6, 4, 4, T), std::vector<std::uint8_t>(16, 6)), false,
                  "{\"Aircraft\":[]}", "", ""});
    store(package);
    auto& grid = product<CGrid2D<unsigned char>>(WxDataManager::kConRadGrid);
    TextureDataInfoUni info;
    ASSERT_TRUE(grid.getTextureData(6, 6, info, T, T));
    EXPECT_EQ(info.pixels.get()[0], 3);  // raw 6: display level 3
    const std::string tileFile = kivtest::WxPackageBuilder::fileName("MrgRad", "26-6", T, false);
    const std::string tileName = tileFile.substr(tileFile.find('/') + 1);
    ASSERT_EQ(observer(WxDataManager::kConRadIcons).files.size(), 1u);
    EXPECT_EQ(observer(WxDataManager::kConRadIcons).files[0], std::make_pair(tileName, T));
    ASSERT_EQ(observer(WxDataManager::kRadarAirports).files.size(), 1u);
    // The JSON file has the tile's name with the last four characters, the extension, replaced by
    // ".json".
    EXPECT_EQ(observer(WxDataManager::kRadarAirports).files[0].first,
              tileName.substr(0, tileName.size() - 4) + ".json");
    unsigned char hazard = 0;
    auto* tile = dynamic_cast<Zava::TileDataConRad<unsigned char>*>(descriptors.getTileData("MrgRad", T, T, 6, 6));
    ASSERT_NE(tile, nullptr);
    // The same raw sample 6 has two readings: the texture showed 3, and asking with a last
    // argument of 1 gives 1.
    ASSERT_TRUE(tile->GetValue(50.0f, 9.0f, &hazard, 1));
    EXPECT_EQ(hazard, 1);
}

}  // namespace
}  // namespace storedproductstest
