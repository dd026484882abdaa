/*
 * Builds the complete moving map on fake screen, weather and navigation data and checks its layer
 * stack: the order of the rows, what is visible at the start, and how product switches, layer
 * commands and debug toggles change that. makeFullMap wires the fakes into a MapManager and keeps
 * it in the fixture, where the helpers look layers up by name, so it has to run before them. The
 * last test instead uses a manager without any collaborators.
 */
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerLegend.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/exceptions/LoggedException.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The draw order of the moving map, as designed.
const std::vector<std::string> STACK = {
    "Terrain",
    "Tile coverage fake Radar",
    "Tile coverage bottom",
    "RadarCoverage",
    "ConRad_Radar_Coverage",
    "Satellite_Patches",
    "Icing_Patches",
    "Turbulence_Patches",
    "CbTops_Patches",
    "Radar_Patches",
    "Lightning",
    "ConRad_Turbulence_Patches",
    "ConRad_Radar_Patches",
    "ConRad_Icon_Patches",
    "Wind_Symbols",
    "Nowcast",
    "Shapefiles",
    "Conrad_HailLightning",
    "Tile coverage top/texts",
    "LatLonGrid",
    "Legend",
    "WaypointsLevel2",
    "WaypointsLevel1",
    "NavaidsLevel3",
    "NavaidsLevel2",
    "NavaidsLevel1",
    "AirportsLevel5",
    "AirportsLevel4",
    "AirportsLevel3",
    "AirportsLevel2",
    "AirportsLevel1",
    "Pireps",
    "Sigmets",
    "ConRad Radar Flights",
    "Text products multiple",
    "Favorite airports",
    "FlightPlan",
    "LayerAirplanes",
    "Selected NavPoint",
    "Quad tree nodes",
    "Shapefiles bboxes grid",
    "Text products bboxes grid",
    "Symbols bboxes grid",
    "Ownship",
    "Animation mark",
    "Scale",
};

/// A map screen whose observation slider plays until the first stop.
class PlayingMapScreen : public kivtest::RecordingMapScreen {
public:
    // Records the call, then reports whether playback was running and clears the state in one
    // step, so a second call returns false.
    bool stopObservationsPlayback(bool moveBack) override {
        RecordingMapScreen::stopObservationsPlayback(moveBack);
        return std::exchange(playing, false);
    }
    // False by default, so a legend click opens the window at once unless a test sets this first.
    bool playing = false;
};

class FullLayerStackTest : public kivtest::MapFixture {
protected:
    // The map talks to playingScreen, not to the fixture's own screen, so recorded calls must be
    // counted on playingScreen. Both get the same 320 x 200 window.
    MapManager& makeFullMap() {
        screen.setMapWindow(0, 0, 320, 200);
        for (const int product : {PRODUCT_RADAR, PRODUCT_SATELLITE, PRODUCT_CONRAD, PRODUCT_ICING}) {
            weather.add(product);
        }
        MapCollaborators collaborators;
        collaborators.screen = &playingScreen;
        collaborators.weather = &weather;
        collaborators.airac = &airac;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        playingScreen.setMapWindow(0, 0, 320, 200);
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        return *manager;
    }

    // A name that is not in the stack fails the test and counts as hidden, so a misspelt name
    // cannot pass as a hidden layer.
    bool visible(const std::string& name) const {
        Layer* layer = manager->findLayer(name);
        EXPECT_NE(layer, nullptr) << name;
        return layer != nullptr && layer->isVisible();
    }

    // Call this after makeFullMap; the row named Legend must be a LayerLegend.
    LayerLegend& legend() const { return *dynamic_cast<LayerLegend*>(manager->findLayer("Legend")); }

    PlayingMapScreen playingScreen;
    kivtest::FakeWxDataManager weather;
    kivtest::FakeNavData airac;
};

TEST_F(FullLayerStackTest, TheTableBuildsTheDesignedStack) {
    std::vector<std::string> table;
    for (const MapLayerRow& row : MapLayerStack::rows()) {
        table.emplace_back(row.name);
        // The size is read after the row was appended, so row numbers run from 1 without gaps, in
        // draw order.
        EXPECT_EQ(row.number, static_cast<int>(table.size())) << row.name;
    }
    EXPECT_EQ(table, STACK);
}

TEST_F(FullLayerStackTest, AfterConstructionAllRowsExistAndOnlyShapefilesAndLegendAreShown) {
    makeFullMap();
    std::vector<std::string> names;
    std::vector<std::string> shown;
    for (const auto& layer : manager->getMap().getLayers()) {
        names.push_back(layer->getName());
        // The aircraft layer shows itself: its rows stay empty until the flight manager reports aircraft.
        if (layer->isVisible() && layer->getName() != "LayerAirplanes") {
            shown.push_back(layer->getName());
        }
    }
    // The map must hold its layers in the same order as the table, since the names are collected
    // in the map's own order.
    EXPECT_EQ(names, STACK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Shapefiles", "Legend"}));
    EXPECT_EQ(playingScreen.count("addConsoleCommand(TOGGLE-LAYER)"), 1);
}

TEST_F(FullLayerStackTest, DebugTogglesFlipTheirLayerAndReloadTheLegendEachTime) {
    makeFullMap();
    const bool before = visible("Quad tree nodes");
    // The flag is written directly instead of through setProductState, so the legend learns of it
    // only from the reload that the toggle brings. The second round, with the flag cleared, shows
    // that hiding the layer reloads the legend too.
    ProductFlags::set(PRODUCT_SATELLITE, true);
    manager->toggleDebugLayer("DECLUTTERQUADTREE");
    EXPECT_NE(visible("Quad tree nodes"), before);
    EXPECT_TRUE(legend().getEnabledProducts().enabled[LayerLegend::EnabledProducts::SATELLITE]);
    ProductFlags::set(PRODUCT_SATELLITE, false);
    manager->toggleDebugLayer("DECLUTTERQUADTREE");
    EXPECT_EQ(visible("Quad tree nodes"), before);
    EXPECT_FALSE(legend().getEnabledProducts().enabled[LayerLegend::EnabledProducts::SATELLITE]);

    const std::vector<std::pair<std::string, std::string>> toggles = {
        {"CONRADICONS", "Conrad_HailLightning"},
        {"CONRADAIRCRAFTS", "ConRad Radar Flights"},
        {"DECLUTTERSYMBOLS", "Symbols bboxes grid"},
        {"DECLUTTERTEXTPRODUCTS", "Text products bboxes grid"},
        {"DECLUTTERSHAPEFILES", "Shapefiles bboxes grid"},
    };
    for (const auto& [argument, name] : toggles) {
        // The state before is read instead of assumed, so the check holds whether the layer starts
        // shown or hidden.
        const bool was = visible(name);
        manager->toggleDebugLayer(argument);
        EXPECT_NE(visible(name), was) << argument;
    }

    auto* top = dynamic_cast<LayerTileCoverageTop*>(manager->findLayer("Tile coverage top/texts"));
    ASSERT_NE(top, nullptr);
    // This argument changes a setting inside the layer, so the setting is checked and not the
    // visibility.
    manager->toggleDebugLayer("TILEGRID");
    EXPECT_TRUE(top->getShowAllTileEdges());

    kivtest::CapturingLogWriter log;
    std::vector<bool> states;
    for (const auto& layer : manager->getMap().getLayers()) {
        states.push_back(layer->isVisible());
    }
    // Arguments are case-sensitive: the lower-case spelling is unknown. It must leave the tile
    // edges and the visibility of every layer as they were and only log a warning.
    manager->toggleDebugLayer("tilegrid");
    EXPECT_TRUE(top->getShowAllTileEdges());
    std::vector<bool> after;
    for (const auto& layer : manager->getMap().getLayers()) {
        after.push_back(layer->isVisible());
    }
    EXPECT_EQ(after, states);
    bool warned = false;
    for (const auto& line : log.lines()) {
        warned |= line.level == zuz::LOG_WARN && line.text.find("Unknown debug toggle layer tilegrid") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

TEST_F(FullLayerStackTest, ConRadKeepsItsTurbulenceAndIconPatchesHiddenUntilToggled) {
    makeFullMap();
    // Switching the product on shows its radar patches but leaves the turbulence and icon rows
    // hidden; the icons appear only after the debug toggle.
    manager->setProductState(PRODUCT_CONRAD, true);
    EXPECT_TRUE(visible("ConRad_Radar_Patches"));
    EXPECT_FALSE(visible("ConRad_Turbulence_Patches"));
    EXPECT_FALSE(visible("ConRad_Icon_Patches"));
    manager->toggleDebugLayer("CONRADPATCHES");
    EXPECT_TRUE(visible("ConRad_Icon_Patches"));
}

TEST_F(FullLayerStackTest, TextProductSwitchesOverTheRealLayers) {
    makeFullMap();
    manager->setProductState(PRODUCT_SIGMETS, true);
    manager->setProductState(PRODUCT_PIREPS, true);
    // With both text products on, one combined layer replaces their two separate ones. When only
    // one product remains, its own layer returns and the combined one is hidden.
    EXPECT_TRUE(visible("Text products multiple"));
    EXPECT_FALSE(visible("Sigmets"));
    EXPECT_FALSE(visible("Pireps"));
    manager->setProductState(PRODUCT_PIREPS, false);
    EXPECT_TRUE(visible("Sigmets"));
    EXPECT_FALSE(visible("Text products multiple"));

    manager->setProductState(PRODUCT_RADAR, true);
    EXPECT_TRUE(visible("Tile coverage fake Radar"));
    manager->setProductState(PRODUCT_RADAR, false);
    manager->setProductState(PRODUCT_CONRAD, true);
    // This row serves radar and ConRad alike: either product shows it, and it is hidden once both
    // are off.
    EXPECT_TRUE(visible("Tile coverage fake Radar"));
    manager->setProductState(PRODUCT_CONRAD, false);
    EXPECT_FALSE(visible("Tile coverage fake Radar"));
}

TEST_F(FullLayerStackTest, LayerGroupCommandsShowAndHideTheirRows) {
    makeFullMap();
    // Each even number shows a group and the next odd number hides it, for example 12 and 13 for
    // the own ship. For the groups with several levels, the names are a sample from both ends.
    const std::vector<std::pair<unsigned, std::vector<std::string>>> commands = {
        {0, {"AirportsLevel1", "AirportsLevel5"}},
        {2, {"NavaidsLevel1", "NavaidsLevel3"}},
        {4, {"WaypointsLevel1", "WaypointsLevel2"}},
        {6, {"Selected NavPoint"}},
        {8, {"Animation mark"}},
        {12, {"Ownship"}},
        {14, {"LayerAirplanes"}},
        {16, {"LatLonGrid"}},
    };
    for (const auto& [show, names] : commands) {
        manager->setLayerState(show);
        for (const std::string& name : names) {
            EXPECT_TRUE(visible(name)) << show << " " << name;
        }
        manager->setLayerState(show + 1);
        for (const std::string& name : names) {
            EXPECT_FALSE(visible(name)) << show + 1 << " " << name;
        }
    }
}

TEST_F(FullLayerStackTest, TheLegendClickOnlyStopsAPlayingSliderAndOtherwiseOpensTheWindow) {
    makeFullMap();
    playingScreen.playing = true;
    // The first click is used up by stopping playback, so no window opens. The second finds the
    // slider stopped and opens it. Both report a hit.
    EXPECT_TRUE(legend().hitTest(160.0, 100.0));
    EXPECT_EQ(playingScreen.count("stopObservationsPlayback"), 1);
    EXPECT_EQ(playingScreen.count("initializeLegendWindow"), 0);
    EXPECT_TRUE(legend().hitTest(160.0, 100.0));
    EXPECT_EQ(playingScreen.count("initializeLegendWindow"), 1);
}

TEST_F(FullLayerStackTest, ASecondFlightPlanLayerIsRefused) {
    makeFullMap();
    try {
        // Constructing the map already created the FlightPlan row, so this call asks for a second
        // one.
        manager->createFlightPlanLayer(manager->getSymbolIndex());
        FAIL() << "no exception";
    } catch (const LoggedException& error) {
        EXPECT_STREQ(error.what(), "MapManager::createFlightPlanLayer: Two flight plan layers");
    }
}

TEST_F(FullLayerStackTest, AMapWithoutCollaboratorsConstructsUpdatesAndDrawsAFrame) {
    // Created before the manager, so messages logged during construction are counted as well.
    kivtest::CapturingLogWriter log;
    MapManager bare;
    bare.update(0.05);
    bare.update(0.05);
    bare.setLayerState(16);
    bare.setProductState(PRODUCT_RADAR, true);
    bare.toggleDebugLayer("DECLUTTERQUADTREE");
    bare.draw();
    EXPECT_NE(bare.findLayer("Legend"), nullptr);
    EXPECT_TRUE(bare.findLayer("LatLonGrid")->isVisible());
    // The legend accepts the click even with no screen to open a window on.
    EXPECT_TRUE(bare.findLayer("Legend")->hitTest(10.0, 10.0));

    // A missing collaborator is said once per callable, however often its layer asks.
    Layer* navaids = bare.findLayer("NavaidsLevel1");
    navaids->reloadData();
    navaids->reloadData();
    bare.findLayer("Legend")->hitTest(10.0, 10.0);
    int navigationLines = 0;
    int screenLines = 0;
    for (const auto& line : log.lines()) {
        // The whole text is compared, including the newline at its end, so a change of wording
        // makes the count 0 and fails the test.
        navigationLines += line.text == "Map layer data without navigation data\n" ? 1 : 0;
        screenLines += line.text == "Map layer data without map screen\n" ? 1 : 0;
    }
    EXPECT_EQ(navigationLines, 1);
    EXPECT_EQ(screenLines, 1);
}

}  // namespace
