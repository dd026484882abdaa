/*
 * Checks the steps that turn outlines into the map's border files: rings are cut at the
 * antimeridian, shared borders written once, lines thinned with a tolerance per level, and the
 * result stored through shapelib as polygons. The first tests use small rings in memory or a
 * temporary folder; the last opens the files of the build itself and compares their vertex counts.
 */
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tools/shapegen/DouglasPeucker.h"
#include "tools/shapegen/ShapefileLevels.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <string>
#include <vector>

namespace {

using icongen::Ring;

TEST(ShapefileGenerator, DouglasPeuckerKeepsPointsFartherThanTheTolerance) {
    // Tolerance 0 drops just the repeated {4, 0}. At 0.1 the peak {3, 1} and then {2, 0} are kept
    // as split points, and {1, 0.05} goes because it is 0.05 off the line from {0, 0} to {2, 0}.
    // At 2.0 even the peak, 1 off the base line, goes and the two ends remain.
    const Ring line{{0, 0}, {1, 0.05}, {2, 0}, {3, 1.0}, {4, 0}, {4, 0}};
    struct Case {
        double tolerance;
        Ring kept;
    };
    for (const Case& c : {Case{0.0, {{0, 0}, {1, 0.05}, {2, 0}, {3, 1.0}, {4, 0}}},
                          Case{0.1, {{0, 0}, {2, 0}, {3, 1.0}, {4, 0}}},
                          Case{2.0, {{0, 0}, {4, 0}}}}) {
        SCOPED_TRACE(c.tolerance);
        EXPECT_EQ(shapegen::simplifyLine(line, c.tolerance), c.kept);
    }
    EXPECT_EQ(shapegen::simplifyLine({{1, 1}}, 1.0), (Ring{{1, 1}}));
}

TEST(ShapefileGenerator, AClosedRingKeepsItsClosingPoint) {
    const Ring square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(shapegen::simplifyLine(square, 0.5), square);
    // A ring smaller than the tolerance collapses and is dropped from a level.
    EXPECT_TRUE(shapegen::levelOutlines({square}, 20.0).empty());
    // The far corner is 14.1 from the start: inside a tolerance of 20, far outside 0.5.
    EXPECT_EQ(shapegen::levelOutlines({square}, 0.5).size(), 1u);
}

TEST(ShapefileGenerator, RingsAreCutWhereTheyJumpAcrossTheAntimeridian) {
    const Ring ring{{170, 0}, {180, 0}, {-180, 5}, {-170, 5}, {-170, -5}, {-180, -5}, {180, -5}, {170, 0}};
    const std::vector<Ring> pieces = shapegen::splitAtAntimeridian(ring);
    // The longitude jumps twice, from 180 to -180 and back, so three pieces come out. No point is
    // lost or added, and the first and last stay apart although both touch {170, 0}.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], (Ring{{170, 0}, {180, 0}}));
    EXPECT_EQ(pieces[1], (Ring{{-180, 5}, {-170, 5}, {-170, -5}, {-180, -5}}));
    EXPECT_EQ(pieces[2], (Ring{{180, -5}, {170, 0}}));
}

TEST(ShapefileGenerator, ASharedBorderIsWrittenOnce) {
    // Two squares side by side share the edge x = 10.
    const Ring west{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const Ring east{{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}};
    const std::vector<Ring> runs = shapegen::sharedBordersOnce({west, east});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], west);
    // The closing edge of east, {10, 10} to {10, 0}, is an edge of west run the other way, so east
    // loses it and ends as an open line at {10, 10}.
    EXPECT_EQ(runs[1], (Ring{{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
}

TEST(ShapefileGenerator, TheToleranceShrinksWithTheLevel) {
    const auto& levels = shapegen::shapefileLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The generator's names have to match those LayerShapeFiles gives for the same index; the
        // last test finds the files by them.
        EXPECT_EQ(levels[i].name, LayerShapeFiles::fileName(static_cast<int>(i)));
        if (i > 0) {
            EXPECT_LT(levels[i].tolerance, levels[i - 1].tolerance);
        }
    }
}

TEST(ShapefileGenerator, WrittenLinesReadBackAsPolygonParts) {
    kivtest::TempDir dir;
    const std::vector<Ring> lines{{{0, 0}, {10, 0}, {10, 10}}, {{-170, 5}, {-180, 5}}};
    ASSERT_TRUE(shapegen::writePolygonShapefile(dir.str(), "Lines", lines));
    // An empty list still has to give a valid polygon file with zero records, not a missing one.
    ASSERT_TRUE(shapegen::writePolygonShapefile(dir.str(), "Empty", {}));
    SHPHandle file = SHPOpen((dir / "Lines").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    int count = 0;
    int type = 0;
    SHPGetInfo(file, &count, &type, nullptr, nullptr);
    EXPECT_EQ(type, SHPT_POLYGON);
    EXPECT_EQ(count, 2);
    SHPObject* second = SHPReadObject(file, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nVertices, 2);  // open lines stay open
    EXPECT_DOUBLE_EQ(second->padfX[1], -180);
    SHPDestroyObject(second);
    SHPClose(file);
    file = SHPOpen((dir / "Empty").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SHPGetInfo(file, &count, &type, nullptr, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(type, SHPT_POLYGON);
    SHPClose(file);
}

/// The border files the build wrote into the runtime tree.
TEST(GeneratedShapefiles, EightPolygonFilesOfRisingDetail) {
    const std::string folder = kivtest::binaryDir() + "/Data/Map/Shapefiles/";
    std::vector<int> vertices;
    for (int level = 0; level < LayerShapeFiles::LEVELS; ++level) {
        const std::string path = folder + LayerShapeFiles::fileName(level);
        SCOPED_TRACE(path);
        SHPHandle file = SHPOpen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        int count = 0;
        int type = 0;
        SHPGetInfo(file, &count, &type, nullptr, nullptr);
        EXPECT_EQ(type, SHPT_POLYGON);
        int total = 0;
        for (int i = 0; i < count; ++i) {
            SHPObject* shape = SHPReadObject(file, i);
            ASSERT_NE(shape, nullptr);
            total += shape->nVertices;
            SHPDestroyObject(shape);
        }
        SHPClose(file);
        vertices.push_back(total);
    }
    // Without outlines the rising counts below cannot hold, so the test is skipped; that the files
    // open and are polygons has been checked by then.
    if (vertices.front() == 0) {
        GTEST_SKIP() << "the build found no world-atlas outlines and wrote empty border files";
    }
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        EXPECT_GT(vertices[i], vertices[i - 1]) << "level " << i + 1;
    }
}

}  // namespace
