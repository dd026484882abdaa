#pragma once

#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/Symbols/Label.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "weather/text/MetarReport.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DeclutterIndex;
class FlightPlanRenderer;
struct GenericBox;

namespace nav {
class IAiracDataManager;
}

/// The active flight plan on the map: the great-circle route line, a symbol
/// per waypoint, labels where the declutter index leaves room and an airport
/// weather symbol at the departure, the destination and every waypoint that
/// is an airport. The departure and destination come first in item order, so
/// their labels are placed before the others. GUI thread only.
class LayerFlightPlan : public LayerSymbols {
public:
    using RoutePoints = std::vector<MapManager::RoutePoint>;
    using GetRoute = std::function<void(RoutePoints*& route)>;
    using PointClicked =
        std::function<void(const std::string& name, const LatLon& position, ApplicationDelegate::NavPointType type)>;
    using Switch = std::function<bool()>;
    /// The airport weather's summary of a station; false when it has none.
    using AirportWeather = std::function<bool(const std::string& icao, MetarInfo& info)>;

    struct SymbolSettings {
        double fullZoom = 2.0;
        std::string image = "waypt.png";
    };

    static constexpr const char* DOT_IMAGE = "WhiteDot.png";

    /// The font, the navigation data and the index are the map's, not owned;
    /// the index outlives the layer.
    LayerFlightPlan(std::string name, BitmapFont* labelFont, double zoom, double dotZoom, SymbolSettings settings,
                    nav::IAiracDataManager* navData, AirportWeather airportWeather, GetRoute getRoute,
                    PointClicked onPointClicked, Switch airportWeatherShown, DeclutterIndex& index);
    ~LayerFlightPlan() override;

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void reloadData() override;
    void onMoveStart() override;
    void onMapMoved() override;
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

    void setColor(const Color& color) {
        lineColor = color;
        markChanged();
    }
    const Color& getColor() const { return lineColor; }

    /// Recomputes the screen places of symbols and labels for the visible box.
    void regenerateDrawPoints(const LatLonBox& visible);

    // What the layer shows, for the map and tests.
    bool areSymbolsShown() const { return symbolsShown; }
    bool areLabelsShown() const { return labelsShown; }
    const std::string& getSymbolImage() const { return symbolImage; }
    const std::vector<LatLon>& getItemPositions() const { return itemPositions; }
    const std::vector<Label>& getLabels() const { return labels; }
    const std::map<int, std::string>& getNames() const { return names; }
    /// Whether the item's label is drawn when the declutter places it: not for a point that only
    /// repeats the departure or destination airport beside it.
    bool isLabelDrawn(int item) const;
    const std::map<int, Zava::MetarSymbol>& getAirportSymbols() const { return airportSymbols; }
    const std::vector<int>& getAirportSymbolItems() const { return airportSymbolItems; }
    const std::vector<int>& getVisibleItems() const { return visibleItems; }
    const std::vector<int>& getLabelledItems() const { return labelledItems; }
    const LatLonBox& getDepartureBox() const { return departureBox; }
    const LatLonBox& getDestinationBox() const { return destinationBox; }
    const Zava::BatchSymbol& getWaypointSymbols() const { return waypointSymbols; }
    FlightPlanRenderer& getRenderer() { return *renderer; }
    std::shared_ptr<FlightPlanRenderer> getRendererShared() const { return renderer; }

private:
    void updateSymbolsForZoom(double zoom);
    void updateAirportSymbols();
    /// Latitude and longitude extent of a waypoint symbol at the largest map scale.
    LatLon labelExtent(const LatLon& position) const;
    void getSymbolBox(int item, GenericBox& box);
    void getLabelMetrics(int item, double& width, double& height, double& symbolSize, double& gapAbove,
                         double& gapBelow);
    bool labelContains(int item, double x, double y);
    void drawSymbols(const MapViewport& viewport);
    void drawLabels(const MapViewport& viewport);
    static std::pair<double, double> toScreen(const LatLon& position);

    DeclutterIndex& declutterIndex;
    BitmapFont* font;
    bool symbolsShown = false;
    bool labelsShown = false;
    int symbolWidth = 0;
    int symbolHeight = 0;
    double dotZoom = 0.0;
    Color lineColor;
    Zava::MetarSymbol airportTemplate;
    nav::IAiracDataManager* navData;
    AirportWeather airportWeather;
    PointClicked onPointClicked;
    GetRoute getRoute;
    Switch airportWeatherShown;
    Zava::BatchSymbol waypointSymbols;
    LatLonBox departureBox;
    LatLonBox destinationBox;
    std::vector<LatLon> itemPositions;
    // The item positions as the declutter index reads them: (latitude, longitude).
    std::vector<std::pair<double, double>> declutterPositions;
    std::vector<Label> labels;
    std::map<int, std::string> names;
    /// Items between departure and destination that name one of those two airports again.
    std::set<int> repeatedEndAirports;
    std::vector<int> visibleItems;
    std::vector<int> labelledItems;
    std::vector<std::pair<double, double>> labelOffsets;
    std::map<int, Zava::MetarSymbol> airportSymbols;
    std::vector<int> airportSymbolItems;
    double fullZoom;
    std::string fullImage;
    std::string symbolImage;
    RoutePoints* route = nullptr;
    std::shared_ptr<FlightPlanRenderer> renderer;
};
