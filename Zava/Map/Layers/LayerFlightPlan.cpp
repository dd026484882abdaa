/*
 * Turns the active route into a line, waypoint and airport symbols and labels, and maps clicks
 * back to route points. reloadData() copies the route into parallel arrays indexed by item number,
 * with the destination moved to item 1, while the renderer keeps flight order. The declutter index
 * reads those positions through pointers and callbacks and writes back the visible items, labelled
 * items and label offsets. draw() turns these into screen places through regenerateDrawPoints()
 * when the layout is stale. Code that goes from an item to a route point must undo the reordering.
 */
#include "Zava/Map/Layers/LayerFlightPlan.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Route/FlightPlanRenderer.h"
#include "Zava/Map/Route/RouteStepParameters.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/IAiracDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

using zuz::modules::MAP;

// Edges count as inside. Axis 0 is horizontal and axis 1 vertical, the order in which
// getSymbolBox() fills a box.
bool boxContains(const GenericBox& box, double x, double y) {
    return box.min0 <= x && x <= box.max0 && box.min1 <= y && y <= box.max1;
}

Zava::MetarFields metarFields(const MetarInfo& info) {
    Zava::MetarFields fields;
    fields.flightCondition = info.flightCategory;
    fields.cloudCover = info.cloudCover;
    fields.windSpeed = info.windSpeed;
    fields.windDirection = info.windDirection;
    fields.special = info.special;
    return fields;
}

}  // namespace

LayerFlightPlan::LayerFlightPlan(std::string name, BitmapFont* labelFont, double zoom, double dotZoomLevel,
                                 SymbolSettings settings, nav::IAiracDataManager* navigationData,
                                 AirportWeather weather, GetRoute routeSource, PointClicked clicked,
                                 Switch weatherShown, DeclutterIndex& index)
    : LayerSymbols(std::move(name), labelFont),
      declutterIndex(index),
      font(labelFont),
      dotZoom(dotZoomLevel),
      lineColor(MapColors::flightPlan),
      navData(navigationData),
      airportWeather(std::move(weather)),
      onPointClicked(std::move(clicked)),
      getRoute(std::move(routeSource)),
      airportWeatherShown(std::move(weatherShown)),
      fullZoom(settings.fullZoom),
      fullImage(std::move(settings.image)),
      renderer(std::make_shared<FlightPlanRenderer>()) {
    waypointSymbols.SetSymbol(fullImage);
    symbolImage = fullImage;
    waypointSymbols.SetScale(0.5);
    // Measured once from the full image and kept when the dot replaces it, so labelExtent()
    // searches an area of the same pixel size at every zoom.
    symbolWidth = static_cast<int>(std::lround(waypointSymbols.GetScaledWidth()));
    symbolHeight = static_cast<int>(std::lround(waypointSymbols.GetScaledHeight()));

    DeclutterClient client;
    client.getSymbolBox = [this](int item, GenericBox& box) { getSymbolBox(item, box); };
    client.labelsEnabled = [this] { return labelsShown; };
    client.getLabelMetrics = [this](int item, double& width, double& height, double& symbolSize, double& above,
                                    double& below) { getLabelMetrics(item, width, height, symbolSize, above, below); };
    client.getItemName = [this](int item) {
        return item >= 0 && item < static_cast<int>(labels.size()) ? labels[item].copyTextMember() : std::string();
    };
    // Points outside the view are not clipped by the index, so regenerateDrawPoints() filters the
    // visible items against the map box itself.
    client.clipToView = false;
    client.rememberLabelPositions = true;
    // The index keeps the addresses of these member vectors, so they are cleared and refilled in
    // place, and the layer must stay where it is in memory while registered.
    client.itemPositions = &declutterPositions;
    client.visibleItems = &visibleItems;
    client.labelledItems = &labelledItems;
    client.labelOffsets = &labelOffsets;
    // Must come before updateSymbolsForZoom(), which enables or disables the client by this index.
    setClientIndex(declutterIndex.addClient(client));

    Layer::setZoom(zoom);
    updateSymbolsForZoom(zoom);
    renderer->resetPoints();
}

// The client's callbacks capture this and its pointers lead to members, so it is released before
// they are destroyed.
LayerFlightPlan::~LayerFlightPlan() { declutterIndex.releaseClient(getClientIndex()); }

std::pair<double, double> LayerFlightPlan::toScreen(const LatLon& position) {
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(position.latitude, position.longitude, x, y);
    return {x, y};
}

// The zoom is rounded to the nearest whole level before it is compared. With fullZoom 2 and
// dotZoom 1, zoom 1.5 becomes 2 and shows full symbols with labels, 1.4 becomes 1 and shows dots
// without labels, and 0.4 becomes 0 and shows neither. The client is enabled only when the layer
// is visible and symbols are shown, so a bare route line takes no room from other layers.
void LayerFlightPlan::updateSymbolsForZoom(double zoom) {
    if (isVisible()) {
        const int rounded = static_cast<int>(zoom + 0.5);
        if (rounded >= fullZoom) {
            symbolImage = fullImage;
            symbolsShown = true;
            labelsShown = true;
        } else if (rounded >= dotZoom) {
            symbolImage = DOT_IMAGE;
            symbolsShown = true;
            labelsShown = false;
        } else {
            symbolsShown = false;
            labelsShown = false;
        }
        waypointSymbols.SetSymbol(symbolImage);
    }
    declutterIndex.setClientEnabled(getClientIndex(), isVisible() && symbolsShown);
}

void LayerFlightPlan::setZoom(double zoom) {
    Layer::setZoom(zoom);
    updateSymbolsForZoom(zoom);
}

void LayerFlightPlan::setVisible(bool visible) {
    Layer::setVisible(visible);
    declutterIndex.setClientEnabled(getClientIndex(), visible && symbolsShown);
}

void LayerFlightPlan::onMoveStart() { setNeedsLayout(true); }

void LayerFlightPlan::onMapMoved() {
    setNeedsLayout(true);
    // Symbol positions and the end airports' boxes come from screen coordinates, so they are stale
    // once the map has moved.
    updateAirportSymbols();
}

void LayerFlightPlan::reloadData() {
    // The route belongs to its source and only the pointer is kept. It must stay valid until the
    // next reload, because regenerateDrawPoints() later writes flags into its points.
    route = nullptr;
    if (getRoute) {
        getRoute(route);
    }
    Layer::setZoom(MapManager::getZoom());
    updateSymbolsForZoom(getZoom());
    itemPositions.clear();
    labels.clear();
    names.clear();
    repeatedEndAirports.clear();
    // With no route the renderer gets an empty list, and the emptied names make
    // updateAirportSymbols() drop the airport symbols. The index's result vectors are not cleared
    // here and may still hold old item numbers, which is why their readers check ranges.
    if (route == nullptr) {
        declutterPositions.clear();
        renderer->setPoints(itemPositions);
        updateAirportSymbols();
        return;
    }
    for (const MapManager::RoutePoint& point : *route) {
        LatLon position = point.waypoint.geometry.position;
        position.normalize();
        itemPositions.push_back(position);
        labels.emplace_back(0.0, 0.0, FlightPlanUtils::GetWaypointName(point.waypoint),
                            font, GuiColors::dlsText);
    }
    // Must precede the swap below, as the line has to join the points in flight order.
    renderer->setPoints(itemPositions);
    const std::size_t count = itemPositions.size();
    // Brings the destination to item 1 so that both ends come first: A B C D becomes A D C B. With
    // two points the destination is already item 1.
    if (count >= 3) {
        std::swap(itemPositions[1], itemPositions[count - 1]);
        std::swap(labels[1], labels[count - 1]);
    }
    if (count >= 2) {
        names[0] = labels[0].copyTextMember();
        names[1] = labels[1].copyTextMember();
    }
    // Only points between the ends are looked up; the ends keep their route names. The search
    // extent is worked out once, at item 2, and reused for the rest.
    if (count >= 3 && navData != nullptr) {
        const LatLon extent = labelExtent(itemPositions[2]);
        for (std::size_t item = 2; item < count; ++item) {
            std::string ident;
            if (navData->findAirportInBox(itemPositions[item], extent, ident)) {
                // A point at the departure or destination airport (the plan repeats it, or a first fix
                // lies within its symbol) would show that airport's name and symbol a second time
                // beside the first: it keeps its line but not its label.
                if (ident == names[0] || ident == names[1]) {
                    repeatedEndAirports.insert(static_cast<int>(item));
                    continue;
                }
                // An entry in names is what gives the item an airport symbol in
                // updateAirportSymbols(); the label changes to the airport's identifier to match.
                names[static_cast<int>(item)] = ident;
                labels[item].setText(ident);
            }
        }
    }
    // Compares the label texts too, which catches a repeated end airport when there is no
    // navigation data or the box search found nothing. Items already in the set are unaffected.
    if (count >= 3) {
        for (std::size_t item = 2; item < count; ++item) {
            const std::string text = labels[item].copyTextMember();
            if (text == names[0] || text == names[1]) {
                repeatedEndAirports.insert(static_cast<int>(item));
            }
        }
    }
    // Filled after the swap, because the index refers to points by item number and both arrays
    // must share one order.
    declutterPositions.clear();
    for (const LatLon& p : itemPositions) {
        declutterPositions.emplace_back(p.latitude, p.longitude);
    }
    setNeedsLayout(true);
    updateAirportSymbols();
}

bool LayerFlightPlan::isLabelDrawn(int item) const {
    return repeatedEndAirports.count(item) == 0;
}

// Goes to pixels at the largest scale, steps one symbol width and height away, and converts back;
// the differences in degrees are the extent.
LatLon LayerFlightPlan::labelExtent(const LatLon& position) const {
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreenAtMaxZoom(position.latitude, position.longitude, x, y);
    double latitude = 0.0;
    double longitude = 0.0;
    MapManager::screenToLatLonAtMaxZoom(x + symbolWidth, y + symbolHeight, latitude, longitude);
    double latitudeExtent = std::fabs(latitude - position.latitude);
    if (latitudeExtent > 180.0) {
        latitudeExtent = 180.0;
        ZUZ_LOG(zuz::LOG_WARN, MAP, "Lattitude difference is bigger than 180");
    }
    // Takes the short way round the antimeridian: from 179.9 to -179.8 the raw difference is
    // -359.7, which becomes 0.3. Infinite or NaN input gives NaN here and is replaced by zero
    // below.
    double longitudeExtent = std::remainder(longitude - position.longitude, 360.0);
    if (!std::isfinite(longitudeExtent)) {
        longitudeExtent = 0.0;
    }
    return {latitudeExtent, longitudeExtent};
}

// Rebuilds one symbol for each entry in names. Clearing airportSymbolItems means no airport symbol
// is drawn until regenerateDrawPoints() refills it, so reloads with a route and map moves also
// mark the layout stale.
void LayerFlightPlan::updateAirportSymbols() {
    airportSymbols.clear();
    airportSymbolItems.clear();
    int placed = 0;
    for (const auto& [item, name] : names) {
        MetarInfo info;
        const bool found = airportWeather && airportWeather(name, info);
        const Zava::MetarFields fields = metarFields(info);
        // A missing or outdated report still leaves the airport a symbol, in its reset state. The
        // one template serves every airport in turn, so each branch must set or reset it, or the
        // previous airport's weather would carry over.
        if (!found || info.outdated) {
            airportTemplate.reset();
        } else if (airportWeatherShown && airportWeatherShown() && Zava::MetarSymbol::isKnownMetarInfo(fields)) {
            airportTemplate.setFromMetarInfo(fields);
        } else {
            airportTemplate.reset();
        }
        Zava::MetarSymbol& symbol = airportSymbols.insert_or_assign(item, airportTemplate).first->second;
        // The map iterates in ascending item order, so the first two entries are item 0, the
        // departure, and item 1, the destination. Their symbol bounds become geographic boxes,
        // which the renderer receives as clip boxes.
        if (placed < 2 && item < static_cast<int>(itemPositions.size())) {
            const auto [x, y] = toScreen(itemPositions[item]);
            symbol.setPosition(x, y);
            const Bounds bounds = symbol.getBounds();
            LatLonBox box;
            MapManager::screenToLatLon(bounds.left, bounds.bottom, box.south, box.west);
            MapManager::screenToLatLon(bounds.right, bounds.top, box.north, box.east);
            (placed == 0 ? departureBox : destinationBox) = box;
        }
        ++placed;
    }
}

// An item out of range gets a default box. An airport uses its weather symbol's real bounds, and
// as a side effect that symbol is moved to the current screen position; other points get a box
// centred on the waypoint symbol.
void LayerFlightPlan::getSymbolBox(int item, GenericBox& box) {
    if (item < 0 || item >= static_cast<int>(itemPositions.size())) {
        box = GenericBox{};
        return;
    }
    const auto [x, y] = toScreen(itemPositions[item]);
    const auto symbol = airportSymbols.find(item);
    if (symbol != airportSymbols.end()) {
        symbol->second.setPosition(x, y);
        const Bounds bounds = symbol->second.getBounds();
        box = GenericBox{bounds.left, bounds.right, bounds.bottom, bounds.top};
        return;
    }
    const double halfWidth = waypointSymbols.GetScaledWidth() / 2.0;
    const double halfHeight = waypointSymbols.GetScaledHeight() / 2.0;
    box = GenericBox{x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight};
}

void LayerFlightPlan::getLabelMetrics(int item, double& width, double& height, double& symbolSize, double& gapAbove,
                                      double& gapBelow) {
    if (item < 0 || item >= static_cast<int>(labels.size())) {
        return;
    }
    width = labels[item].GetWidth();
    height = labels[item].GetHeight();
    const auto symbol = airportSymbols.find(item);
    // An airport's label goes beside its station circle, which is wider than a waypoint's symbol:
    // measured from the waypoint symbol, every place would overlap the circle and the airport
    // would go unlabelled, its own airport layers' symbols being left out under the route's.
    symbolSize = symbol != airportSymbols.end() ? symbol->second.getCircle().getWidth()
                                                : waypointSymbols.GetScaledWidth();
    const bool drawn =
        std::find(airportSymbolItems.begin(), airportSymbolItems.end(), item) != airportSymbolItems.end();
    // The gaps are measured from the station position to the symbol's edges: with top 130,
    // position 100 and bottom 85, the label needs 30 above and 15 below. Otherwise the caller's
    // values stay as they were.
    if (drawn && symbol != airportSymbols.end() && (symbol->second.isSpecial() || symbol->second.isPartial())) {
        const Bounds bounds = symbol->second.getBounds();
        const double y = symbol->second.getPosition().second;
        gapAbove = bounds.top - y;
        gapBelow = y - bounds.bottom;
    }
}

void LayerFlightPlan::regenerateDrawPoints(const LatLonBox& visible) {
    if (route == nullptr) {
        return;
    }
    LatLonBox first = visible;
    LatLonBox second = visible;
    // A view across the antimeridian is split in two: 170 to 190 becomes 170 to 180 and -180 to
    // -170, so normalized positions on both sides are found. Otherwise both boxes equal the
    // visible one.
    if (visible.west < 180.0 && 180.0 < visible.east) {
        first.east = 180.0;
        second.west = -180.0;
        second.east = visible.east - 360.0;
    } else if (visible.west < -180.0 && -180.0 < visible.east) {
        first.west = -180.0;
        second.west = visible.west + 360.0;
        second.east = 180.0;
    }
    airportSymbolItems.clear();
    std::vector<std::pair<double, double>> positions;
    for (const int item : visibleItems) {
        if (item < 0 || item >= static_cast<int>(itemPositions.size())) {
            continue;
        }
        const LatLon& position = itemPositions[item];
        if (!first.contains(position) && !second.contains(position)) {
            continue;
        }
        const auto screen = toScreen(position);
        // Airports are drawn singly from their own symbols, while the remaining points share one
        // batch.
        const auto symbol = airportSymbols.find(item);
        if (symbol != airportSymbols.end()) {
            symbol->second.setPosition(screen.first, screen.second);
            airportSymbolItems.push_back(item);
        } else {
            positions.push_back(screen);
        }
    }
    waypointSymbols.SetSymbols(positions);

    // Flags are cleared first so that after the loop below only points with a placed label carry
    // one.
    for (MapManager::RoutePoint& point : *route) {
        point.flag = false;
    }
    const int count = static_cast<int>(itemPositions.size());
    for (std::size_t i = 0; i < labelledItems.size() && i < labelOffsets.size(); ++i) {
        const int item = labelledItems[i];
        if (item < 0 || item >= count) {
            continue;
        }
        const auto [x, y] = toScreen(itemPositions[item]);
        labels[item].SetPosition(x + labelOffsets[i].first, y + labelOffsets[i].second);
        // Undoes the swap made in reloadData(). With five points, item 1 is route point 4 and item
        // 4 is route point 1; the others keep their number.
        int routeIndex = item;
        if (item == 1) {
            routeIndex = count - 1;
        } else if (item == count - 1) {
            routeIndex = 1;
        }
        if (routeIndex < static_cast<int>(route->size())) {
            (*route)[routeIndex].flag = true;
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, MAP,
                    "LayerFlightPlan::regenerateDrawPoints() Index out of waypoints vector size - probably less then "
                    "2 waypoints in vector");
        }
    }
    // The pieces follow the zoom: the next rebuild cuts the legs at the current scale.
    RouteStepParameters::setRouteDegreesPerPixel(MapManager::getDegreesPerPixel());
    renderer->markChanged();
    renderer->setClipBoxes(visible, departureBox, destinationBox);
}

void LayerFlightPlan::draw(const LatLonBox& visible, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
    if (needsLayout() && symbolsShown) {
        regenerateDrawPoints(visible);
    }
    setNeedsLayout(false);
    // The line is drawn at every zoom while the layer is visible, and comes first so that symbols
    // and labels lie over it.
    renderer->draw(lineColor);
    if (symbolsShown) {
        drawSymbols(viewport);
        drawLabels(viewport);
    }
}

void LayerFlightPlan::drawSymbols(const MapViewport& viewport) {
    // The two pops at the end pair with this call, so an early return in between would leave the
    // matrix stacks unbalanced.
    setScreenProjection(viewport);
    waypointSymbols.useShader();
    waypointSymbols.Draw();
    if (!airportSymbolItems.empty()) {
        glState->usePlainTextureShader();
        glState->setBlendMode(1);
        for (const int item : airportSymbolItems) {
            const auto symbol = airportSymbols.find(item);
            if (symbol != airportSymbols.end()) {
                symbol->second.draw(labelsShown);
            }
        }
    }
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}

void LayerFlightPlan::drawLabels(const MapViewport& viewport) {
    if (font == nullptr) {
        return;
    }
    font->beginPrint();
    for (const int item : labelledItems) {
        if (item < 0 || item >= static_cast<int>(labels.size()) || !isLabelDrawn(item)) {
            continue;
        }
        const Bounds bounds = labels[item].GetBounds();
        // Keeps a label that overlaps the viewport even partly: one spanning -10 to 20 is still
        // drawn when the left edge is 0.
        if (bounds.right >= viewport.left && bounds.left <= viewport.right && bounds.top >= viewport.bottom &&
            bounds.bottom <= viewport.top) {
            labels[item].Draw();
        }
    }
    font->endPrint();
}

bool LayerFlightPlan::labelContains(int item, double x, double y) {
    // Only labelled items have a placed label; the others still sit at (0, 0).
    return isLabelDrawn(item) && std::find(labelledItems.begin(), labelledItems.end(), item) != labelledItems.end() &&
           item < static_cast<int>(labels.size()) && labels[item].Contains(x, y);
}

bool LayerFlightPlan::hitTest(double x, double y) {
    if (!isVisible()) {
        return false;
    }
    // Airports go first, so a click on one reports its identifier and the Airport type. The
    // airport symbols are built from names, so looking up names[item] finds an existing entry.
    for (const int item : airportSymbolItems) {
        auto symbol = airportSymbols.find(item);
        if (symbol == airportSymbols.end() || item >= static_cast<int>(itemPositions.size())) {
            continue;
        }
        if (symbol->second.contains(x, y) || labelContains(item, x, y)) {
            if (onPointClicked) {
                onPointClicked(names[item], itemPositions[item], ApplicationDelegate::NavPointType::Airport);
            }
            return true;
        }
    }
    for (const int item : visibleItems) {
        if (item < 0 || item >= static_cast<int>(itemPositions.size())) {
            continue;
        }
        GenericBox box;
        // Recomputed from the current map position rather than taken from the last layout, and
        // shared with the declutter index, so the clickable area equals the space the symbol
        // claims.
        getSymbolBox(item, box);
        if (boxContains(box, x, y) || labelContains(item, x, y)) {
            if (onPointClicked) {
                onPointClicked(labels[item].copyTextMember(), itemPositions[item],
                               ApplicationDelegate::NavPointType::Waypoint);
            }
            return true;
        }
    }
    return false;
}
