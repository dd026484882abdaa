/*
 * Checks how symbols and labels compete for room on the map. A client describes one layer through
 * callbacks and pointers to its vectors; update() asks for the boxes, gives each place to the
 * first taker and writes the visible items, labelled items and label offsets back into the layer.
 * Clients added later go first, and within a client the lower item goes first. The index also
 * keeps boxes of shapes by level, which are queried separately and never block symbols, and can
 * fill vertex lists with outlines for debugging.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Declutter/DeclutterGeometry.h"
#include "Zava/Map/MapManager.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Offsets = std::vector<std::pair<double, double>>;

/// One symbol layer: 20-pixel symbols with 40 x 10 pixel labels, gaps left at 0.
struct TestLayer {
    std::vector<std::pair<double, double>> positions;
    std::vector<int> visible;
    std::vector<int> labelled;
    Offsets offsets;
    bool labels = true;
    // While true, every attempt uses the remembered label position instead of going through the
    // places in turn.
    bool keep = false;
    int detailCalls = 0;

    // The callbacks capture this layer and the pointers lead to its vectors. The layer must
    // therefore stay at its address while the client is registered, and changes to its fields show
    // at the next update.
    DeclutterClient client(bool clip = true, bool remember = true) {
        DeclutterClient c;
        c.getSymbolBox = [this](int item, GenericBox& box) {
            double x = 0.0;
            double y = 0.0;
            const auto& [lat, lon] = positions[static_cast<std::size_t>(item)];
            MapManager::latLonToScreen(lat, lon, x, y);
            // In screen boxes the first pair is x and the second is y. The boxes are computed anew
            // from the positions at each call, so they follow the view.
            box = GenericBox{x - 10, x + 10, y - 10, y + 10};
        };
        c.labelsEnabled = [this] { return labels; };
        c.getLabelMetrics = [](int, double& w, double& h, double& s, double& gA, double& gB) {
            w = 40;
            h = 10;
            s = 20;
            gA = 0;
            gB = 0;
        };
        c.getItemName = [](int item) { return "P" + std::to_string(item); };
        c.keepLabelPositions = [this] { return keep; };
        c.clipToView = clip;
        c.rememberLabelPositions = remember;
        c.itemPositions = &positions;
        c.visibleItems = &visible;
        c.labelledItems = &labelled;
        c.labelOffsets = &offsets;
        return c;
    }

    void add(const LatLon& where) { positions.emplace_back(where.latitude, where.longitude); }
};

class DeclutterIndexTest : public kivtest::DeclutterView {
protected:
    // Returns the id, which a test needs later to disable or release the client.
    int enable(TestLayer& layer, bool clip = true) {
        const int id = index.addClient(layer.client(clip));
        index.setClientEnabled(id, true);
        return id;
    }

    DeclutterIndex index;
};

TEST_F(DeclutterIndexTest, TheLowerItemWinsWithinOneClient) {
    TestLayer layer;
    layer.labels = false;
    layer.add(at(0, 0));
    layer.add(at(5, 5));
    layer.add(at(100, 0));
    enable(layer);
    index.update(view());
    // Item 1 is only 5 pixels away from item 0, so their 20-pixel boxes overlap and it gives way.
    // Item 2, at 100 pixels, is free.
    EXPECT_EQ(layer.visible, (std::vector<int>{0, 2}));
    EXPECT_TRUE(layer.labelled.empty());
    EXPECT_DOUBLE_EQ(index.getDegreesPerPixel(), k);
}

TEST_F(DeclutterIndexTest, TheLaterClientTakesItsPlaceFirst) {
    TestLayer early;
    TestLayer late;
    early.add(at(0, 0));
    late.add(at(3, 3));
    enable(early);
    enable(late);
    index.update(view());
    // The early layer has the same kind of item, but the late one already holds the place when its
    // turn comes.
    EXPECT_TRUE(early.visible.empty());
    EXPECT_EQ(late.visible, std::vector<int>{0});
}

TEST_F(DeclutterIndexTest, DisabledClientsTakeNoPlaceAndTheirOutputsAreEmptied) {
    TestLayer early;
    TestLayer late;
    early.add(at(0, 0));
    late.add(at(3, 3));
    enable(early);
    const int lateId = enable(late);
    index.update(view());
    index.setClientEnabled(lateId, false);
    index.update(view());
    // With the late client disabled, its old place is free again and the early symbol comes back.
    EXPECT_EQ(early.visible, std::vector<int>{0});
    EXPECT_TRUE(late.visible.empty());
}

TEST_F(DeclutterIndexTest, LabelPositionsFollowTheFiveAttempts) {
    // Blockers (a later client, without labels) at the label places already taken.
    struct Case {
        std::vector<std::pair<double, double>> blockers;
        bool placed;
        std::pair<double, double> offset;
        int remembered;
    };
    // An offset leads from the symbol's centre to the lower left corner of the 40 x 10 label. The
    // places are thus right above (x 10..50, y 10..20), left above (x -50..-10), right below (y
    // -20..-10) and left below. A blocker at (30, 15) covers x 20..40 and y 5..25, so it takes the
    // first place without touching the symbol.
    const std::vector<Case> cases{
        {{}, true, {10, 10}, 0},
        {{{30, 15}}, true, {-50, 10}, 1},
        {{{30, 15}, {-30, 15}}, true, {10, -20}, 2},
        {{{30, 15}, {-30, 15}, {30, -15}}, true, {-50, -20}, 3},
        // The fifth place is the first one again when the gap above is half the symbol.
        {{{30, 15}, {-30, 15}, {30, -15}, {-30, -15}}, false, {}, -1},
    };
    for (const Case& c : cases) {
        // A fresh index has no remembered positions, so a case cannot be influenced by the one
        // before it.
        DeclutterIndex fresh;
        TestLayer layer;
        TestLayer blockers;
        blockers.labels = false;
        layer.add(at(0, 0));
        for (const auto& [dx, dy] : c.blockers) {
            blockers.add(at(dx, dy));
        }
        fresh.setClientEnabled(fresh.addClient(layer.client()), true);
        // The blockers are added second so that they are placed first.
        fresh.setClientEnabled(fresh.addClient(blockers.client()), true);
        fresh.update(view());
        SCOPED_TRACE(::testing::PrintToString(c.blockers));
        // Makes sure that no blocker was itself dropped; otherwise a place meant to be taken would
        // be free.
        ASSERT_EQ(blockers.visible.size(), c.blockers.size());
        EXPECT_EQ(layer.visible, std::vector<int>{0});
        if (!c.placed) {
            EXPECT_TRUE(layer.labelled.empty());
            // A label without a place leaves no entry in the memory, while the symbol itself stays
            // visible.
            EXPECT_EQ(fresh.getLabelMemory().count("P0"), 0u);
            continue;
        }
        ASSERT_EQ(layer.labelled, std::vector<int>{0});
        EXPECT_NEAR(layer.offsets[0].first, c.offset.first, 1e-9);
        EXPECT_NEAR(layer.offsets[0].second, c.offset.second, 1e-9);
        EXPECT_EQ(fresh.getLabelMemory().at("P0"), c.remembered);
    }
}

TEST_F(DeclutterIndexTest, AGapOfZeroStandsForHalfTheSymbol) {
    TestLayer layer;
    layer.add(at(0, 0));
    enable(layer);
    index.update(view());
    ASSERT_EQ(layer.offsets.size(), 1u);
    // The gaps are given as 0 and the symbol is 20 pixels high, so the label starts 20 / 2 = 10
    // pixels above the centre.
    EXPECT_DOUBLE_EQ(layer.offsets[0].second, 10.0);
}

TEST_F(DeclutterIndexTest, KeptLabelPositionsAreTriedForEveryAttempt) {
    TestLayer layer;
    TestLayer blockers;
    blockers.labels = false;
    layer.add(at(0, 0));
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{30, 15}, {-30, 15}, {30, -15}}) {
        blockers.add(at(dx, dy));
    }
    enable(layer);
    const int blockerId = enable(blockers);
    index.update(view());
    // With three places taken, the label went to the last one, left below, and number 3 is
    // remembered.
    ASSERT_EQ(index.getLabelMemory().at("P0"), 3);

    // Right-above is free now, yet the remembered left-below is the place.
    layer.keep = true;
    index.setClientEnabled(blockerId, false);
    index.update(view());
    ASSERT_EQ(layer.offsets.size(), 1u);
    EXPECT_EQ(layer.offsets[0], (std::pair<double, double>{-50, -20}));

    // With only left-below taken, no attempt tries anywhere else.
    blockers.positions = {{at(-30, -15).latitude, at(-30, -15).longitude}};
    // The client holds a pointer to the vector of positions, so the blocker has moved without
    // being registered again. Its box now covers x -40..-20 and y -25..-5, right across the
    // remembered place.
    index.setClientEnabled(blockerId, true);
    index.update(view());
    EXPECT_EQ(layer.visible, std::vector<int>{0});
    EXPECT_TRUE(layer.labelled.empty());
}

TEST_F(DeclutterIndexTest, AReleasedClientIsNeverTouchedAgain) {
    TestLayer staying;
    staying.add(at(0, 0));
    enable(staying);
    {
        // Held by a pointer so that the layer is really gone before the second update.
        auto leaving = std::make_unique<TestLayer>();
        leaving->add(at(3, 3));
        const int id = enable(*leaving);
        index.update(view());
        ASSERT_EQ(leaving->visible, std::vector<int>{0});
        // The release must come before the layer dies: the index would otherwise call into it and
        // write to its vectors.
        index.releaseClient(id);
    }
    index.update(view());
    // The released layer's symbol had covered this one, 3 pixels away. Its place is free again.
    EXPECT_EQ(staying.visible, std::vector<int>{0});
}

// Client order decides outside the view as well: the late unclipped item is placed first and
// drives out the early one 2 pixels beside it. The clipped item is not considered at all.
TEST_F(DeclutterIndexTest, OnlyUnclippedItemsOutsideTheViewTakeTheirPlace) {
    TestLayer clipped;
    TestLayer early;
    TestLayer late;
    const LatLon outside = at(700, 0);
    clipped.add(outside);
    early.add(outside);
    late.add(at(702, 2));
    enable(clipped);
    enable(early, false);
    enable(late, false);
    index.update(view());
    EXPECT_TRUE(clipped.visible.empty());
    EXPECT_TRUE(early.visible.empty());
    EXPECT_EQ(late.visible, std::vector<int>{0});
}

TEST_F(DeclutterIndexTest, AnItemWithinTheMarginStillCounts) {
    TestLayer layer;
    layer.labels = false;
    // The margin is divided by the display's scale ratio, so its size in view pixels depends on
    // the display.
    const double margin = DeclutterIndex::VIEW_MARGIN_PX / DisplayScale::getInstance().getScaleRatio();
    layer.add(at(500 + margin / 2, 0));
    // The symbol reaches 10 pixels to each side, so its near edge is still 10 pixels beyond the
    // margin.
    layer.add(at(500 + margin + 20, 0));
    enable(layer);
    index.update(view());
    EXPECT_EQ(layer.visible, std::vector<int>{0});
}

TEST_F(DeclutterIndexTest, ShapeBoxesNeverBlockSymbols) {
    // South, west, north, east in degrees: a square of 100 pixels around the symbol that also
    // covers the first label place.
    const std::array<double, 4> shape{at(-50, -50).latitude, at(-50, -50).longitude, at(50, 50).latitude,
                                      at(50, 50).longitude};
    index.addShapeBoxes(7, {&shape});
    TestLayer layer;
    layer.add(at(0, 0));
    enable(layer);
    index.update(view());
    EXPECT_EQ(layer.visible, std::vector<int>{0});
    EXPECT_EQ(layer.labelled, std::vector<int>{0});
}

TEST_F(DeclutterIndexTest, TheSymbolDetailIsDroppedForTheThirdAttemptAndRestoredWithoutALabel) {
    TestLayer layer;
    TestLayer blockers;
    blockers.labels = false;
    layer.add(at(0, 0));
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{30, 15}, {-30, 15}, {30, -15}, {-30, -15}}) {
        blockers.add(at(dx, dy));
    }
    std::vector<std::pair<int, bool>> calls;
    DeclutterClient client = layer.client();
    // The callback has to be set before addClient(), which receives the finished client.
    client.setSymbolDetail = [&calls](int item, bool full) {
        calls.emplace_back(item, full);
        return !full;
    };
    index.setClientEnabled(index.addClient(client), true);
    enable(blockers);
    index.update(view());
    EXPECT_EQ(layer.visible, std::vector<int>{0});
    // Full detail is set for the first attempts and dropped for the third. As all places are
    // taken, no label is placed, and the last call gives the symbol its detail back.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {0, true}}));
}

TEST_F(DeclutterIndexTest, LabelsAreNotPlacedWhenTheLayerHasThemOff) {
    TestLayer layer;
    layer.labels = false;
    layer.add(at(0, 0));
    enable(layer);
    index.update(view());
    EXPECT_TRUE(layer.labelled.empty());
    EXPECT_TRUE(layer.offsets.empty());
}

TEST_F(DeclutterIndexTest, ShapeBoxesAcrossTheDateLineAreSplitAndFoundFromBothSides) {
    const std::array<double, 4> acrossDateLine{10, 175, 20, 185};
    const std::array<double, 4> inEurope{40, 0, 50, 10};
    // The outlines are kept outside the index object, so other tests may have left some at this
    // level. Only the growth can be checked.
    const std::size_t outlinesBefore = DeclutterIndex::shapeOutlines(2).size();
    index.addShapeBoxes(2, {&acrossDateLine, &inEurope});
    // The box across the date line is split in two, so two shapes make three boxes of 16 floats
    // each.
    EXPECT_EQ(DeclutterIndex::shapeOutlines(2).size(), outlinesBefore + 3 * 16);

    struct Case {
        int level;
        std::array<double, 4> box;
        bool findsZero;
        bool findsOne;
    };
    const std::vector<Case> cases{
        {2, {12, 176, 14, 178}, true, false},  {2, {12, -179, 14, -177}, true, false},
        {2, {12, 170, 14, 190}, true, false},  {2, {12, -190, 14, -170}, true, false},
        {2, {42, 2, 44, 4}, false, true},      {2, {-50, -100, -40, -90}, false, false},
        {3, {12, 176, 14, 178}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<int> found;
        index.queryShapes(c.level, c.box, found);
        SCOPED_TRACE(::testing::PrintToString(c.box));
        // Only presence is checked. How often a shape is listed does not matter here, as one that
        // was split has two boxes that can match.
        EXPECT_EQ(std::count(found.begin(), found.end(), 0) > 0, c.findsZero);
        EXPECT_EQ(std::count(found.begin(), found.end(), 1) > 0, c.findsOne);
    }
}

TEST_F(DeclutterIndexTest, SymbolGridHoldsTheOutlinesOfThePlacedBoxes) {
    std::vector<float> vertices{1, 2, 3};
    index.registerDebugGrid(DeclutterDebugGrid{false, &vertices}, "Symbols bboxes grid");
    TestLayer layer;
    layer.add(at(0, 0));
    layer.add(at(200, 100));
    enable(layer);
    index.update(view());
    // The grid was registered as disabled, so the update leaves the list as it was.
    EXPECT_EQ(vertices, (std::vector<float>{1, 2, 3}));

    index.setDebugGridEnabled("Symbols bboxes grid", true);
    index.update(view());
    std::vector<float> expected;
    for (std::size_t i = 0; i < layer.labelled.size(); ++i) {
        const auto& [lat, lon] = layer.positions[i];
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(lat, lon, x, y);
        DeclutterIndex::appendOutline(expected,
                                      DeclutterGeometry::toGeo(GenericBox{x - 10, x + 10, y - 10, y + 10}).parts[0]);
        // The index i stands for the item, its position and its offset at once. That holds only
        // while both items get a label, which the assertion on the size below makes sure of.
        const auto& [ox, oy] = layer.offsets[i];
        // In geographic boxes the first pair is latitude and the second longitude. The label is
        // drawn smaller than the room it takes, by 2 pixels at top and bottom and 1 at each side,
        // so 40 x 10 becomes 38 x 6.
        DeclutterIndex::appendOutline(
            expected, GenericBox{lat + oy * k + 2 * k, lat + (oy + 10) * k - 2 * k, lon + ox * k + k,
                                 lon + (ox + 40) * k - k});
    }
    ASSERT_EQ(layer.labelled.size(), 2u);
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The list holds floats, while the index and the test may round differently on the way, so
        // an exact comparison would be too strict.
        EXPECT_FLOAT_EQ(vertices[i], expected[i]) << i;
    }
}

TEST_F(DeclutterIndexTest, DebugGridsByName) {
    kivtest::CapturingLogWriter log;
    std::vector<float> nodes;
    std::vector<float> airports{7};
    index.registerDebugGrid(DeclutterDebugGrid{true, &nodes}, "Quad tree nodes");
    index.registerDebugGrid(DeclutterDebugGrid{true, &airports}, "Airports");
    index.setDebugGridEnabled("Airports", true);
    // The node outlines are there without any update() having run.
    EXPECT_EQ(nodes, DeclutterIndex::nodeOutlines());
    // At least one outline of 16 floats for each node of the pool.
    EXPECT_GE(nodes.size(), Quadtree::POOL_SIZE * 16);
    // A name the index does not know is only logged; its list keeps the old content even though it
    // was registered as enabled.
    EXPECT_EQ(airports, std::vector<float>{7});
    EXPECT_TRUE(log.contains("Unknown decluttering layer Airports"));

    std::vector<float> shapes;
    const std::array<double, 4> shape{10, 20, 30, 40};
    index.addShapeBoxes(5, {&shape});
    index.registerDebugGrid(DeclutterDebugGrid{false, &shapes}, "Shapefiles bboxes grid");
    std::vector<int> found;
    index.queryShapes(5, shape, found);
    // This call names no level. The grid shows level 5, to which the shape was added and which was
    // queried just before.
    index.setDebugGridEnabled("Shapefiles bboxes grid", true);
    EXPECT_EQ(shapes, DeclutterIndex::shapeOutlines(5));
    EXPECT_FALSE(shapes.empty());
}

TEST_F(DeclutterIndexTest, PassesReuseTheOnePoolOfNodes) {
    TestLayer layer;
    for (int i = 0; i < 50; ++i) {
        // Neighbouring items are 13 and 7 pixels apart, less than the symbol size of 20, so their
        // boxes overlap and many placements are contested.
        layer.add(at(i * 13 - 300, i * 7 - 200));
    }
    enable(layer);
    for (int pass = 0; pass < 3; ++pass) {
        index.update(view());
    }
    // Nodes left over from one pass must be reused by the next. If they were not, the pool would
    // have grown after three passes.
    EXPECT_EQ(index.getQuadtree().getPoolSize(), Quadtree::POOL_SIZE);
    EXPECT_EQ(index.getQuadtree().getNodesUsed(), Quadtree::POOL_SIZE);
    EXPECT_FALSE(layer.visible.empty());
}

}  // namespace
