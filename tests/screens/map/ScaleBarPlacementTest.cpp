#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Map.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "screens/map/ZoomSelector.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// The window manager over a map that has its scale bar layer.
class ScaleBarPlacementTest : public kivtest::WindowManagerFixture {
protected:
    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.buildLayers = [this](MapManager& manager) {
            scale = static_cast<LayerScale*>(&manager.getMap().addLayer(std::make_unique<LayerScale>()));
        };
        return collaborators;
    }

    LayerScale* scale = nullptr;
};

// The dispatcher's zoom control stands in the map's lower left corner, where
// the scale bar would start: the bar starts right of it instead.
TEST_F(ScaleBarPlacementTest, TheDispatcherScaleBarStartsRightOfTheZoomControl) {
    setApplicationModeText("dispatcher");
    Gui::ZavaWindowManager& windows = makeWindowManager(1280, 800);
    windows.relayout();
    drawFrame(windows);
    ASSERT_NE(scale, nullptr);
    const Gui::ZoomSelector& zoom = windows.getZoomSelector();
    // The bar lies in the map's pixels, which start right of the flight lists.
    const int mapLeft = windows.getMapWindow().left();
    EXPECT_GT(mapLeft, 0);
    EXPECT_GT(scale->getBarLeft(), zoom.left() - mapLeft + zoom.selectorWidth());
    EXPECT_LT(scale->getBarLeft(), zoom.left() - mapLeft + 2 * zoom.selectorWidth());
}

}  // namespace
