#pragma once

// A controller stand-in for map tests that step the program's own move of the map to a view: the move's
// zooms go through the controller, and here they reach the map as the program's controller passes them on.

#include "Zava/Map/AnimationMapToView.h"
#include "Zava/Map/Base/FramePacing.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <chrono>
#include <functional>
#include <optional>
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

/// Moves the map to the centre at the zoom with the program's animation, timed as the program times it:
/// each frame the clock moves on by the frame period and the frame pacing gives the seconds since the
/// last frame, due at once as the running move demands redrawing; the step is taken after the map's
/// update, as the controller takes it. check looks at each frame, told which. One more frame applies
/// the centre of the last step, as the next update does in the program.
inline void moveMapToView(MapManager& map, FakeMonotonicClock& clock, std::chrono::nanoseconds framePeriod,
                          const LatLon& centre, double zoom, const MapFrame& frame,
                          const std::function<void(const std::string& when)>& check) {
    MapZoomingDelegate controller(map);
    AnimationMapToView move(centre, zoom, map, controller);
    FramePacing pacing;
    const auto nextFrame = [&] {
        clock.advance(framePeriod);
        const std::optional<double> seconds = pacing.takeDueFrame();
        EXPECT_TRUE(seconds) << "no frame due";
        return seconds.value_or(0.0);
    };
    constexpr int MOST_FRAMES = 100;
    bool running = true;
    for (int i = 1; running; ++i) {
        ASSERT_LE(i, MOST_FRAMES) << "the move did not end";
        // While an animation runs, the controller asks for the next frame at once.
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        const double seconds = nextFrame();
        frame(seconds, [&] { running = move.step(seconds); });
        check("frame " + std::to_string(i));
    }
    EXPECT_DOUBLE_EQ(MapManager::getZoom(), zoom);
    frame(nextFrame(), {});
    check("after the move");
}

}  // namespace kivtest
