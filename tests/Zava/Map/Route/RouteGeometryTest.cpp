/*
 * Checks how a route turns into drawable lines. addLeg cuts a leg along the great circle into
 * short pieces, kept as point pairs in chunks with a running distance. buildVertices then picks
 * the pieces for a view, shifts longitudes towards its centre, stops the line at two symbol boxes
 * and updates the visible middle. The length of a piece comes from the process-wide
 * RouteStepParameters, so the fixture resets them around each test.
 */
#include "Zava/Map/Route/RouteGeometry.h"

#include "Zava/Map/Route/RouteStepParameters.h"
#include "flightplan/geodesy/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace routegeometrytest {
namespace {

const LatLonBox NO_CLIP{0.0, 0.0, 0.0, 0.0};
const LatLonBox WORLD{-90.0, -180.0, 90.0, 180.0};

class RouteGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { RouteStepParameters::reset(); }
    void TearDown() override { RouteStepParameters::reset(); }

    // Points are stored in pairs, both ends of each piece, so neighbouring pieces repeat their
    // common point and half the point count is the number of pieces.
    static std::size_t segmentCount(const RouteGeometry& geometry) {
        std::size_t count = 0;
        for (const RouteChunk& chunk : geometry.getChunks()) {
            count += chunk.points.size() / 2;
        }
        return count;
    }

    static void expectAllFinite(const std::vector<float>& vertices) {
        for (const float v : vertices) {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
};

TEST_F(RouteGeometryTest, ALongLegIsCutIntoPiecesOfAtMostFourSteps) {
    RouteGeometry geometry;
    const LatLon start(50.0, -10.0);
    const LatLon end(40.0, 60.0);
    geometry.addLeg(start, end);

    const double limit = RouteStepParameters::getMaxSegmentDegrees() + 1e-9;
    ASSERT_GT(segmentCount(geometry), 20u);
    // Kept outside both loops so that the check that a piece begins where the one before ended
    // also spans the step from one chunk to the next.
    double previousDistance = 0.0;
    for (const RouteChunk& chunk : geometry.getChunks()) {
        for (std::size_t k = 0; k + 1 < chunk.points.size(); k += 2) {
            const RoutePoint& a = chunk.points[k];
            const RoutePoint& b = chunk.points[k + 1];
            EXPECT_LE(planarDistanceDeg(a.position, b.position), limit);
            EXPECT_DOUBLE_EQ(a.distanceKm, previousDistance);
            EXPECT_GT(b.distanceKm, a.distanceKm);
            previousDistance = b.distanceKm;
        }
    }
    EXPECT_NEAR(previousDistance, haversineKm(start, end), 1e-6);
    EXPECT_NEAR(geometry.getRouteDistanceKm(), haversineKm(start, end), 1e-6);
    // The pieces follow the great circle: a middle point lies on it, not on the straight line.
    const RoutePoint& middle = geometry.getChunks().front().points[segmentCount(geometry)];
    // With n pieces there are 2n points, so index n lies about halfway along the leg. The expected
    // place is reached by walking that point's own distance from the start on the initial bearing.
    LatLon onCircle;
    destinationPoint(start, initialBearingDeg(start, end), middle.distanceKm, onCircle);
    EXPECT_TRUE(middle.position.isNear(onCircle, 1e-6));
}

TEST_F(RouteGeometryTest, ALegShorterThanFourStepsIsOnePiece) {
    RouteGeometry geometry;
    geometry.addLeg({47.0, 8.0}, {47.5, 8.5});
    ASSERT_EQ(geometry.getChunks().size(), 1u);
    ASSERT_EQ(geometry.getChunks()[0].points.size(), 2u);
    EXPECT_EQ(geometry.getChunks()[0].points[0].position, LatLon(47.0, 8.0));
    EXPECT_EQ(geometry.getChunks()[0].points[1].position, LatLon(47.5, 8.5));
}

TEST_F(RouteGeometryTest, AZeroLengthLegAddsNoPiece) {
    RouteGeometry geometry;
    geometry.addLeg({47.0, 8.0}, {47.0, 8.0});
    EXPECT_TRUE(geometry.getChunks().empty());
    EXPECT_EQ(geometry.getRouteDistanceKm(), 0.0);
}

TEST_F(RouteGeometryTest, LegsFollowOneAnotherInDistance) {
    RouteGeometry geometry;
    geometry.addLeg({47.0, 8.0}, {47.5, 8.5});
    const double first = geometry.getRouteDistanceKm();
    geometry.addLeg({47.5, 8.5}, {48.0, 8.5});
    // The second leg opens a chunk of its own although the first chunk holds just two points.
    ASSERT_EQ(geometry.getChunks().size(), 2u);
    EXPECT_DOUBLE_EQ(geometry.getChunks()[1].points[0].distanceKm, first);
    geometry.reset();
    EXPECT_TRUE(geometry.getChunks().empty());
    EXPECT_EQ(geometry.getRouteDistanceKm(), 0.0);
}

TEST_F(RouteGeometryTest, ChunksHoldAtMostFiveHundredPoints) {
    // The step becomes 22 * 0.0005 = 0.011 degrees and a piece at most 0.044, so 60 degrees need
    // well over a thousand pieces, too many points for one chunk.
    RouteStepParameters::setRouteDegreesPerPixel(0.0005);
    RouteGeometry geometry;
    geometry.addLeg({10.0, 0.0}, {10.0, 60.0});
    ASSERT_GT(geometry.getChunks().size(), 1u);
    for (const RouteChunk& chunk : geometry.getChunks()) {
        EXPECT_LE(chunk.points.size(), RouteChunk::MAX_POINTS);
        for (const RoutePoint& p : chunk.points) {
            EXPECT_TRUE(chunk.box.contains(p.position));
        }
    }
}

TEST_F(RouteGeometryTest, ARouteAcrossTheAntimeridianIsDrawnContinuouslyNearTheViewCentre) {
    RouteGeometry geometry;
    geometry.addLeg({0.0, 170.0}, {0.0, -170.0});
    // The view is centred on longitude 180, so -170 has to come out as -170 + 360 = 190 for the
    // line to run on from 170.
    geometry.buildVertices({-20.0, 150.0, 20.0, 210.0}, NO_CLIP, NO_CLIP);
    const std::vector<float>& v = geometry.getVertices();
    ASSERT_GE(v.size(), 8u);
    float westmost = 1000.0f;
    float eastmost = -1000.0f;
    for (std::size_t i = 0; i < v.size(); i += 4) {
        // Each piece is short: its ends were not put on opposite sides of the world.
        EXPECT_LT(std::fabs(v[i] - v[i + 2]), 2.0f);
        for (const std::size_t end : {i, i + 2}) {
            westmost = std::min(westmost, v[end]);
            eastmost = std::max(eastmost, v[end]);
        }
    }
    EXPECT_NEAR(westmost, 170.0f, 1e-3);
    EXPECT_NEAR(eastmost, 190.0f, 1e-3);
}

TEST_F(RouteGeometryTest, OnlyPiecesWithAnEndInTheViewBecomeVerticesSecondEndFirst) {
    RouteGeometry geometry;
    geometry.addLeg({0.0, 0.0}, {0.0, 0.5});
    geometry.addLeg({0.0, 0.5}, {0.0, 30.0});
    // The view ends at longitude 0.7. The first leg lies inside; the first piece of the second
    // starts inside at 0.5, ends beyond the edge and is still emitted whole. Later pieces have
    // both ends outside. Two pieces of four floats make 8.
    geometry.buildVertices({-1.0, -1.0, 1.0, 0.7}, NO_CLIP, NO_CLIP);
    const std::vector<float>& v = geometry.getVertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    EXPECT_FLOAT_EQ(v[6], 0.5f);
    EXPECT_GT(v[4], 0.7f);
}

TEST_F(RouteGeometryTest, TheLineStopsAtTheRimOfTheDepartureAndDestinationSymbols) {
    RouteGeometry geometry;
    const LatLon departure(0.0, 0.0);
    const LatLon destination(0.0, 0.8);
    geometry.addLeg(departure, destination);
    // Box order is south, west, north, east. Half the box width is the radius: 0.1 round the
    // departure at 0.0 lets the line start at 0.1, and 0.2 round the destination at 0.8 ends it at
    // 0.6.
    const LatLonBox startBox{-0.1, -0.1, 0.1, 0.1};
    const LatLonBox endBox{-0.2, 0.6, 0.2, 1.0};
    geometry.buildVertices({-5.0, -5.0, 5.0, 5.0}, startBox, endBox);
    const std::vector<float>& v = geometry.getVertices();
    ASSERT_EQ(v.size(), 4u);
    // Second end first: the destination end, stopped at radius 0.2 before the centre.
    EXPECT_NEAR(v[0], 0.6f, 1e-4);
    EXPECT_NEAR(v[1], 0.0f, 1e-4);
    EXPECT_NEAR(v[2], 0.1f, 1e-4);
    EXPECT_NEAR(v[3], 0.0f, 1e-4);
}

TEST_F(RouteGeometryTest, VisibleMiddleIsTheMeanOfTheSeenDistancesAndKeptWhenNothingIsSeen) {
    RouteGeometry geometry;
    EXPECT_EQ(geometry.getVisibleMiddleKm(), -1.0);
    geometry.addLeg({0.0, 0.0}, {0.0, 10.0});
    const double total = geometry.getRouteDistanceKm();
    // Longitudes 2 to 4 of a leg of 10 degrees average 3, three tenths of the way. The later view
    // that misses the route empties the vertices but leaves this value.
    geometry.buildVertices({-1.0, 2.0, 1.0, 4.0}, NO_CLIP, NO_CLIP);
    EXPECT_NEAR(geometry.getVisibleMiddleKm(), total * 0.3, total * 1e-3);
    geometry.buildVertices({40.0, 40.0, 50.0, 50.0}, NO_CLIP, NO_CLIP);
    EXPECT_TRUE(geometry.getVertices().empty());
    EXPECT_NEAR(geometry.getVisibleMiddleKm(), total * 0.3, total * 1e-3);
}

TEST_F(RouteGeometryTest, AwkwardRoutesBuildFiniteVertices) {
    struct Case {
        const char* name;
        std::vector<LatLon> points;
    };
    // A wave between 60 south and 60 north whose longitude ends at -179 + 9999 * 0.0358 = 178.96,
    // just short of the antimeridian.
    std::vector<LatLon> manyPoints;
    for (int i = 0; i < 10000; ++i) {
        manyPoints.emplace_back(std::sin(i * 0.01) * 60.0, -179.0 + i * 0.0358);
    }
    const std::vector<Case> cases = {
        {"repeated points", {{47.0, 8.0}, {47.0, 8.0}, {47.0, 8.0}, {48.0, 9.0}, {48.0, 9.0}}},
        {"to the pole", {{80.0, 10.0}, {90.0, 0.0}, {80.0, -170.0}}},
        {"along the pole", {{90.0, 0.0}, {90.0, 90.0}, {89.9, 180.0}}},
        {"antipodes", {{0.0, 0.0}, {0.0, 180.0}}},
        {"not a number", {{47.0, 8.0}, {std::nan(""), 8.0}, {48.0, 9.0}}},
        {"ten thousand points", manyPoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteGeometry geometry;
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            geometry.addLeg(c.points[i - 1], c.points[i]);
        }
        geometry.buildVertices(WORLD, NO_CLIP, NO_CLIP);
        expectAllFinite(geometry.getVertices());
        // The distance runs on from leg to leg, so one NaN added to it would stay for the rest of
        // the route.
        EXPECT_TRUE(std::isfinite(geometry.getRouteDistanceKm()));
        for (const RouteChunk& chunk : geometry.getChunks()) {
            EXPECT_LE(chunk.points.size(), RouteChunk::MAX_POINTS);
        }
    }
}

}  // namespace
}  // namespace routegeometrytest
