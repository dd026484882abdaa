/*
 * Runs the declutter index over fake text symbols and checks which stay single and which merge
 * into groups. makeLayer registers the symbols as one enabled client holding pointers to the
 * fixture's vectors; index.update then fills singles and groups, while the fakes log placements
 * and deletions. Offsets are in pixels, so the expected overlaps follow from the sizes of the hit
 * boxes.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Declutter/TextProductGrouping.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/Zava/Map/Declutter/FakeTextSymbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivtest::FakeTextSymbol;

class TextProductGroupingTest : public kivtest::DeclutterView {
protected:
    /// Items at these pixel offsets from the centre, as one enabled text client.
    void makeLayer(const std::vector<std::pair<double, double>>& pixels) {
        for (const auto& [dx, dy] : pixels) {
            owned.push_back(std::make_unique<FakeTextSymbol>(&log, "S" + std::to_string(owned.size())));
            owned.back()->setGeoPosition(at(dx, dy));
            symbols.push_back(owned.back().get());
        }
        DeclutterTextClient client;
        client.symbols = &symbols;
        client.visibleSingles = &singles;
        client.groups = &groups;
        // The counter never restarts, so a name in the log identifies one group symbol even across
        // passes.
        client.makeGroupSymbol = [this](const std::vector<std::int32_t>&) {
            return std::make_unique<FakeTextSymbol>(&log, "G" + std::to_string(made++));
        };
        index.setTextClientEnabled(index.addTextClient(client), true);
    }

    // Sorts copies of the member lists, so comparisons do not depend on the order in which members
    // joined.
    std::vector<std::vector<std::int32_t>> memberSets() const {
        std::vector<std::vector<std::int32_t>> sets;
        for (const TextProductGroup& group : groups) {
            std::vector<std::int32_t> members = group.members;
            std::sort(members.begin(), members.end());
            sets.push_back(members);
        }
        return sets;
    }

    // The destructors of the fakes write here, so the log is declared before the symbols and
    // groups and outlives them. The index comes last and is destroyed first, while the vectors its
    // client points to still exist.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<FakeTextSymbol>> owned;
    std::vector<Zava::TextProductSymbol*> symbols;
    std::vector<std::int32_t> singles;
    std::vector<TextProductGroup> groups;
    int made = 0;
    DeclutterIndex index;
};

TEST_F(TextProductGroupingTest, ThreeOverlappingSymbolsGroupInTwoSweeps) {
    // Symbols 0 and 1 overlap and group at 6, with a box 50 wide from -19 to 31. That box reaches
    // symbol 2, which spans 14 to 34, so the second sweep takes it in.
    makeLayer({{0, 0}, {12, 0}, {24, 0}});
    index.update(view());
    EXPECT_EQ(log, (std::vector<std::string>{"place G0 {0,1}", "place G0 {0,1,2}"}));
    EXPECT_EQ(memberSets(), (std::vector<std::vector<std::int32_t>>{{0, 1, 2}}));
    EXPECT_TRUE(singles.empty());
    // The newcomer is averaged with the group's position, giving 15, not the mean of the three
    // members, 12.
    EXPECT_NEAR(groups[0].symbol->getPosition().longitude, (6 + 24) / 2.0 * k, 1e-9);
}

TEST_F(TextProductGroupingTest, SymbolsApartStaySingles) {
    makeLayer({{0, 0}, {40, 0}, {0, 40}});
    index.update(view());
    EXPECT_EQ(singles, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(groups.empty());
}

TEST_F(TextProductGroupingTest, GroupsThatGrowIntoEachOtherMergeAndTheOldSymbolsAreDeleted) {
    // The pairs form groups at 6 (-19 to 31) and 76 (51 to 101). The symbol at 35 spans 25 to 45
    // and joins only the first, which moves to 20.5 and grows to -14.5 to 55.5. Now the groups
    // overlap and are replaced by a new one.
    makeLayer({{0, 0}, {12, 0}, {70, 0}, {82, 0}, {35, 0}});
    index.update(view());
    EXPECT_EQ(log, (std::vector<std::string>{"place G0 {0,1}", "place G1 {2,3}", "place G0 {0,1,4}", "delete G1",
                                             "delete G0", "place G2 {0,1,2,3,4}"}));
    EXPECT_EQ(memberSets(), (std::vector<std::vector<std::int32_t>>{{0, 1, 2, 3, 4}}));
    EXPECT_TRUE(singles.empty());

    log.clear();
    index.update(view());
    EXPECT_EQ(log.front(), "delete G2") << "a pass starts from no groups";
}

TEST_F(TextProductGroupingTest, MixedGroupTypesMakeAMixedGroupAtTheWeightedMean) {
    makeLayer({{0, 0}, {12, 0}});
    owned[0]->setSymbolType(TextProductGrouping::GROUP_TYPE);
    owned[1]->setSymbolType(TextProductGrouping::MIXED_GROUP_TYPE);
    // With weight 1 for the other symbol, the mean is (0 * 1 + 12 * 3) / 4 = 9 pixels.
    owned[1]->setDeclutterWeight(3.0);
    for (const auto& symbol : owned) {
        symbol->updateLayout();
    }
    index.update(view());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].symbol->getSymbolType(), TextProductGrouping::MIXED_GROUP_TYPE);
    EXPECT_NEAR(groups[0].symbol->getPosition().longitude, 9 * k, 1e-9);
}

TEST_F(TextProductGroupingTest, ItemsOutsideTheEnlargedViewTakeNoPart) {
    // The first two would group if they took part; the third keeps its index 2 in the results.
    makeLayer({{900, 0}, {905, 0}, {0, 0}});
    index.update(view());
    EXPECT_EQ(singles, std::vector<std::int32_t>{2});
    EXPECT_TRUE(groups.empty());
}

TEST_F(TextProductGroupingTest, AGroupFallsBackToSinglesWhenItsMembersMoveApart) {
    makeLayer({{0, 0}, {12, 0}});
    index.update(view());
    ASSERT_EQ(groups.size(), 1u);

    MapViewState& state = MapViewState::instance();
    state.setZoom(state.getZoom() + 2);
    state.setScale(state.scaleAt(state.getZoom()));
    // The fakes store their hit boxes in screen pixels, so they must be laid out again after the
    // scale changes. The boxes stay 20 wide while the distance of 12 grows with the zoom.
    for (const auto& symbol : owned) {
        symbol->updateLayout();
    }
    index.update(view());
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(singles, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(TextProductGroupingTest, TextProductsAcrossTheDateLineBlockSymbolsOnBothSides) {
    MapViewState::instance().setCenter(LatLon(0, 180));
    makeLayer({{0, 0}});
    // makeLayer places relative to longitude 0, so the symbol is moved to the date line
    // afterwards.
    owned[0]->setGeoPosition(LatLon(0, 180));
    // Around the text box from -10 to 10, the symbols span -22 to -2, 2 to 22 and 30 to 50 pixels;
    // only the last is clear of it.
    std::vector<std::pair<double, double>> positions{{0, 180 - 12 * k}, {0, -180 + 12 * k}, {0, -180 + 40 * k}};
    std::vector<int> visible;
    std::vector<int> labelled;
    std::vector<std::pair<double, double>> offsets;
    DeclutterClient client;
    client.getSymbolBox = [&positions](int item, GenericBox& box) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(positions[static_cast<std::size_t>(item)].first,
                                   positions[static_cast<std::size_t>(item)].second, x, y);
        box = GenericBox{x - 10, x + 10, y - 10, y + 10};
    };
    client.labelsEnabled = [] { return false; };
    client.getLabelMetrics = [](int, double&, double&, double&, double&, double&) {};
    client.getItemName = [](int) { return std::string(); };
    client.itemPositions = &positions;
    client.visibleItems = &visible;
    client.labelledItems = &labelled;
    client.labelOffsets = &offsets;
    index.setClientEnabled(index.addClient(client), true);
    index.update(LatLonBox(-500 * k, 180 - 500 * k, 500 * k, 180 + 500 * k));
    EXPECT_EQ(singles, std::vector<std::int32_t>{0});
    EXPECT_EQ(visible, std::vector<int>{2});
}

TEST_F(TextProductGroupingTest, TheTextGridHoldsTheLastSweepsBoxes) {
    std::vector<float> vertices;
    index.registerDebugGrid(DeclutterDebugGrid{true, &vertices}, "Text products bboxes grid");
    makeLayer({{0, 0}, {12, 0}, {100, 0}});
    index.update(view());
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(singles, std::vector<std::int32_t>{2});
    // One box for the group and one for the single, 16 floats each; the boxes symbols 0 and 1 had
    // before grouping are gone.
    EXPECT_EQ(vertices.size(), 2u * 16u);
}

}  // namespace
