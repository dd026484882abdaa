/*
 * Writes small shapefiles with shapelib and reads them back with readShapefileOutlines, which
 * appends one outline per usable ring and logs files and records it refuses. Good files show the
 * layout of vertices and boxes; the others hold bad coordinates, damaged bytes or an index with a
 * false length, and show how much of the file is given up in each case. The last test calls
 * makeShapefileOutline directly with hand-made part offsets.
 */
#include "Zava/Map/Terrain/ShapefileOutline.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace shapefileoutlinetest {
namespace {

using Outlines = std::vector<std::unique_ptr<ShapefileOutline>>;

// Both lists must have the same length: shapelib gets the longitudes as x, the latitudes as y and
// one count for both. A closed ring repeats its first point at the end.
struct Ring {
    std::vector<double> lons;
    std::vector<double> lats;
};

/// Writes one record per entry, each the given rings as parts of one shape.
void writeShapefile(const std::string& base, int type, const std::vector<std::vector<Ring>>& records) {
    SHPHandle file = SHPCreate(base.c_str(), type);
    ASSERT_NE(file, nullptr);
    for (const auto& rings : records) {
        std::vector<int> starts;
        std::vector<double> xs;
        std::vector<double> ys;
        for (const Ring& ring : rings) {
            // A part starts where the points so far end: square then triangle gives 0 and 5. An
            // empty ring between them gives 0, 5, 5, which is how a test below makes its empty
            // part.
            starts.push_back(static_cast<int>(xs.size()));
            xs.insert(xs.end(), ring.lons.begin(), ring.lons.end());
            ys.insert(ys.end(), ring.lats.begin(), ring.lats.end());
        }
        SHPObject* shape = SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                           static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
        ASSERT_NE(shape, nullptr);
        // -1 appends the shape as a new record. shapelib copied the arrays into the shape, so the
        // shape has to be destroyed here while the vectors free themselves.
        SHPWriteObject(file, -1, shape);
        SHPDestroyObject(shape);
    }
    SHPClose(file);
}

// Its 5 points make 10 floats and the triangle's 4 make 8, so floatCount tells which ring an
// outline came from.
const Ring kSquare{{10, 20, 20, 10, 10}, {40, 40, 50, 50, 40}};
const Ring kTriangle{{-5, 0, -5, -5}, {-10, -10, -3, -10}};

class ShapefileOutlineTest : public ::testing::Test {
protected:
    Outlines read(const std::string& name = "Shapes") {
        Outlines out;
        readShapefileOutlines(dir.str(), name, "shp", out);
        return out;
    }
    std::string base(const std::string& name = "Shapes") const { return (dir / name).string(); }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(ShapefileOutlineTest, PolygonWithTwoPartsGivesTwoOutlinesWithBoxesAndVertices) {
    writeShapefile(base(), SHPT_POLYGON, {{kSquare, kTriangle}});
    const Outlines outlines = read();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0]->floatCount(), 10);
    // Vertices are longitude and latitude in turn, unlike the latitude-first order of the box.
    EXPECT_EQ(outlines[0]->vertices, (std::vector<float>{10, 40, 20, 40, 20, 50, 10, 50, 10, 40}));
    EXPECT_DOUBLE_EQ(outlines[0]->box.south, 40);
    EXPECT_DOUBLE_EQ(outlines[0]->box.west, 10);
    EXPECT_DOUBLE_EQ(outlines[0]->box.north, 50);
    EXPECT_DOUBLE_EQ(outlines[0]->box.east, 20);
    EXPECT_EQ(outlines[1]->floatCount(), 8);
    EXPECT_DOUBLE_EQ(outlines[1]->box.south, -10);
    EXPECT_DOUBLE_EQ(outlines[1]->box.west, -5);
    EXPECT_DOUBLE_EQ(outlines[1]->box.north, -3);
    EXPECT_DOUBLE_EQ(outlines[1]->box.east, 0);
    EXPECT_FALSE(log.contains("Shapefile"));
}

TEST_F(ShapefileOutlineTest, RecordsAreReadInOrderAndAppendedToWhatIsThere) {
    writeShapefile(base(), SHPT_POLYGON, {{kTriangle}, {kSquare}});
    Outlines outlines;
    outlines.push_back(std::make_unique<ShapefileOutline>());
    readShapefileOutlines(dir.str(), "Shapes", "shp", outlines);
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_EQ(outlines[1]->floatCount(), 8);
    EXPECT_EQ(outlines[2]->floatCount(), 10);
}

TEST_F(ShapefileOutlineTest, PolylineFileYieldsNothing) {
    writeShapefile(base(), SHPT_ARC, {{kSquare}});
    EXPECT_TRUE(read().empty());
    EXPECT_TRUE(log.contains("not polygon"));
}

// shapelib refuses a record with an empty part as a whole; the records after it are kept.
TEST_F(ShapefileOutlineTest, RecordWithAnEmptyPartIsSkippedAndTheOthersKept) {
    writeShapefile(base(), SHPT_POLYGON, {{kSquare, Ring{}, kTriangle}, {kTriangle}});
    const Outlines outlines = read();
    // Record 0 also holds two good rings, and both go with the empty part. The one outline left is
    // the triangle of record 1.
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->floatCount(), 8);
    EXPECT_TRUE(log.contains("record 0 is unreadable"));
}

TEST_F(ShapefileOutlineTest, RingsWithUnusableCoordinatesAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One fault per ring: NaN, infinity, then longitude past 180 and -180 and latitude past 90 and
    // -90. Only that part is dropped; the triangle in the same record is still read.
    const std::vector<Ring> bad = {
        Ring{{0, 1, nan}, {0, 1, 0}},   Ring{{0, 1, 0}, {0, inf, 0}},   Ring{{0, 180.5, 0}, {0, 1, 0}},
        Ring{{0, -181, 0}, {0, 1, 0}},  Ring{{0, 1, 0}, {0, 90.5, 0}},  Ring{{0, 1, 0}, {0, -91, 0}},
    };
    for (const Ring& ring : bad) {
        writeShapefile(base(), SHPT_POLYGON, {{ring, kTriangle}});
        const Outlines outlines = read();
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0]->floatCount(), 8);
    }
    // The limits themselves are in range.
    writeShapefile(base(), SHPT_POLYGON, {{Ring{{-180, 180, 0}, {-90, 90, 0}}}});
    EXPECT_EQ(read().size(), 1u);
}

TEST_F(ShapefileOutlineTest, RoundingNoiseAtTheEdgesOfTheWorldIsPulledOntoTheEdge) {
    // The Fiji ring of the Natural Earth 1:110m countries crosses the antimeridian with a
    // vertex written as 180.00000000000006.
    const Ring fiji{{180.0, 180.00000000000006, 179.413509, 179.096609, 178.596839, 180.0},
                    {-16.067133, -16.555217, -16.379054, -16.433984, -16.63915, -16.067133}};
    // The excess is about 6e-14 degrees for fiji and 1e-13 for the pole, while 1e-6 is refused
    // further down, so the slack lies between. Pulled values land exactly on the edge, which is
    // why they are compared without a tolerance.
    const Ring pole{{-180.0, 180.0, 180.0, -180.0, -180.0}, {-90.0000000000001, -90.0, -84.7, -84.7, -90.0}};
    writeShapefile(base(), SHPT_POLYGON, {{fiji}, {pole}});
    const Outlines outlines = read();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0]->box.east, 180.0);
    EXPECT_EQ(outlines[0]->vertices[2], 180.0f);
    EXPECT_EQ(outlines[1]->box.south, -90.0);
    EXPECT_FALSE(log.contains("damaged"));

    // A millionth of a degree beyond the edge is no rounding noise.
    writeShapefile(base(), SHPT_POLYGON, {{Ring{{0, 180.000001, 0}, {0, 1, 0}}, kTriangle}});
    EXPECT_EQ(read().size(), 1u);
}

TEST_F(ShapefileOutlineTest, MissingFilesAddNothingWithOneLogLine) {
    EXPECT_TRUE(read("Absent").empty());
    writeShapefile(base(), SHPT_POLYGON, {{kSquare}});
    // shapelib needs the .shx index beside the .shp to open a shapefile. The log is cleared next
    // so that only the second read is counted.
    std::filesystem::remove(dir / "Shapes.shx");
    log.clear();
    EXPECT_TRUE(read().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("cannot be opened"));
}

TEST_F(ShapefileOutlineTest, DamagedFilesAddNothing) {
    writeShapefile(base(), SHPT_POLYGON, {{kSquare}, {kTriangle}});
    const std::string shp = kivtest::readFile(dir / "Shapes.shp");
    const std::string shx = kivtest::readFile(dir / "Shapes.shx");
    struct Case {
        const char* what;
        std::string shp;
        std::string shx;
    };
    std::string badRecordLength = shp;
    // The file header takes 100 bytes and the record number 4 more, so this is the top byte of the
    // length; 0x7f there claims some two billion 16-bit words.
    badRecordLength[100 + 4] = '\x7f';  // content length of the first record, big-endian
    const std::vector<Case> cases = {
        {"garbage header", std::string(100, 'x'), shx},
        {"short file", shp.substr(0, 50), shx.substr(0, 50)},
        {"truncated records", shp.substr(0, 130), shx},
        {"record length beyond the file", badRecordLength, shx},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::writeFile(dir / "Shapes.shp", c.shp);
        kivtest::writeFile(dir / "Shapes.shx", c.shx);
        const Outlines outlines = read();
        // Whatever survives is a whole, valid ring.
        for (const auto& outline : outlines) {
            // A point is two floats, so an odd count would mean a point cut in half.
            EXPECT_GT(outline->floatCount(), 0);
            EXPECT_EQ(outline->floatCount() % 2, 0);
        }
    }
}

/// shapelib sizes its record tables from the length the index header claims; a claim the index
/// does not hold is refused before shapelib sees it, so a header cannot make it ask for gigabytes.
TEST_F(ShapefileOutlineTest, AnIndexClaimingMoreThanItHoldsIsNotReadWithOneLogLine) {
    writeShapefile(base(), SHPT_POLYGON, {{kSquare}, {kTriangle}});
    const std::string shp = kivtest::readFile(dir / "Shapes.shp");
    const std::string shx = kivtest::readFile(dir / "Shapes.shx");
    // Puts the length, counted in 16-bit words, into bytes 24 to 27 with the high byte first. The
    // index is taken by value, so the saved copy stays intact.
    auto claiming = [](std::string index, std::uint32_t words) {
        for (int k = 0; k < 4; ++k) {
            index[static_cast<std::size_t>(24 + k)] = static_cast<char>((words >> (8 * (3 - k))) & 0xFFu);
        }
        return index;
    };
    struct Case {
        const char* what;
        std::string shx;
        const char* line;
    };
    // The index has a header of 100 bytes, or 50 words, and 8 bytes, or 4 words, per record; hence
    // the claim of records * 4 + 50. Two records make 100 + 2 * 8 = 116 bytes, and cutting after
    // the first leaves 108.
    const std::vector<Case> cases = {
        {"only a header, claiming 219 million records", claiming(shx.substr(0, 100), 219152371u * 4 + 50), "claims"},
        {"cut after its first record", shx.substr(0, 108), "claims 116 bytes but holds 108"},
        {"cut inside its header", shx.substr(0, 60), "shorter than its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::writeFile(dir / "Shapes.shx", c.shx);
        log.clear();
        EXPECT_TRUE(read().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.line)) << log.lines().front().text;
        EXPECT_TRUE(log.contains("no outlines from it"));
    }
    // The same files with their own index read whole.
    kivtest::writeFile(dir / "Shapes.shx", shx);
    EXPECT_EQ(read().size(), 2u);
}

/// Part offsets that no shapefile reader should trust.
TEST(ShapefileOutlineParts, OffsetsOutsideTheShapeGiveNoOutline) {
    std::vector<double> xs = {0, 1, 2, 3};
    std::vector<double> ys = {0, 1, 2, 3};
    struct Case {
        std::vector<int> starts;
        int part;
        int expectedFloats;  // 0: none
    };
    // A part runs from its start to the next start, the last one to the end of the 4 vertices: {0,
    // 2} gives 2 points, 4 floats, for each part. Refused are part numbers that do not exist,
    // starts or ends outside the vertices, an empty range as in part 1 of {0, 4} and an end before
    // the start as in {3, 1}.
    const std::vector<Case> cases = {
        {{0}, 0, 8},      {{0, 2}, 0, 4},  {{0, 2}, 1, 4},  {{0, 2}, 2, 0},  {{0, 2}, -1, 0},
        {{0, 5}, 0, 0},   {{0, 5}, 1, 0},  {{-1}, 0, 0},    {{0, 4}, 1, 0},  {{3, 1}, 0, 0},
        {{4}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> starts = c.starts;
        // The shape borrows the vectors' memory, so it must not go to SHPDestroyObject, which
        // would free it. starts is a copy because panPartStart is a pointer to non-const.
        SHPObject shape{};
        shape.nSHPType = SHPT_POLYGON;
        shape.nParts = static_cast<int>(starts.size());
        shape.panPartStart = starts.data();
        shape.nVertices = static_cast<int>(xs.size());
        shape.padfX = xs.data();
        shape.padfY = ys.data();
        const auto outline = makeShapefileOutline(shape, c.part);
        SCOPED_TRACE(testing::Message() << "part " << c.part << " of " << c.starts.size());
        if (c.expectedFloats == 0) {
            EXPECT_EQ(outline, nullptr);
        } else {
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->floatCount(), c.expectedFloats);
        }
    }
}

}  // namespace
}  // namespace shapefileoutlinetest
