/*
 * Checks how weather tile files are decoded and sampled, from the run-length decoder up to the
 * flat, levelled, wind, ConRad and text tile kinds. Tile bytes come from the wxtiles generator,
 * pass through a temporary file into LoadFromWdp and are read back with GetValue, GetPlaneData or
 * GetWind. Levelled tiles carry a state: SelectLevel picks the record that later reads answer
 * from, so it has to come first. Damaged input is made by cutting or patching good bytes, and a
 * recording product takes the observer's place where the hand-over of paths and frame times is
 * checked.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/products/BasicData.h"
#include "weather/tiledata/RunLength.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileData3dFletch.h"
#include "weather/tiledata/TileDataConRad.h"
#include "weather/tiledata/TileDataText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tiledatatest {
namespace {

using wxtiles::Level16;
using wxtiles::Level8;
using wxtiles::TileHeader;

/// A product that only records the files handed to it.
class FileRecorder final : public CBasicData {
public:
    FileRecorder() : CBasicData(nullptr, kNoSource) {}
    // Keeps path and frame time as a pair in order of arrival, so a test can check the number of
    // deliveries as well as their content.
    void onTileFile(const std::string& path, std::int64_t frameTime) override { files.emplace_back(path, frameTime); }
    std::vector<std::pair<std::string, std::int64_t>> files;
};

// The samples lie on the edges of the box, so three rows over 40 to 38 degrees are (40 - 38) / (3
// - 1) = 1 degree apart, and the columns likewise. With the defaults a plane has 9 cells, the size
// that filled() produces.
TileHeader smallHeader(std::uint16_t rows = 3, std::uint16_t columns = 3) {
    TileHeader header;
    header.issueTime = parseIsoDateTime("20151206T123000", false);
    header.north = 40.0;
    header.south = 38.0;
    header.west = 10.0;
    header.east = 12.0;
    header.rows = rows;
    header.columns = columns;
    return header;
}

class TileDataTest : public ::testing::Test {
protected:
    // The default name is reused, so a second call in one test overwrites the first file. Tiles
    // loaded earlier are still queried after that, which works only because a tile answers from
    // what it decoded during the load.
    std::string write(const std::string& bytes, const std::string& name = "tile.wdp") {
        const auto path = dir / name;
        kivtest::writeFile(path, bytes);
        return path.string();
    }
    template <typename Tile>
    bool load(Tile& tile, const std::string& bytes, CBasicData* observer = nullptr) {
        // The frame time 1234 is a filler for tests that do not look at it; those that check the
        // hand-over call LoadFromWdp themselves.
        return tile.LoadFromWdp(write(bytes), 1234, observer);
    }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

// The result is the number of stream bytes used, with the closing 0x21 included: 5 of the 6 bytes
// here, so the trailing 0x7F is left unread. A caller can find the next plane of a file from this
// count.
TEST(RunLengthTest, DecodesRunsAndReportsConsumedBytes) {
    const std::uint8_t stream[] = {0xC2, 0x05, 0x24, 0x0A, 0x21, 0x7F};
    std::uint8_t out[32] = {};
    EXPECT_EQ(Zava::decodeRunLength(stream, sizeof stream, out, sizeof out), 5);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(out[i], 2) << i;
    }
    // The first cell after the 18 decoded ones keeps its initial zero, which shows that the run
    // stopped where it should and the rest of the buffer was not touched.
    EXPECT_EQ(out[18], 0);
}

// The buffer starts out as nines so that an unwritten cell can be told from a written one. Three
// cells become 1 and the fourth stays 9, while all 6 bytes are still counted as consumed.
TEST(RunLengthTest, MarksWithoutMeaningWriteNothing) {
    const std::uint8_t stream[] = {0x41, 0x20, 0x3F, 0x23, 0x02, 0x21};
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(Zava::decodeRunLength(stream, sizeof stream, out, sizeof out), 6);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 9);
}

// Three ways to fail, each giving -1 rather than a partial count: a run of more cells than the 4
// in the buffer, a stream that ends without 0x21, and a stream that ends right after 0x24, where
// the first test has a further byte.
TEST(RunLengthTest, RefusesOverlongAndUnterminatedStreams) {
    std::uint8_t out[4] = {};
    const std::uint8_t overlong[] = {0x24, 0xFF, 0x21};
    const std::uint8_t unterminated[] = {0x41, 0x02};
    const std::uint8_t dangling[] = {0x41, 0x24};
    EXPECT_EQ(Zava::decodeRunLength(overlong, sizeof overlong, out, sizeof out), -1);
    EXPECT_EQ(Zava::decodeRunLength(unterminated, sizeof unterminated, out, sizeof out), -1);
    EXPECT_EQ(Zava::decodeRunLength(dangling, sizeof dangling, out, sizeof out), -1);
}

TEST(RunLengthTest, GeneratorRoundTrips) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 1000; ++i) {
        // Gives runs of 77 equal samples with the values 0 to 12; the last run is cut to 76 by the
        // limit of 1000. Values stay below 64 because of the modulus.
        samples.push_back(static_cast<std::uint8_t>((i / 77) % 64));
    }
    const std::string encoded = wxtiles::runLength(samples);
    std::vector<std::uint8_t> out(samples.size());
    // Comparing the result with the encoded size proves that the decoder stops exactly at the end
    // of what the generator wrote, not merely that the samples agree.
    EXPECT_EQ(Zava::decodeRunLength(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size(), out.data(),
                                    out.size()),
              static_cast<std::ptrdiff_t>(encoded.size()));
    EXPECT_EQ(out, samples);
}

// Steps are the span divided by one less than the number of samples: 15 degrees over 16 rows and
// 30 degrees over 31 columns both give 1.0. The centre is the middle of the box, (30 + 45) / 2 =
// 37.5 and (-10 + 20) / 2 = 5.
TEST_F(TileDataTest, HeaderGivesTimeBoxCentreAndSteps) {
    TileHeader header;
    header.issueTime = parseIsoDateTime("20150612T123000", false);
    header.north = 45.0;
    header.west = -10.0;
    header.south = 30.0;
    header.east = 20.0;
    header.rows = 16;
    header.columns = 31;
    Zava::TileData2d<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d(header, std::vector<std::uint8_t>(16 * 31, 1))));
    const Zava::TileGeometry& g = tile.GetGeometry();
    EXPECT_EQ(formatUtcDateTimeCompact(g.issueTime), "20150612T123000");
    EXPECT_DOUBLE_EQ(g.box.south, 30.0);
    EXPECT_DOUBLE_EQ(g.box.west, -10.0);
    EXPECT_DOUBLE_EQ(g.box.north, 45.0);
    EXPECT_DOUBLE_EQ(g.box.east, 20.0);
    EXPECT_DOUBLE_EQ(g.centerLatitude, 37.5);
    EXPECT_DOUBLE_EQ(g.centerLongitude, 5.0);
    EXPECT_DOUBLE_EQ(g.longitudeSpan, 30.0);
    EXPECT_DOUBLE_EQ(g.columnStep, 1.0);
    EXPECT_DOUBLE_EQ(g.rowStep, 1.0);
    EXPECT_EQ(g.columns, 31);
    EXPECT_EQ(g.rows, 16);
    // A flat tile has no levels, and -1 marks that; a levelled tile reports its lowest altitude
    // here, which may be 0.
    EXPECT_EQ(g.lowestLevel, -1);
    EXPECT_TRUE(tile.isLoaded());
}

TEST_F(TileDataTest, DataOffsetSkipsBytesAfterTheHeader) {
    TileHeader header = smallHeader();
    // The header itself takes 26 bytes, so the samples start 14 bytes later than they could. A
    // loader that ignored the offset would decode the bytes in between as samples.
    header.dataOffset = 40;
    Zava::TileData2d<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d(header, std::vector<std::uint8_t>(9, 7))));
    unsigned char value = 0;
    EXPECT_TRUE(tile.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(value, 7);
}

// Overwrites one 16-bit header field, low byte first, so 500 is stored as F4 01. The bytes are
// taken by value, which leaves the caller's good file intact for the next case. The cases below
// use offset 16 for the south edge, 20 for rows, 22 for columns and 24 for the data offset.
std::string withField(std::string bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
    return bytes;
}

// Each case breaks one rule of the format in an otherwise good file. A failed load must return
// false, leave the tile unloaded without planes, and write a log line.
TEST_F(TileDataTest, BadFilesFailTheLoadWithALogLine) {
    const std::string good = wxtiles::tile2d(smallHeader(), std::vector<std::uint8_t>(9, 3));
    const std::string good16 = wxtiles::tile2d16(smallHeader(), std::vector<std::int16_t>(9, 300));
    struct Case {
        const char* name;
        std::string bytes;
        bool sixteenBits;
    };
    // Fewer than two rows or columns are refused, since a step could not be derived from them. The
    // lying count claims 65535 x 65535 = 4294836225 cells, more than a signed 32-bit number holds,
    // from a file of a few bytes. The 2 x 2 case leaves a stream of 9 samples for a plane of 4
    // cells.
    const std::vector<Case> cases = {
        {"shorter than the header", good.substr(0, 20), false},
        {"header only, no stream", good.substr(0, 26), false},
        {"offset below the header", withField(good, 24, 10), false},
        {"offset beyond the file", withField(good, 24, 500), false},
        {"one row", withField(good, 20, 1), false},
        {"one column", withField(good, 22, 1), false},
        {"no rows", withField(good, 20, 0), false},
        {"lying cell count", withField(withField(good, 20, 65535), 22, 65535), false},
        {"stream longer than its plane", withField(withField(good, 20, 2), 22, 2), false},
        {"stream without end", good.substr(0, good.size() - 1), false},
        {"raw plane truncated", good16.substr(0, good16.size() - 1), true},
        {"south above north", withField(good, 16, 5000), false},
    };
    for (const Case& c : cases) {
        // Without clearing, the line logged for an earlier case would satisfy the check for this
        // one.
        log.clear();
        const std::string path = write(c.bytes, std::string("bad.wdp"));
        bool loaded = false;
        if (c.sixteenBits) {
            Zava::TileData2d<short> tile;
            // The three conditions are joined so that a single true one counts as loaded: the load
            // must fail, and the tile must also not offer any data afterwards.
            loaded = tile.LoadFromWdp(path, 0, nullptr) || tile.isLoaded() || tile.GetPlaneData(0) != nullptr;
        } else {
            Zava::TileData2d<unsigned char> tile;
            loaded = tile.LoadFromWdp(path, 0, nullptr) || tile.isLoaded() || tile.GetPlaneData(0) != nullptr;
            unsigned char value = 0;
            EXPECT_FALSE(tile.GetValue(39.0f, 11.0f, &value, 0)) << c.name;
        }
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(log.contains("Tile file rejected")) << c.name;
    }
    Zava::TileData2d<unsigned char> missing;
    EXPECT_FALSE(missing.LoadFromWdp((dir / "none.wdp").string(), 0, nullptr));
}

// A value is the weighted mean of the four surrounding samples. Between the four north-western
// cells that is (0 + 10 + 30 + 40) / 4 = 20, and on an edge only the two samples along it count,
// as in (0 + 30) / 2 = 15.
TEST_F(TileDataTest, BilinearSamplingAtCornersEdgesAndBetween) {
    // 3 x 3 cells, one degree apart, row 0 at the north edge.
    const std::vector<std::uint8_t> samples = {0, 10, 20,  //
                                               30, 40, 50,  //
                                               60, 61, 63};
    Zava::TileData2d<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d(smallHeader(), samples)));
    struct Probe {
        float latitude;
        float longitude;
        int expected;
    };
    const std::vector<Probe> probes = {
        {40.0f, 10.0f, 0},   // north-west corner
        {40.0f, 12.0f, 20},  // north-east corner
        {38.0f, 10.0f, 60},  // south-west corner
        {38.0f, 12.0f, 63},  // south-east corner: last row and column for both neighbours
        {39.0f, 11.0f, 40},  // centre cell
        {40.0f, 10.5f, 5},   // along the north edge
        {39.5f, 10.0f, 15},  // along the west edge
        {38.0f, 11.5f, 62},  // south edge: 61.5 rounds away from zero
        {39.5f, 10.5f, 20},  // between four cells
    };
    for (const Probe& probe : probes) {
        // Starts at 255, a value no probe expects, so a call that returned true without writing
        // would be noticed.
        unsigned char value = 255;
        ASSERT_TRUE(tile.GetValue(probe.latitude, probe.longitude, &value, 0))
            << probe.latitude << " " << probe.longitude;
        EXPECT_EQ(value, probe.expected) << probe.latitude << " " << probe.longitude;
    }
    unsigned char value = 0;
    // Positions just outside the box are refused rather than moved to the edge, and so is a plane
    // index beyond the only plane.
    EXPECT_FALSE(tile.GetValue(40.01f, 11.0f, &value, 0));
    EXPECT_FALSE(tile.GetValue(39.0f, 12.01f, &value, 0));
    EXPECT_FALSE(tile.GetValue(39.0f, 9.99f, &value, 0));
    EXPECT_FALSE(tile.GetValue(39.0f, 11.0f, &value, 1));
    EXPECT_EQ(tile.GetPlaneData(1), nullptr);
    ASSERT_NE(tile.GetPlaneData(0), nullptr);
    // Planes are stored row by row from the north-west corner: index 4 is row 1, column 1 of 3
    // columns.
    EXPECT_EQ(tile.GetPlaneData(0)[4], 40);
}

TEST_F(TileDataTest, TileAcrossTheAntimeridianAnswersOnBothSides) {
    // Coverage tile column 0 runs from 174 E to 156 W.
    const TileHeader header = TileHeader::forTile(0, 4, 2, 31, 0);
    std::vector<std::uint8_t> samples(62);
    // Both rows get the same values, so the result depends on longitude alone. Column c holds 2c
    // and columns are one degree apart, which lets the column be read off the value.
    for (std::size_t c = 0; c < 31; ++c) {
        samples[c] = samples[31 + c] = static_cast<std::uint8_t>(c * 2);
    }
    Zava::TileData2d<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d(header, samples)));
    // The box is kept continuous by letting west fall below -180, so west stays smaller than east
    // and the span is a plain difference.
    EXPECT_DOUBLE_EQ(tile.GetGeometry().box.west, -186.0);
    EXPECT_DOUBLE_EQ(tile.GetGeometry().box.east, -156.0);
    EXPECT_DOUBLE_EQ(tile.GetGeometry().longitudeSpan, 30.0);
    EXPECT_DOUBLE_EQ(tile.GetGeometry().centerLongitude, -171.0);
    unsigned char value = 0;
    // An eastern longitude has to be shifted by 360 before it can be compared with the box: 179
    // becomes -181, 5 columns from -186, which gives 10. 173 becomes -187 and falls outside.
    ASSERT_TRUE(tile.GetValue(5.0f, 179.0f, &value, 0));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(tile.GetValue(5.0f, 180.0f, &value, 0));
    EXPECT_EQ(value, 12);
    ASSERT_TRUE(tile.GetValue(5.0f, -170.0f, &value, 0));
    EXPECT_EQ(value, 32);
    ASSERT_TRUE(tile.GetValue(5.0f, -156.0f, &value, 0));
    EXPECT_EQ(value, 60);
    EXPECT_FALSE(tile.GetValue(5.0f, 173.0f, &value, 0));
    EXPECT_FALSE(tile.GetValue(5.0f, -155.0f, &value, 0));
}

// These planes are not run-length coded. The halfway value (-500 + 0) / 2 = -250 shows that
// samples keep their sign through both the byte assembly and the interpolation.
TEST_F(TileDataTest, SixteenBitPlanesAreRawLittleEndian) {
    Zava::TileData2d<short> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d16(smallHeader(), {-500, 0, 500, -500, 0, 500, 1000, 1000, 1000})));
    short value = 0;
    ASSERT_TRUE(tile.GetValue(40.0f, 10.5f, &value, 0));
    EXPECT_EQ(value, -250);
    ASSERT_TRUE(tile.GetValue(38.0f, 12.0f, &value, 0));
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(tile.GetBytesPerSample(), 2);
}

// Plane 0 answers with the display level and plane 1 with the hazard. Codes 1 to 4 become display
// levels 0 to 3 without hazard, codes 5 to 7 add a hazard to level 2 or 3, and the codes tried
// outside 1 to 7 give 63. The tiles are uniform, so the sampling position has no influence.
TEST_F(TileDataTest, ConRadCodesSplitIntoDisplayAndHazard) {
    struct Case {
        std::uint8_t raw;
        int display;
        int hazard;
    };
    const std::vector<Case> cases = {{0, 63, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0},
                                     {5, 2, 1},  {6, 3, 1}, {7, 3, 3}, {8, 63, 0}, {63, 63, 0}};
    for (const Case& c : cases) {
        Zava::TileDataConRad<unsigned char> tile;
        FileRecorder observer;
        const std::string path = write(wxtiles::tile2d(smallHeader(), std::vector<std::uint8_t>(9, c.raw)));
        ASSERT_TRUE(tile.LoadFromWdp(path, 77, &observer));
        unsigned char display = 0;
        unsigned char hazard = 0;
        ASSERT_TRUE(tile.GetValue(39.2f, 11.3f, &display, 0));
        ASSERT_TRUE(tile.GetValue(39.2f, 11.3f, &hazard, 1));
        EXPECT_EQ(display, c.display) << int(c.raw);
        EXPECT_EQ(hazard, c.hazard) << int(c.raw);
        // A load tells its observer exactly once, passing on the path and frame time it was called
        // with.
        ASSERT_EQ(observer.files.size(), 1u);
        EXPECT_EQ(observer.files[0], std::make_pair(path, std::int64_t{77}));
    }
}

TEST_F(TileDataTest, ConRadHazardTakesTheStrongestNeighbour) {
    Zava::TileDataConRad<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile2d(smallHeader(), {1, 1, 1, 1, 7, 1, 1, 1, 5})));
    unsigned char hazard = 0;
    // The point is almost on the north-west cell, whose hazard is 0, and the centre cell with code
    // 7 has a bilinear weight of only 0.1 x 0.1 = 0.01. An average would round to 0; taking the
    // maximum keeps the hazard 3 visible.
    ASSERT_TRUE(tile.GetValue(39.9f, 10.1f, &hazard, 1));
    EXPECT_EQ(hazard, 3);
    // In the corner the last row and column serve for both neighbours, so only code 5 counts and
    // the centre's 3 does not leak in.
    ASSERT_TRUE(tile.GetValue(38.0f, 12.0f, &hazard, 1));
    EXPECT_EQ(hazard, 1);
}

std::vector<std::uint8_t> filled(std::uint8_t value) { return std::vector<std::uint8_t>(9, value); }

TEST_F(TileDataTest, LevelRecordsFillGapsAndSort) {
    // Written out of order, with a gap between 10000 and 20000 ft.
    const std::vector<Level8> levels = {{20000, 30000, {filled(9)}}, {0, 10000, {filled(4)}}};
    Zava::TileData3d<unsigned char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile3d(smallHeader(), levels)));
    // Out of order the gap record spans 30000 down to 0 ft; in order it is 10000-20000.
    Zava::TileData3d<unsigned char> ordered;
    // Overwrites the file the first tile came from; that tile is used again further down from its
    // own records.
    ASSERT_TRUE(load(ordered, wxtiles::tile3d(smallHeader(), {levels[1], levels[0]})));
    // Two levels in the file become three records, because the loader inserts one without data for
    // the gap. Every altitude between lowest and highest is thus covered by a record.
    ASSERT_EQ(ordered.recordCount(), 3u);
    EXPECT_EQ(Zava::LevelRecord::lower(ordered.record(1)), 10000);
    EXPECT_EQ(Zava::LevelRecord::upper(ordered.record(1)), 20000);
    EXPECT_TRUE(Zava::LevelRecord::noData(ordered.record(1)));
    EXPECT_FALSE(Zava::LevelRecord::noData(ordered.record(2)));
    EXPECT_EQ(Zava::LevelRecord::issueTime(ordered.record(0)), ordered.GetGeometry().issueTime);
    EXPECT_EQ(ordered.GetGeometry().lowestLevel, 0);
    EXPECT_EQ(ordered.GetGeometry().highestLevel, 30000);
    // A record is a 32-byte head followed by its 9 one-byte samples.
    EXPECT_EQ(ordered.GetRecordSize(), 32u + 9u);

    unsigned char value = 0;
    // Levels are given in thousands of feet and the records in feet: 25 lies in 20000-30000. The
    // return value is the level asked for, or -1 if no record covers it.
    EXPECT_EQ(ordered.SelectLevel(0), 0);
    ASSERT_TRUE(ordered.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(ordered.SelectLevel(25), 25);
    ASSERT_TRUE(ordered.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(ordered.SelectLevel(15), 15);
    EXPECT_TRUE(ordered.selectedHasNoData());
    // Selecting a gap succeeds, but reading from it fails, so callers can tell "no data here" from
    // "no such level".
    EXPECT_FALSE(ordered.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(ordered.SelectLevel(9), 9);  // walks down past the gap
    ASSERT_TRUE(ordered.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(value, 4);
    // The top of the highest record is exclusive, so 30 finds nothing although the record ends at
    // 30000 ft. A miss also drops the previous selection, as selectedLevel shows.
    EXPECT_EQ(ordered.SelectLevel(30), -1);
    EXPECT_EQ(ordered.SelectLevel(-1), -1);
    EXPECT_EQ(ordered.selectedLevel(), -1);

    // Unordered files are sorted; the selection never leaves the records.
    for (std::size_t i = 1; i < tile.recordCount(); ++i) {
        EXPECT_LE(Zava::LevelRecord::lower(tile.record(i - 1)), Zava::LevelRecord::lower(tile.record(i)));
    }
    for (int level = -2; level < 40; ++level) {
        const int selected = tile.SelectLevel(level);
        EXPECT_TRUE(selected == level || selected == -1);
        // The result is not checked, since some of these levels are gaps or misses; the call is
        // there to read through whatever selection the search has left.
        tile.GetValue(39.0f, 11.0f, &value, 0);
    }
}

TEST_F(TileDataTest, NoDataLayersAndTruncatedLevels) {
    const std::vector<Level8> levels = {{0, 5000, {}}, {5000, 10000, {filled(2)}}};
    Zava::TileData3d<unsigned char> tile;
    const std::string bytes = wxtiles::tile3d(smallHeader(), levels);
    ASSERT_TRUE(load(tile, bytes));
    EXPECT_EQ(tile.SelectLevel(1), 1);
    EXPECT_TRUE(tile.selectedHasNoData());
    EXPECT_EQ(tile.SelectLevel(6), 6);
    EXPECT_FALSE(tile.selectedHasNoData());

    // A single byte after the last record is too short for a record and is not read.
    Zava::TileData3d<unsigned char> padded;
    EXPECT_TRUE(load(padded, bytes.substr(0, bytes.size() - 8)));
    // Cuts that leave a record incomplete fail the whole load. Nothing of the layers decoded
    // before the cut remains selectable.
    for (std::size_t cut : {std::size_t{2}, std::size_t{3}, std::size_t{11}, std::size_t{12}}) {
        Zava::TileData3d<unsigned char> broken;
        EXPECT_FALSE(load(broken, bytes.substr(0, bytes.size() - cut))) << cut;
        EXPECT_EQ(broken.SelectLevel(6), -1);
        EXPECT_EQ(broken.GetPlaneData(0), nullptr);
    }
}

TEST_F(TileDataTest, ManyLevelsStopAtTheDecodeLimit) {
    // Each two-byte layer without data costs a whole record in memory.
    std::vector<Level8> levels;
    // The layers adjoin, so no gap records are added and the count is 60000 / 100 = 600. At 32 + 9
    // = 41 bytes each they need 24600 bytes, well above the limit of 10000 set below.
    for (std::uint16_t feet = 0; feet < 60000; feet += 100) {
        levels.push_back({feet, static_cast<std::uint16_t>(feet + 100), {}});
    }
    const std::string bytes = wxtiles::tile3d(smallHeader(), levels);
    // The limits are shared by all tiles, hence the copy taken here and put back below. Until then
    // only EXPECT is used: a failing ASSERT would leave the function and keep the low limit for
    // later tests.
    auto& limits = Zava::TileDecodeLimits::current();
    const Zava::TileDecodeLimits saved = limits;
    limits.maxDecodedBytes = 10000;
    Zava::TileData3d<unsigned char> limited;
    EXPECT_FALSE(load(limited, bytes));
    EXPECT_TRUE(log.contains("decoded size above the limit"));
    limits = saved;
    Zava::TileData3d<unsigned char> unlimited;
    ASSERT_TRUE(load(unlimited, bytes));
    EXPECT_EQ(unlimited.recordCount(), 600u);
}

TEST_F(TileDataTest, EightBitWindsGiveComponentsSpeedAndDirection) {
    const std::vector<Level8> levels = {{0, 10000, {filled(35), filled(28)}}};
    Zava::TileData3dFletch<unsigned char, signed char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile3d(smallHeader(), levels)));
    // The file holds two component planes; the speed plane is computed during the load and put in
    // front of them. With 9 cells per plane they start at 0, 9 and 18.
    EXPECT_EQ(tile.GetPlaneCount(), 3);
    EXPECT_EQ(tile.GetGeometry().cellsPerPlane, 9);
    ASSERT_EQ(tile.SelectLevel(5), 5);
    const std::uint8_t* planes = tile.GetPlaneData(0);
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes[0], 50);                                // speed
    EXPECT_EQ(static_cast<signed char>(planes[9]), 3);       // first component
    EXPECT_EQ(static_cast<signed char>(planes[18]), -4);     // second component
    double speed = 0;
    double direction = 0;
    ASSERT_TRUE(tile.GetWind(39.3, 11.7, speed, direction));
    EXPECT_NEAR(speed, 50.0, 1e-9);
    EXPECT_NEAR(direction, 2.498, 1e-3);
    EXPECT_NEAR(direction * 180.0 / M_PI, 143.13, 1e-2);
    EXPECT_FALSE(tile.GetWind(41.0, 11.0, speed, direction));
    unsigned char value = 0;
    ASSERT_TRUE(tile.GetValue(39.0f, 11.0f, &value, 0));
    EXPECT_EQ(value, 50);
}

TEST_F(TileDataTest, WindDirectionsAroundTheCompass) {
    struct Case {
        int first;
        int second;
        double degrees;
    };
    const std::vector<Case> cases = {{0, 3, 0.0}, {3, 0, 90.0}, {0, -3, 180.0}, {-3, 0, 270.0}};
    for (const Case& c : cases) {
        Zava::TileData3dFletch<unsigned char, signed char> tile;
        const std::vector<Level8> levels = {
            {0, 10000, {filled(wxtiles::windComponent8(c.first)), filled(wxtiles::windComponent8(c.second))}}};
        ASSERT_TRUE(load(tile, wxtiles::tile3d(smallHeader(), levels)));
        ASSERT_EQ(tile.SelectLevel(1), 1);
        double speed = 0;
        double direction = 0;
        ASSERT_TRUE(tile.GetWind(39.0, 11.0, speed, direction));
        EXPECT_NEAR(speed, 30.0, 1e-9);
        // The remainder makes a full turn of 360 degrees equal to 0, so north passes in either
        // form.
        EXPECT_NEAR(std::fmod(direction * 180.0 / M_PI, 360.0), c.degrees, 1e-6) << c.first << "," << c.second;
    }
}

TEST_F(TileDataTest, SpeedsBeyondTheSampleTypeAreLimited) {
    const std::vector<Level8> levels = {{0, 10000, {filled(63), filled(63)}}};  // components 31, 31
    Zava::TileData3dFletch<unsigned char, signed char> tile;
    ASSERT_TRUE(load(tile, wxtiles::tile3d(smallHeader(), levels)));
    ASSERT_EQ(tile.SelectLevel(1), 1);
    // The speed would be 10 x sqrt(31² + 31²), about 438, which does not fit an unsigned byte. It
    // is held at 255, as wrapping would show a strong wind as a weaker one.
    EXPECT_EQ(tile.GetPlaneData(0)[0], 255);
}

// Sixteen-bit components have another scale: 300 and -400 have the length 500, which is reported
// as 50, a tenth of it.
TEST_F(TileDataTest, SixteenBitWindsAndTemperatures) {
    const std::vector<std::int16_t> first(9, 300);
    const std::vector<std::int16_t> second(9, -400);
    Zava::TileData3dFletch<short, short> winds;
    ASSERT_TRUE(load(winds, wxtiles::tile3d16(smallHeader(), {{0, 2000, {first, second}}})));
    ASSERT_EQ(winds.SelectLevel(1), 1);
    short speed = 0;
    ASSERT_TRUE(winds.GetValue(39.0f, 11.0f, &speed, 0));
    EXPECT_EQ(speed, 50);
    double knots = 0;
    double direction = 0;
    ASSERT_TRUE(winds.GetWind(39.0, 11.0, knots, direction));
    EXPECT_NEAR(knots, 50.0, 1e-9);

    Zava::TileData3d<short> temperature;
    ASSERT_TRUE(load(temperature, wxtiles::tile3d16(smallHeader(), {{0, 2000, {std::vector<std::int16_t>(9, -153)}},
                                                                     {2000, 4000, {std::vector<std::int16_t>(9, 12)}}})));
    short value = 0;
    ASSERT_EQ(temperature.SelectLevel(3), 3);
    ASSERT_TRUE(temperature.GetValue(38.5f, 10.5f, &value, 0));
    EXPECT_EQ(value, 12);
    // Going back to a lower level after a higher one must switch the samples too: 12 from the
    // upper record, then -153 from the lower.
    ASSERT_EQ(temperature.SelectLevel(0), 0);
    ASSERT_TRUE(temperature.GetValue(38.5f, 10.5f, &value, 0));
    EXPECT_EQ(value, -153);
}

// All kinds accept the call and return true, even without an observer, but the flat tile does not
// pass the file on. That is why two files arrive from four calls.
TEST_F(TileDataTest, DescriptorFilesGoToTheObserverOfThreeDimensionalAndConRadKinds) {
    FileRecorder observer;
    Zava::TileData3d<unsigned char> levels;
    Zava::TileDataConRad<unsigned char> conRad;
    Zava::TileData2d<unsigned char> flat;
    EXPECT_TRUE(levels.ForwardDescriptorFile("a.json", 5, &observer));
    EXPECT_TRUE(conRad.ForwardDescriptorFile("b.json", 6, &observer));
    EXPECT_TRUE(flat.ForwardDescriptorFile("c.json", 7, &observer));
    EXPECT_TRUE(levels.ForwardDescriptorFile("d.json", 8, nullptr));
    ASSERT_EQ(observer.files.size(), 2u);
    EXPECT_EQ(observer.files[0].first, "a.json");
    EXPECT_EQ(observer.files[1].first, "b.json");
}

TEST_F(TileDataTest, TextTilesHandTheirPathOn) {
    FileRecorder observer;
    Zava::TileDataText text;
    // The path names no file written here, so a text tile's load is checked as a hand-over of the
    // path, not of decoded content.
    EXPECT_TRUE(text.LoadFromWdp("/x/metars.wdp", 100, nullptr));
    // After a load without an observer, redelivery reports success but delivers nothing, even
    // though it is given an observer itself.
    EXPECT_TRUE(text.redeliver(&observer));
    EXPECT_TRUE(observer.files.empty());
    EXPECT_TRUE(text.LoadFromWdp("/x/metars.wdp", 100, &observer));
    EXPECT_TRUE(text.redeliver(&observer));
    ASSERT_EQ(observer.files.size(), 2u);
    EXPECT_EQ(observer.files[0], std::make_pair(std::string("/x/metars.wdp"), std::int64_t{100}));
    // A redelivered file carries the frame time -1 instead of the 100 of its load, so the receiver
    // can tell the two apart.
    EXPECT_EQ(observer.files[1], std::make_pair(std::string("/x/metars.wdp"), std::int64_t{-1}));
}

TEST_F(TileDataTest, GeneratedSampleTilesOfEveryKindLoad) {
    // For this text product the generator has no tile to offer and returns empty bytes; the kinds
    // below must yield files that the matching tile class accepts.
    EXPECT_TRUE(wxtiles::sampleTileFile("Metarsi", 6, 6, 0).empty());
    Zava::TileData2d<unsigned char> radar;
    EXPECT_TRUE(load(radar, wxtiles::sampleTileFile("MetRadar", 6, 6, 0)));
    Zava::TileDataConRad<unsigned char> conRad;
    EXPECT_TRUE(load(conRad, wxtiles::sampleTileFile("MrgRad", 6, 6, 0)));
    Zava::TileData3d<unsigned char> turbulence;
    EXPECT_TRUE(load(turbulence, wxtiles::sampleTileFile("Turb", 6, 6, 0)));
    EXPECT_EQ(turbulence.SelectLevel(35), 35);
    Zava::TileData3dFletch<unsigned char, signed char> winds;
    EXPECT_TRUE(load(winds, wxtiles::sampleTileFile("Winds", 0, 3, 0)));
    Zava::TileData3d<short> temperature;
    EXPECT_TRUE(load(temperature, wxtiles::sampleTileFile("TempHR", 6, 6, 0)));
    Zava::TileData3dFletch<short, short> windsHr;
    EXPECT_TRUE(load(windsHr, wxtiles::sampleTileFile("WindsHR", 6, 6, 0)));
    EXPECT_EQ(windsHr.SelectLevel(49), 49);
}

// A sample means a level of its product: a generated tile beyond the levels would paint
// the map in the colour of its highest class (or wrap into the lowest) everywhere.
TEST_F(TileDataTest, GeneratedSampleTilesHoldOnlyTheirProductsLevels) {
    struct Case {
        const char* name;
        unsigned top;
        bool withLevels;
    };
    const Case cases[] = {
        {"MetRadar", 3, false}, {"Europe", 3, false},     {"Australia", 3, false}, {"Japan", 3, false},
        {"Satellite07", 6, false}, {"Lightning", 1, false}, {"Convection", 3, false}, {"Turb", 3, true},
        {"Icing", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One counter for each six-bit sample value. Counts add up over the three tiles, so a
        // level may be absent from one tile as long as another has it.
        std::vector<unsigned> counts(64, 0);
        for (const int column : {5, 6, 7}) {
            const std::string bytes = wxtiles::sampleTileFile(c.name, column, 6, 0, 32);
            const unsigned char* plane = nullptr;
            // Both tiles are declared outside the branches because plane points into one of them
            // and is read after the branch has ended.
            Zava::TileData2d<unsigned char> flat;
            Zava::TileData3d<unsigned char> levels;
            if (c.withLevels) {
                ASSERT_TRUE(load(levels, bytes));
                // GetPlaneData answers for the selected record, so a level must be chosen before
                // the plane is fetched.
                ASSERT_EQ(levels.SelectLevel(30), 30);
                plane = levels.GetPlaneData(0);
            } else {
                ASSERT_TRUE(load(flat, bytes));
                plane = flat.GetPlaneData(0);
            }
            ASSERT_NE(plane, nullptr);
            for (std::size_t i = 0; i < 32 * 32; ++i) {
                // The mask keeps the index within the 64 counters.
                ++counts[plane[i] & 63];
            }
        }
        for (unsigned value = 0; value < counts.size(); ++value) {
            if (value <= c.top) {
                EXPECT_GT(counts[value], 0u) << "no cell of level " << value;
            } else {
                EXPECT_EQ(counts[value], 0u) << "cells of value " << value;
            }
        }
    }
    // ConRad cells carry the raw codes 1 to 7, which the tile turns into display levels 0 to 3.
    Zava::TileDataConRad<unsigned char> conRad;
    ASSERT_TRUE(load(conRad, wxtiles::sampleTileFile("MrgRad", 6, 6, 0, 32)));
    std::vector<unsigned> display(64, 0);
    for (std::size_t i = 0; i < 32 * 32; ++i) {
        // Plane 0 already holds display levels, not raw codes. The largest value, 63, is still a
        // valid index.
        ++display[conRad.GetPlaneData(0)[i]];
    }
    for (unsigned level = 0; level <= 3; ++level) {
        EXPECT_GT(display[level], 0u) << "no ConRad cell of level " << level;
    }
    // 63 is what codes outside 1 to 7 turn into, so a zero count shows that the generator wrote
    // none of those.
    EXPECT_EQ(display[63], 0u);
}

}  // namespace
}  // namespace tiledatatest
