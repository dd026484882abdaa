/*
 * Checks copying planes of weather tiles into texture records, starting from real tile files. Each
 * test encodes a 3x3 tile in memory, and load writes those bytes to a temporary directory and
 * reads them back through LoadFromWdp. copyPlaneToTexture then fills a TextureDataInfo, whose
 * size, box or pixels are compared with values known from the encoded input.
 */
#include "weather/tiledata/TileTexture.h"

#include "framework/time/DateTimeText.h"
#include "tests/support/TempDir.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3dFletch.h"
#include "weather/tiledata/TileDataConRad.h"

#include <gtest/gtest.h>

#include <vector>

namespace tiletexturetest {
namespace {

wxtiles::TileHeader smallHeader() {
    wxtiles::TileHeader header;
    header.issueTime = parseIsoDateTime("20151206T123000", false);
    header.north = 40.0;
    header.south = 38.0;
    header.west = 10.0;
    header.east = 12.0;
    header.rows = 3;
    header.columns = 3;
    return header;
}

class TileTextureTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE can only be used in a void function.
    template <typename Tile>
    void load(Tile& tile, const std::string& bytes) {
        const auto path = dir / "tile.wdp";
        kivtest::writeFile(path, bytes);
        ASSERT_TRUE(tile.LoadFromWdp(path.string(), 0, nullptr));
    }

    // The count must not exceed the pixels that info holds: 9 for one 3x3 plane, 27 for three.
    static std::vector<unsigned char> pixelsOf(const TextureDataInfo<unsigned char>& info, std::size_t count) {
        return {info.pixels.get(), info.pixels.get() + count};
    }

    kivtest::TempDir dir;
};

TEST_F(TileTextureTest, APlaneArrivesWithTheTilesSizeAndBox) {
    Zava::TileData2d<unsigned char> tile;
    // All nine values differ, so a swapped row or column would show in the comparison.
    load(tile, wxtiles::tile2d(smallHeader(), {0, 10, 20, 30, 40, 50, 60, 61, 63}));
    TextureDataInfo<unsigned char> info;
    ASSERT_TRUE(Zava::copyPlaneToTexture<unsigned char>(&tile, 0, info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 3);
    EXPECT_DOUBLE_EQ(info.box.north, 40.0);
    EXPECT_DOUBLE_EQ(info.box.west, 10.0);
    EXPECT_EQ(pixelsOf(info, 9), (std::vector<unsigned char>{0, 10, 20, 30, 40, 50, 60, 61, 63}));
}

TEST_F(TileTextureTest, TheHazardPlaneOfARadarTileIsCopiedOnItsOwn) {
    Zava::TileDataConRad<unsigned char> tile;
    load(tile, wxtiles::tile2d(smallHeader(), std::vector<std::uint8_t>(9, 7)));
    TextureDataInfo<unsigned char> info;
    ASSERT_TRUE(Zava::copyPlaneToTexture<unsigned char>(&tile, 1, info));
    // The stored 7 must arrive as 3, so plane 1 holds decoded values and not the file's bytes.
    EXPECT_EQ(pixelsOf(info, 9), std::vector<unsigned char>(9, 3));
}

TEST_F(TileTextureTest, WindTilesHandOverAllTheirPlanes) {
    Zava::TileData3dFletch<unsigned char, signed char> tile;
    load(tile, wxtiles::tile3d(smallHeader(), {{0, 10000, {std::vector<std::uint8_t>(9, 35),
                                                            std::vector<std::uint8_t>(9, 28)}}}));
    ASSERT_EQ(tile.SelectLevel(5), 5);
    TextureDataInfo<unsigned char> info;
    ASSERT_TRUE(Zava::copyPlaneToTexture<unsigned char>(&tile, 0, info));
    // Two stored planes come out as three of 9 pixels each, one after another, so they start at 0,
    // 9 and 18.
    const std::vector<unsigned char> pixels = pixelsOf(info, 27);
    EXPECT_EQ(pixels[0], 50);
    EXPECT_EQ(static_cast<signed char>(pixels[9]), 3);
    // The texture holds unsigned bytes, so -4 arrives as 252 and needs the cast to compare as
    // signed.
    EXPECT_EQ(static_cast<signed char>(pixels[18]), -4);
}

TEST_F(TileTextureTest, NoTileOrNoPlaneLeavesTheRecordEmpty) {
    Zava::TileData2d<unsigned char> loaded;
    load(loaded, wxtiles::tile2d(smallHeader(), std::vector<std::uint8_t>(9, 1)));
    Zava::TileData2d<unsigned char> notLoaded;
    struct Case {
        const Zava::TileDataCommon<unsigned char>* tile;
        unsigned plane;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{&notLoaded, 0}, Case{&loaded, 1}}) {
        // The record starts out filled, so a failed copy that merely left it untouched would not
        // pass.
        TextureDataInfo<unsigned char> info;
        info.width = 5;
        info.height = 5;
        info.setData(std::make_shared<unsigned char[]>(25));
        EXPECT_FALSE(Zava::copyPlaneToTexture(c.tile, c.plane, info));
        EXPECT_FALSE(info.hasPixels());
        EXPECT_EQ(info.width, 0);
        EXPECT_EQ(info.height, 0);
    }
}

}  // namespace
}  // namespace tiletexturetest
