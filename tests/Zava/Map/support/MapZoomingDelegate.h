#pragma once

// A controller stand-in for map tests that step the program's own move of the map to a view: the move's
// zooms go through the controller, and here they reach the map as the program's controller passes them on.

#include "Zava/Map/AnimationMapToView.h"
#include "Zava/Map/MapManager.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kivtest {

/// Records every call as its base does, and zooms the map about its centre as the program's controller
/// does, so that an animation's zoom steps change the map they would change in the program. GUI thread only.
class MapZoomingDelegate final : public RecordingApplicationDelegate {
public:
    explicit MapZoomingDelegate(MapManager& map) : mMap(map) {}

    void SetZoom(double zoom, bool keepLayers, bool moveSlider) override {
        RecordingApplicationDelegate::SetZoom(zoom, keepLayers, moveSlider);
        mMap.zoomAboutCentre(zoom);
    }

private:
    MapManager& mMap;
};

/// Draws one frame: the map's update by the seconds, then what the frame changes after it, then the drawing.
using MapFrame = std::function<void(double seconds, const std::function<void()>& afterUpdate)>;

/// Moves the map to the centre at the zoom with the program's animation, a frame every frameSeconds with
/// the step taken after the map's update as the controller takes it; check looks at each frame, told
/// which. One more frame applies the centre of the last step, as the next update does in the program.
inline void moveMapToView(MapManager& map, const LatLon& centre, double zoom, double frameSeconds,
                          const MapFrame& frame, const std::function<void(const std::string& when)>& check) {
    MapZoomingDelegate controller(map);
    AnimationMapToView move(centre, zoom, map, controller);
    constexpr int MOST_FRAMES = 100;
    bool running = true;
    for (int i = 1; running; ++i) {
        ASSERT_LE(i, MOST_FRAMES) << "the move did not end";
        frame(frameSeconds, [&] { running = move.step(frameSeconds); });
        check("frame " + std::to_string(i));
    }
    EXPECT_DOUBLE_EQ(MapManager::getZoom(), zoom);
    frame(frameSeconds, {});
    check("after the move");
}

}  // namespace kivtest
