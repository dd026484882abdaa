/*
 * Checks the parts of the symbol code that need no graphics context: table lookups, the grouping
 * of symbol types and the geometry that finds a point inside an area. The grouping cases feed
 * index lists through a callback and translate the reordered indices back into types. The interior
 * cases first establish what counts as inside a ring, then use that same test, or exact
 * coordinates, to judge the point chosen for an area.
 */
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/SigmetSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Ring = std::vector<std::pair<double, double>>;

TEST(WindBarbCropTest, VisibleRangePerSpeed) {
    struct Case {
        double speed;
        double vStart;
        double vEnd;
    };
    // The pairs 9.9/10, 47.4/47.5 and 142.4/142.5 straddle limits: the upper value of each pair
    // already belongs to the next range. 300 still gives the range of 142.5.
    for (const Case c : {Case{0, 0.2, 0.65}, Case{9.9, 0.2, 0.65}, Case{10, 0.0, 0.5}, Case{47.4, 0.0, 0.7},
                         Case{47.5, 0.2, 0.45}, Case{95, 0.2, 0.8}, Case{100, 0.2, 0.6}, Case{142.4, 0.2, 0.9},
                         Case{142.5, 0.2, 0.98}, Case{300, 0.2, 0.98}}) {
        const auto range = Zava::WindBarb::cropFor(c.speed);
        EXPECT_DOUBLE_EQ(range.vStart, c.vStart) << c.speed;
        EXPECT_DOUBLE_EQ(range.vEnd, c.vEnd) << c.speed;
    }
}

TEST(MetarTablesTest, CoverAndConditionTexts) {
    const auto& cover = Zava::MetarSymbol::coverTable();
    EXPECT_EQ(cover.at("Ceiling and Visibility OK"), 0);
    EXPECT_EQ(cover.at("Overcast"), 4);
    EXPECT_EQ(cover.at(""), 5);
    EXPECT_EQ(Zava::MetarSymbol::conditionTable().at("LIMC"), 2);
    EXPECT_EQ(Zava::MetarSymbol::circleImage(2), "metarCircle_scattered.png");
    EXPECT_EQ(Zava::MetarSymbol::circleImage(5), "arptNoData.png");
    // An index outside the table falls back to the same picture as cover 5.
    EXPECT_EQ(Zava::MetarSymbol::circleImage(-1), "arptNoData.png");
    EXPECT_TRUE(Zava::MetarSymbol::isKnownMetarInfo({"VMC", "Few", 5, 10, false}));
    EXPECT_FALSE(Zava::MetarSymbol::isKnownMetarInfo({"VFR", "Few", 5, 10, false}));
    EXPECT_FALSE(Zava::MetarSymbol::isKnownMetarInfo({"VMC", "NA", 5, 10, false}));
}

// Groups of symbol types: the reordered types and the number of representatives.
TEST(TextProductGroupingTest, RepresentativesComeFirst) {
    struct Case {
        std::vector<int> types;
        std::vector<int> ordered;
        int count;
    };
    // Types of one hundred share a group, while 1 to 5 form five groups. For {300, 100, 301, 101}
    // the representatives 101 and 301 come first, the remaining 300 and 100 follow, and the count
    // is 2.
    const std::vector<Case> cases = {
        {{100, 102, 101}, {102, 100, 101}, 1},
        {{8, 102, 200}, {200, 102, 8}, 3},
        {{8, 8}, {8, 8}, 1},
        {{201, 200, 203}, {203, 200, 201}, 1},
        {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 5},
        {{300, 100, 301, 101}, {101, 301, 300, 100}, 2},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        Zava::TextProductSymbol::Indices indices;
        for (std::size_t k = 0; k < c.types.size(); ++k) {
            indices.push_back(static_cast<std::int32_t>(k));
        }
        // The indices are reordered in place. The callback receives an index, not a position in
        // the list, so the types themselves stay put.
        const int count = Zava::TextProductSymbol::groupIndices(
            indices, [&c](std::int32_t index) { return c.types[static_cast<std::size_t>(index)]; });
        std::vector<int> ordered;
        for (const std::int32_t index : indices) {
            ordered.push_back(c.types[static_cast<std::size_t>(index)]);
        }
        EXPECT_EQ(ordered, c.ordered) << ::testing::PrintToString(c.types);
        EXPECT_EQ(count, c.count) << ::testing::PrintToString(c.types);
    }
}

TEST(SigmetInteriorTest, EvenOddRuleOverAClosedRing) {
    const Ring square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(Zava::SigmetSymbol::insidePolygon(5, 5, square));
    EXPECT_FALSE(Zava::SigmetSymbol::insidePolygon(15, 5, square));
    // A ring without points has no edges and so contains nothing.
    EXPECT_FALSE(Zava::SigmetSymbol::insidePolygon(5, 5, Ring{}));
}

TEST(SigmetInteriorTest, ConcaveAreaGetsAPointInsideItsThickestPart) {
    // A "U": two arms joined at the bottom, the box centre lies in the notch.
    const Ring u{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}, {0, 0}};
    const Zava::SigmetSymbol::OffsetBox box{0, 10, 0, 10};
    EXPECT_FALSE(Zava::SigmetSymbol::insidePolygon(5, 5, u));
    const auto [x, y] = Zava::SigmetSymbol::interiorPoint(u, box);
    EXPECT_TRUE(Zava::SigmetSymbol::insidePolygon(x, y, u)) << x << "," << y;
}

TEST(SigmetInteriorTest, TriangleTakesTheCandidateFarthestFromTheEdges) {
    const Ring triangle{{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    const Zava::SigmetSymbol::OffsetBox box{0, 10, 0, 10};
    const auto [x, y] = Zava::SigmetSymbol::interiorPoint(triangle, box);
    // The incentre lies at about (2.93, 2.93); the nearest candidates are 2.5 and 3.5.
    EXPECT_NEAR(x, 3.0, 0.51);
    // With candidates one unit apart, (2.5, 2.5), (2.5, 3.5) and (3.5, 2.5) all lie 2.5 from their
    // nearest edge, so the tolerance accepts either value on each axis.
    EXPECT_NEAR(y, 3.0, 0.51);
}

TEST(SigmetInteriorTest, NoCandidateInsideGivesTheFirstCandidate) {
    // A thin "L" along the box's left and bottom edges holds none of the grid's points.
    const Ring thinL{{0, 0}, {10, 0}, {10, 0.2}, {0.2, 0.2}, {0.2, 10}, {0, 10}, {0, 0}};
    const Zava::SigmetSymbol::OffsetBox box{0, 10, 0, 10};
    const auto [x, y] = Zava::SigmetSymbol::interiorPoint(thinL, box);
    // The arms are 0.2 thick, so (0.5, 0.5) lies outside the ring. A caller therefore can't take
    // the returned point to be inside the area.
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
}

}  // namespace
