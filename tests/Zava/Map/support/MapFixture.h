#pragma once

#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "tests/Zava/Map/support/FakeMapServices.h"
#include "tests/Zava/Map/support/RecordingLayer.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/support/gui/GuiTest.h"

#include <memory>

namespace kivtest {

/// The GUI fixture with a map manager over a recording map screen (1000 x 500
/// by default) and one recording layer "L" as its whole layer stack.
class MapFixture : public GuiTest {
protected:
    explicit MapFixture(int width = 160, int height = 120) : GuiTest(width, height) {}

    void TearDown() override {
        manager.reset();
        GuiTest::TearDown();
    }

    /// Builds the manager and sizes the view to the map window.
    MapManager& makeMap(int width = 1000, int height = 500) {
        screen.setMapWindow(0, 0, width, height);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.buildLayers = [this](MapManager& map) {
            layer = static_cast<RecordingLayer*>(&map.getMap().addLayer(std::make_unique<RecordingLayer>("L", events)));
        };
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        return *manager;
    }

    /// One frame of the map view at the view size, which serves its pending flags.
    void drawMapFrame(double seconds = 0.05) {
        manager->getMap().draw(MapManager::getScreenWidth(), MapManager::getScreenHeight(),
                               DrawManager::getMilesPerScreenWidth(MapManager::getZoom()) / 60.0, seconds);
    }

    RecordingMapScreen screen;
    FakeMainView mainView;
    RecordingAirportLists airportLists;
    EventLog events;
    RecordingLayer* layer = nullptr;
    std::unique_ptr<MapManager> manager;
};

}  // namespace kivtest
