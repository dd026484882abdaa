/*
 * Builds the real layer stack through MapManager with chosen collaborators and checks which rows
 * come out, in which order, and how they are wired to their texture sets. A row whose collaborator
 * is absent is left out, so one test passes no weather data and another passes everything and
 * expects the full table. The remaining tests look at the table itself and at the product switches
 * that show and hide the built layers. Order matters because the map draws its layers in list
 * order, later ones over earlier ones.
 */
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/Layers/LayerLightning.h"
#include "Zava/Map/Layers/LayerPatchesCoverage.h"
#include "Zava/Map/Layers/LayerPatchesInterpolation.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/LayerSatellite.h"
#include "Zava/Map/Layers/LayerTileCoverageBottom.h"
#include "Zava/Map/Layers/LayerTileCoverageRadar.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/MapManager.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The weather layers from bottom to top. The names must match the table exactly, since layers are
// looked up by them.
const std::vector<std::string> WEATHER_ROWS = {
    "Tile coverage fake Radar", "Tile coverage bottom", "RadarCoverage",      "ConRad_Radar_Coverage",
    "Satellite_Patches",        "Icing_Patches",        "Turbulence_Patches", "CbTops_Patches",
    "Radar_Patches",            "Lightning",            "ConRad_Turbulence_Patches", "ConRad_Radar_Patches",
    "ConRad_Icon_Patches",      "Tile coverage top/texts"};

class MapLayerStackTest : public kivtest::MapFixture {
protected:
    // Only the screen and the weather data are passed on. A null pointer is allowed and means a
    // map without weather.
    MapManager& makeStack(IWxDataManager* data) {
        screen.setMapWindow(0, 0, 256, 256);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.weather = data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        return *manager;
    }

    // Walks the map's list and not the wanted one, so the result has the map's order and repeats a
    // name that was built twice. Comparing it with the wanted list thus checks presence, order and
    // uniqueness at once.
    std::vector<std::string> namesOf(const std::vector<std::string>& wanted) const {
        std::vector<std::string> names;
        for (const auto& layer : manager->getMap().getLayers()) {
            if (std::find(wanted.begin(), wanted.end(), layer->getName()) != wanted.end()) {
                names.push_back(layer->getName());
            }
        }
        return names;
    }

    template <typename T>
    T* layer(const std::string& name) const {
        // Null when the layer is of another class as well as when there is none of that name, so
        // one check for null covers both.
        return dynamic_cast<T*>(manager->findLayer(name));
    }

    kivtest::FakeWxDataManager weather;
};

TEST_F(MapLayerStackTest, TheWeatherRowsAreBuiltInTheirOrderWithTheirClassesAndTextureSets) {
    makeStack(&weather);
    EXPECT_EQ(namesOf(WEATHER_ROWS), WEATHER_ROWS);
    EXPECT_NE(layer<LayerTileCoverageRadar>("Tile coverage fake Radar"), nullptr);
    EXPECT_NE(layer<LayerTileCoverageBottom>("Tile coverage bottom"), nullptr);
    EXPECT_NE(layer<LayerTileCoverageTop>("Tile coverage top/texts"), nullptr);

    auto* coverage = layer<LayerPatchesCoverage>("RadarCoverage");
    auto* conRadCoverage = layer<LayerPatchesCoverage>("ConRad_Radar_Coverage");
    ASSERT_NE(coverage, nullptr);
    ASSERT_NE(conRadCoverage, nullptr);
    // The two coverage layers share a class and differ in this flag: the ConRad one counts every
    // tile as covered.
    EXPECT_FALSE(coverage->getAllTilesCovered());
    EXPECT_TRUE(conRadCoverage->getAllTilesCovered());
    EXPECT_NE(dynamic_cast<LayerTextureManagerCoverage*>(coverage->getTextureManager()), nullptr);

    auto* radar = layer<LayerRadar>("Radar_Patches");
    auto* conRadRadar = layer<LayerRadar>("ConRad_Radar_Patches");
    ASSERT_NE(radar, nullptr);
    ASSERT_NE(conRadRadar, nullptr);
    // Each radar layer must hold the very texture set of its own coverage layer, hence the
    // comparison of pointers. Swapping the two would give one product the coverage of the other.
    EXPECT_EQ(radar->getCoverageTextureManager(), coverage->getTextureManager());
    EXPECT_EQ(conRadRadar->getCoverageTextureManager(), conRadCoverage->getTextureManager());
    // The effect of that wiring on one tile: it is not covered for the ordinary radar, but is for
    // ConRad, where all tiles count as covered.
    EXPECT_FALSE(radar->isCovered(7, 5));
    EXPECT_TRUE(conRadRadar->isCovered(7, 5));
    EXPECT_NE(dynamic_cast<LayerTextureManagerInterpolationCoverageChck*>(radar->getTextureManager()), nullptr);

    auto* satellite = layer<LayerSatellite>("Satellite_Patches");
    ASSERT_NE(satellite, nullptr);
    EXPECT_EQ(satellite->getKind(), 3u);
    EXPECT_NE(dynamic_cast<LayerTextureManagerInterpolationCoverageChck*>(satellite->getTextureManager()), nullptr);
    ASSERT_NE(layer<LayerLightning>("Lightning"), nullptr);
    // Unlike the interpolation layers checked below, lightning does not go through the render
    // target.
    EXPECT_FALSE(layer<LayerLightning>("Lightning")->rendersToTarget());

    // The kind is not unique to a row: both turbulence layers have kind 2.
    const std::vector<std::pair<std::string, unsigned>> interpolation = {{"Icing_Patches", 4},
                                                                         {"Turbulence_Patches", 2},
                                                                         {"CbTops_Patches", 1},
                                                                         {"ConRad_Turbulence_Patches", 2},
                                                                         {"ConRad_Icon_Patches", 6}};
    for (const auto& [name, kind] : interpolation) {
        auto* patches = layer<LayerPatchesInterpolation>(name);
        ASSERT_NE(patches, nullptr) << name;
        EXPECT_EQ(patches->getKind(), kind) << name;
        EXPECT_TRUE(patches->rendersToTarget()) << name;
        LayerTextureManager* textures = patches->getTextureManager();
        ASSERT_NE(textures, nullptr);
        // Only these two get their tiles by level. The rest use the plain provider, including
        // ConRad_Turbulence_Patches in spite of its shared kind. Exactly one of the two providers
        // must be set.
        const bool levels = name == "Icing_Patches" || name == "Turbulence_Patches";
        EXPECT_EQ(static_cast<bool>(textures->getLevelTileProvider()), levels) << name;
        EXPECT_EQ(static_cast<bool>(textures->getTileProvider()), !levels) << name;
    }
    // The layers start hidden; a product has to be switched on before they show.
    for (const std::string& name : WEATHER_ROWS) {
        EXPECT_FALSE(manager->findLayer(name)->isVisible()) << name;
    }
}

TEST_F(MapLayerStackTest, WithoutWeatherDataTheWeatherRowsAreLeftOut) {
    makeStack(nullptr);
    EXPECT_TRUE(namesOf(WEATHER_ROWS).empty());
}

TEST_F(MapLayerStackTest, TheRowsAreSortedAndNamedOnce) {
    // Row numbers must be positive and strictly rising, which also rules out duplicates. Gaps are
    // allowed, so a row can be put between two others without renumbering.
    int previous = 0;
    std::vector<std::string_view> names;
    for (const MapLayerRow& row : MapLayerStack::rows()) {
        EXPECT_GT(row.number, previous) << row.name;
        previous = row.number;
        // A repeated name would make a lookup by name ambiguous.
        EXPECT_EQ(std::find(names.begin(), names.end(), row.name), names.end()) << row.name;
        names.push_back(row.name);
    }
}

TEST_F(MapLayerStackTest, ProductSwitchesReachTheBuiltLayers) {
    makeStack(&weather);
    // ConRad alone shows its radar patches and the radar tile coverage, but not its icon and
    // turbulence layers.
    manager->setProductState(PRODUCT_CONRAD, true);
    EXPECT_TRUE(manager->findLayer("Tile coverage fake Radar")->isVisible());
    EXPECT_TRUE(manager->findLayer("ConRad_Radar_Patches")->isVisible());
    EXPECT_FALSE(manager->findLayer("ConRad_Icon_Patches")->isVisible());
    EXPECT_FALSE(manager->findLayer("ConRad_Turbulence_Patches")->isVisible());
    manager->setProductState(PRODUCT_CONRAD, false);
    EXPECT_FALSE(manager->findLayer("Tile coverage fake Radar")->isVisible());
    // Icing uses the bottom tile coverage, and the radar one stays off after ConRad is gone.
    manager->setProductState(PRODUCT_ICING, true);
    EXPECT_TRUE(manager->findLayer("Icing_Patches")->isVisible());
    EXPECT_TRUE(manager->findLayer("Tile coverage bottom")->isVisible());
    EXPECT_FALSE(manager->findLayer("Tile coverage fake Radar")->isVisible());
}

TEST_F(MapLayerStackTest, WithEveryCollaboratorEveryRowIsBuiltInOrderOverTheManagersIndexes) {
    screen.setMapWindow(0, 0, 256, 256);
    kivtest::FakeNavData airac;
    MapCollaborators collaborators;
    collaborators.screen = &screen;
    collaborators.weather = &weather;
    collaborators.airac = &airac;
    collaborators.mainView = &mainView;
    collaborators.airportLists = &airportLists;
    manager = std::make_unique<MapManager>(collaborators);
    manager->resize();

    // Taken from the table itself, so a new row is expected here without a change to this test. If
    // it needs a collaborator that is not set above, the comparison below fails.
    std::vector<std::string> expected;
    for (const MapLayerRow& row : MapLayerStack::rows()) {
        expected.emplace_back(row.name);
    }
    std::vector<std::string> built;
    for (const auto& layer : manager->getMap().getLayers()) {
        built.push_back(layer->getName());
    }
    EXPECT_EQ(built, expected);
    // The rows over declutter indexes: the symbol and shapefile layers, the text products, the aircraft.
    for (const char* name : {"Shapefiles", "Conrad_HailLightning", "WaypointsLevel2", "NavaidsLevel1",
                             "AirportsLevel5", "Pireps", "Text products multiple", "Favorite airports",
                             "FlightPlan", "LayerAirplanes", "Selected NavPoint", "Quad tree nodes",
                             "Symbols bboxes grid"}) {
        EXPECT_NE(manager->findLayer(name), nullptr) << name;
    }
    EXPECT_NE(manager->getLabelFont(), nullptr);
    // Symbols, text products and aircraft must each have an index of their own; these checks
    // compare the first with the second and the second with the third.
    EXPECT_NE(&manager->getSymbolIndex(), &manager->getTextProductIndex());
    EXPECT_NE(&manager->getTextProductIndex(), &manager->getAircraftIndex());

    // The indexes run in the draw pass after a move; one frame over the whole stack must hold.
    manager->update(0.05);
    // Drawn once before and once after the pan, so that the indexes are run for a first view and
    // again for a moved one.
    drawMapFrame();
    manager->panBy(20.0, 10.0);
    drawMapFrame();
    EXPECT_TRUE(manager->findLayer("Shapefiles")->isVisible());
}

}  // namespace
