/*
 * Keeps a geographic position beside the window's own place on the screen, and drawSelf() prints
 * it.
 */
#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The position the user tapped.
class GpsLegend : public LegendSubWindow {
public:
    GpsLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;

    using LegendSubWindow::setPosition;
    // Sets the coordinates to print and does not move the window; without the using-declaration
    // above, this overload would hide the inherited setPosition().
    void setPosition(const LatLon& position) { mPosition = position; }
    const LatLon& getLatLon() const { return mPosition; }

private:
    LatLon mPosition;
};

}  // namespace Gui
