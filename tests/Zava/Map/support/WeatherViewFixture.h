#pragma once

#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kivtest {

/// A 256 x 256 map window 60 degrees across, centred on (40 N, 24 E): the
/// coverage tiles (6, 5), (7, 5), (6, 6) and (7, 6) fill its middle, of which
/// only (6, 6) lies in the built-in radar coverage. The layers come from the
/// test; the weather from fake products.
class WeatherViewFixture : public MapFixture {
protected:
    WeatherViewFixture() : MapFixture(256, 256) {}

    void SetUp() override {
        MapFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        makeMap(256, 256);
        manager->setZoom(3.3);  // 270 NM per inch over the 13.35 inch display: 60 degrees
        MapViewState::instance().setCenter(LatLon(40.0, 24.0));
        manager->update(0.05);
        glViewport(0, 0, 256, 256);
        drawFrame();  // places the view and finds the visible tiles
    }

    template <typename T>
    T& add(std::unique_ptr<T> layer) {
        T& added = *layer;
        manager->getMap().addLayer(std::move(layer));
        return added;
    }

    /// One frame of the manager over the background colour.
    void drawFrame() {
        glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, background[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    std::array<std::uint8_t, 4> at(double latitude, double longitude) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        return pixel(static_cast<int>(x), static_cast<int>(y));
    }

    std::array<int, 4> background = {128, 128, 128, 255};
    FakeWxDataManager weather;
};

}  // namespace kivtest
