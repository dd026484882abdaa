#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LatLon;
struct AirportInfo;
struct LegendEnabledProducts;
struct TextProductInfo;

/// What the map screen gives the map: the map window's place, the floating
/// information windows over it, the time bar's two sliders and the debug
/// console. The application window manager implements it; GUI thread only.
class IMapScreen {
public:
    enum class FloatingWindow { TEXT, METAR, AIRAC, LEGEND };
    using ConsoleHandler = std::function<void(const std::string& arguments)>;

    virtual ~IMapScreen() = default;

    /// The map window in screen pixels: lower-left corner and size.
    virtual int getMapLeft() const = 0;
    virtual int getMapBottom() const = 0;
    virtual int getMapWidth() const = 0;
    virtual int getMapHeight() const = 0;

    /// Fills and shows the text-product window at the anchor; index, when given,
    /// is the item shown, which the window keeps and moves while the user pages.
    virtual void initializeTextWindow(const std::vector<TextProductInfo>& items, const LatLon& anchor, int kind,
                                      unsigned* index) = 0;
    virtual void initializeMetarWindow(const LatLon& anchor, const AirportInfo& info) = 0;
    /// pointType: 1 navaid, 2 waypoint.
    virtual void initializeAiracWindow(const std::string& name, const LatLon& anchor, int pointType) = 0;
    virtual void initializeLegendWindow(const LatLon& anchor, const LegendEnabledProducts& products) = 0;
    virtual bool isFloatingWindowVisible(FloatingWindow window) const = 0;
    virtual void hideFloatingWindow(FloatingWindow window) = 0;

    /// Observation slider: display mode 0, 1 or 2; nowcast flag; product mask
    /// (force: rebuild only); stop of the looping playback (true when it ran).
    virtual void setObservationsMode(int mode) = 0;
    virtual void setObservationsNowcastMode(bool nowcast) = 0;
    virtual void setObservationsProductMask(unsigned mask, bool force) = 0;
    virtual bool stopObservationsPlayback(bool moveBack) = 0;

    /// Forecast slider: intervals, the middle time of one, whether it has data, display mode.
    virtual int getForecastIntervalCount() const = 0;
    virtual std::int64_t getForecastIntervalTime(int index) const = 0;
    virtual void setForecastIntervalValid(int index, bool valid) = 0;
    virtual void setForecastsMode(int mode) = 0;

    /// The map moved: every visible floating window follows its anchor.
    virtual void onMapMoved() = 0;
    /// Stops the observation playback when it runs; true when it ran.
    virtual bool stopObservationsAnimation() = 0;
    /// Registers a command with the debug console.
    virtual void addConsoleCommand(const std::string& name, ConsoleHandler handler, const std::string& help) = 0;
};
