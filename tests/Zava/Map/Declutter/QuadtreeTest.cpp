/*
 * Covers a quadtree over the whole globe, from the layout of its nodes to the boxes stored in it.
 * GeoBoxParts first splits a box at the date line; its parts are then entered as occupied area, or
 * as text entries with an index and an owner, and queried for overlap. The tests share no tree, so
 * nothing stored in one reaches another.
 */
#include "Zava/Map/Declutter/Quadtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GeoBoxParts geo(double latMin, double latMax, double lonMin, double lonMax) {
    return GeoBoxParts::split(GenericBox{latMin, latMax, lonMin, lonMax});
}

// Six levels, depths 0 to 5, make 1 + 4 + 16 + 64 + 256 + 1024 = 1365 nodes. A leaf spans 180 / 32
// = 5.625 degrees of latitude and 360 / 32 = 11.25 of longitude.
TEST(QuadtreeTest, TheCompleteTreeOfDepthSixIsBuiltFromOnePool) {
    const Quadtree tree;
    ASSERT_TRUE(tree.isBuilt());
    EXPECT_EQ(tree.getPoolSize(), 1365u);
    EXPECT_EQ(tree.getNodesUsed(), 1365u);
    int leaves = 0;
    tree.forEachNode([&leaves](const QuadtreeNode& node) {
        if (!node.hasChildren) {
            ++leaves;
            EXPECT_EQ(node.depth, 5);
            EXPECT_DOUBLE_EQ(node.box.max0 - node.box.min0, 5.625);
            EXPECT_DOUBLE_EQ(node.box.max1 - node.box.min1, 11.25);
        }
    });
    EXPECT_EQ(leaves, 1024);
}

TEST(QuadtreeTest, ChildrenAreNorthWestNorthEastSouthWestSouthEast) {
    const Quadtree tree;
    const QuadtreeNode* root = nullptr;
    tree.forEachNode([&root](const QuadtreeNode& node) {
        if (node.depth == 0) {
            root = &node;
        }
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children[0]->box, (GenericBox{0, 90, -180, 0}));
    EXPECT_EQ(root->children[1]->box, (GenericBox{0, 90, 0, 180}));
    EXPECT_EQ(root->children[2]->box, (GenericBox{-90, 0, -180, 0}));
    EXPECT_EQ(root->children[3]->box, (GenericBox{-90, 0, 0, 180}));
}

TEST(QuadtreeTest, ABoxAcrossANodeBoundaryIsFoundFromBothSides) {
    Quadtree tree;
    // Longitude 0 divides the root's children, so this box lies in two of them and a query from
    // either side must meet it.
    tree.addOccupied(geo(1, 2, -1, 1));
    EXPECT_TRUE(tree.hitsOccupied(geo(1.2, 1.8, -0.5, -0.1)));
    EXPECT_TRUE(tree.hitsOccupied(geo(1.2, 1.8, 0.1, 0.5)));
    EXPECT_FALSE(tree.hitsOccupied(geo(2, 3, -1, 1))) << "touching is no overlap";
    tree.reset();
    EXPECT_FALSE(tree.hitsOccupied(geo(1.2, 1.8, 0.1, 0.5)));
}

TEST(QuadtreeTest, TextEntriesAreFoundPerOwnerAndBlockEveryone) {
    Quadtree tree;
    // The last two arguments are the entry's index, which a hit returns, and its owner, which
    // limits the search.
    tree.addSingle(geo(10, 11, 10, 11), 4, 0);
    tree.addGroup(geo(20, 21, 20, 21), 2, 1);
    int found = -1;
    EXPECT_TRUE(tree.hitsSingle(geo(10.5, 12, 10.5, 12), 0, found));
    EXPECT_EQ(found, 4);
    EXPECT_FALSE(tree.hitsSingle(geo(10.5, 12, 10.5, 12), 1, found));
    EXPECT_TRUE(tree.hitsGroup(geo(20.5, 22, 20.5, 22), 1, found));
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(tree.hitsAny(geo(10.5, 12, 10.5, 12)));
    EXPECT_TRUE(tree.hitsAny(geo(20.5, 22, 20.5, 22)));
    // Text entries count for hitsAny but stay out of the occupied boxes.
    EXPECT_FALSE(tree.hitsOccupied(geo(20.5, 22, 20.5, 22)));
    tree.resetGroups(0);
    EXPECT_TRUE(tree.hitsGroup(geo(20.5, 22, 20.5, 22), 1, found));
    tree.resetGroups(1);
    tree.resetSingles(0);
    EXPECT_FALSE(tree.hitsAny(geo(0, 30, 0, 30)));
}

TEST(QuadtreeTest, BoxesAcrossTheDateLineAreStoredAsTwoParts) {
    struct Case {
        GenericBox box;
        GenericBox first;
        GenericBox second;
    };
    const std::vector<Case> cases{
        {{0, 1, 175, 185}, {0, 1, 175, 180}, {0, 1, -180, -175}},
        {{0, 1, -185, -175}, {0, 1, 175, 180}, {0, 1, -180, -175}},
    };
    for (const Case& c : cases) {
        const GeoBoxParts parts = GeoBoxParts::split(c.box);
        ASSERT_EQ(parts.count, 2);
        EXPECT_EQ(parts.parts[0], c.first);
        EXPECT_EQ(parts.parts[1], c.second);
        Quadtree tree;
        tree.addOccupied(parts);
        EXPECT_TRUE(tree.hitsOccupied(geo(0.2, 0.8, 176, 177)));
        EXPECT_TRUE(tree.hitsOccupied(geo(0.2, 0.8, -177, -176)));
        // Fails if the box were stored as one span from -180 to 180.
        EXPECT_FALSE(tree.hitsOccupied(geo(0.2, 0.8, 0, 10)));
    }
    EXPECT_EQ(GeoBoxParts::split(GenericBox{0, 1, 10, 20}).count, 1);
}

}  // namespace
