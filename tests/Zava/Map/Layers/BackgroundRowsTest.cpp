/*
 * Builds single rows of the layer stack through the rows' own factories and checks their numbers,
 * names, first visibility and the kind of layer that comes out. row finds the entry by number, and
 * make calls its factory with a context drawn from the fixture's manager, so a test calls makeMap
 * before make. The symbol index travels in that context and may be null, which decides whether
 * some rows yield a layer.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerAnimationMark.h"
#include "Zava/Map/Layers/LayerBoxesGrid.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/Terrain/TerrainTextureSet.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// The background and debug rows of the layer stack, each made on its own.
class BackgroundRowsTest : public kivtest::MapFixture {
protected:
    // Searches by the row's number, not by its position in the stack, since the numbers have gaps.
    // An unknown number gives null.
    const MapLayerRow* row(int number) const {
        for (const MapLayerRow& candidate : MapLayerStack::rows()) {
            if (candidate.number == number) {
                return &candidate;
            }
        }
        return nullptr;
    }

    std::unique_ptr<Layer> make(int number, DeclutterIndex* index) {
        const MapLayerRow* found = row(number);
        // This function returns a value, so a fatal ASSERT cannot be used here. The failure is
        // recorded and the null check below then prevents a null dereference. A null result can
        // also come from the factory itself, as for row 17 without an index.
        EXPECT_NE(found, nullptr) << number;
        if (found == nullptr) {
            return nullptr;
        }
        MapLayerContext context{*manager, manager->getMap(), manager->getCollaborators()};
        context.symbolIndex = index;
        return found->make(context, found->name);
    }
};

TEST_F(BackgroundRowsTest, TheRowsKeepTheirPlaceAndNames) {
    const struct {
        int number;
        const char* name;
        bool shown;
    } rows[] = {{1, "Terrain", false},
                {17, "Shapefiles", true},
                {40, "Quad tree nodes", false},
                {41, "Shapefiles bboxes grid", false},
                {42, "Text products bboxes grid", false},
                {43, "Symbols bboxes grid", false},
                {45, "Animation mark", false}};
    for (const auto& expected : rows) {
        const MapLayerRow* found = row(expected.number);
        ASSERT_NE(found, nullptr) << expected.number;
        EXPECT_EQ(found->name, expected.name);
        EXPECT_EQ(found->shownAtCreation, expected.shown) << expected.name;
    }
    // Starting from 0, the strict comparison demands positive numbers in rising order with no
    // duplicates: 40 followed by 40 would fail.
    int previous = 0;
    for (const MapLayerRow& each : MapLayerStack::rows()) {
        EXPECT_GT(each.number, previous);
        previous = each.number;
    }
}

TEST_F(BackgroundRowsTest, TheTerrainRowFollowsThePlainMapSwitch) {
    makeMap();
    manager->setPlainMap(true);
    auto layer = make(1, nullptr);
    auto* terrain = dynamic_cast<LayerTerrain*>(layer.get());
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getName(), "Terrain");
    EXPECT_TRUE(terrain->getTextures().isPlain());  // the switch made before the layer
    // The layer already exists here, so the change must reach it through the manager without the
    // layer being made again.
    manager->setPlainMap(false);
    EXPECT_FALSE(terrain->getTextures().isPlain());
    manager->setPlainMap(true);
    EXPECT_TRUE(terrain->getTextures().isPlain());
    // The fixture's manager outlives the local layer, so its plain map handler is emptied before
    // the layer is destroyed.
    manager->setPlainMapHandler({});
}

TEST_F(BackgroundRowsTest, TheIndexRowsNeedTheSymbolIndexAndShowItsGrids) {
    makeMap();
    // Without an index these factories answer with null instead of throwing or making an empty
    // layer.
    for (const int number : {17, 40, 41, 42, 43}) {
        EXPECT_EQ(make(number, nullptr), nullptr) << number;
    }
    // Declared before the layers that are given its address, so it is destroyed after them.
    DeclutterIndex index;
    const auto shapes = make(17, &index);
    ASSERT_NE(dynamic_cast<LayerShapeFiles*>(shapes.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<LayerShapeFiles&>(*shapes).isLevelLoaded(0));
    const struct {
        int number;
        Color colour;
    } grids[] = {{40, NamedColors::cyan}, {41, NamedColors::green}, {42, NamedColors::red}, {43, NamedColors::yellow}};
    // Rows 40 to 43 yield the same class, so the colour is what tells them apart: green, for
    // example, belongs to row 41.
    for (const auto& expected : grids) {
        const auto layer = make(expected.number, &index);
        auto* grid = dynamic_cast<LayerBoxesGrid*>(layer.get());
        ASSERT_NE(grid, nullptr) << expected.number;
        EXPECT_EQ(grid->getColor(), expected.colour) << expected.number;
        EXPECT_FALSE(grid->isVisible());
    }
    // This row gets along without an index. The layer is a temporary that lives until the
    // comparison is done, so its pointer must not be kept.
    EXPECT_NE(dynamic_cast<LayerAnimationMark*>(make(45, nullptr).get()), nullptr);
}

}  // namespace
