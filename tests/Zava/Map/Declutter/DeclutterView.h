#pragma once

#include "Zava/Map/DrawManager.h"
#include "Zava/Map/MapViewState.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/support/gui/GuiTest.h"

namespace kivtest {

/// A 1000 x 1000 map view centred on (0, 0) whose scale equals the declutter
/// pass's degrees per pixel, so that positions convert to whole pixels.
class DeclutterView : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        DrawManager::refreshDisplaySize();
        MapViewState& state = MapViewState::instance();
        state.setCenter(LatLon(0, 0));
        state.setSize(1000, 1000);
        state.setScale(state.scaleAt(state.getZoom()));
        state.dropDegreesPerPixel();
        k = state.getScale();
        ASSERT_GT(k, 0.0);
    }

    /// The position of a pixel relative to the view's centre.
    LatLon at(double dx, double dy) const { return LatLon(dy * k, dx * k); }
    /// The whole view.
    LatLonBox view() const { return LatLonBox(-500 * k, -500 * k, 500 * k, 500 * k); }

    double k = 0.0;
};

}  // namespace kivtest
