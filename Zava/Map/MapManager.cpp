#include "Zava/Map/MapManager.h"

#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/services/IAirportLists.h"
#include "Zava/Map/services/IMapScreen.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

MapManager* gInstance = nullptr;

/// The zoom whose whole part decides when the view must be rebuilt.
int integerZoom(double zoom) {
    return static_cast<int>(zoom + 0.01);
}

}  // namespace

MapManager::MapManager(MapCollaborators collaborators) : mCollaborators(std::move(collaborators)) {
    // Checked before anything process-wide is touched, so a failed second map leaves the first intact.
    if (gInstance != nullptr) {
        throw std::runtime_error("Multiple instances of MapManager");
    }
    MapViewState& state = MapViewState::instance();
    mIntegerZoom = static_cast<int>(state.getZoom());
    state.dropDegreesPerPixel();
    mMap = std::make_unique<Map>(mCollaborators.screen, std::vector<IDeclutterIndex*>{});
    state.setView(mMap.get());
    Zava::setMapProjection(&state);
    if (mCollaborators.buildLayers) {
        mCollaborators.buildLayers(*this);
    } else {
        createLayers();
    }
    mMap->setFlightLevel(mFlightLevel);
    if (mCollaborators.airportLists != nullptr) {
        mCollaborators.airportLists->addObserver(this);
    }
    gInstance = this;
}

MapManager::~MapManager() {
    gInstance = nullptr;
    if (mCollaborators.airportLists != nullptr) {
        mCollaborators.airportLists->removeObserver(this);
    }
    mMap->clearLayers();
    mMap->deleteLayers();
    SymbolManager::destroyInstance();
    MapViewState& state = MapViewState::instance();
    if (state.getView() == mMap.get()) {
        state.setView(nullptr);
    }
    if (&Zava::mapProjection() == &state) {
        Zava::setMapProjection(nullptr);
    }
    mMap.reset();
}

MapManager* MapManager::getInstance() {
    return gInstance;
}

void MapManager::setFlightPlan(const TFlightPlanElements& plan) {
    mRoutePoints.clear();
    mRoutePoints.reserve(plan.waypoints.size());
    for (const FlightPlanWaypoint& waypoint : plan.waypoints) {
        mRoutePoints.push_back(RoutePoint{waypoint, false});
    }
    mMap->invalidate();
}

void MapManager::getCenter(double& longitude, double& latitude) {
    const LatLon& centre = MapViewState::instance().getCenter();
    longitude = centre.longitude;
    latitude = centre.latitude;
}

const LatLon& MapManager::getCenterRef() {
    return MapViewState::instance().getCenter();
}

void MapManager::moveCenterBy(const LatLon& offset) {
    MapViewState& state = MapViewState::instance();
    LatLon centre = state.getCenter();
    centre += offset;
    state.setCenter(centre);
}

double MapManager::getZoom() {
    return MapViewState::instance().getZoom();
}

double MapManager::getScale() {
    return MapViewState::instance().getScale();
}

double MapManager::getDegreesPerPixel(bool force) {
    return MapViewState::instance().degreesPerPixel(force);
}

int MapManager::getScreenWidth() {
    return MapViewState::instance().getWidth();
}

int MapManager::getScreenHeight() {
    return MapViewState::instance().getHeight();
}

LatLonBox MapManager::getVisibleBox() {
    const Map* view = MapViewState::instance().getView();
    return view != nullptr ? view->getVisibleBox() : LatLonBox();
}

void MapManager::latLonToScreen(double latitude, double longitude, double& x, double& y) {
    MapViewState::instance().latLonToScreen(latitude, longitude, x, y);
}

void MapManager::screenToLatLon(double x, double y, double& latitude, double& longitude) {
    MapViewState::instance().screenToLatLon(x, y, latitude, longitude);
}

void MapManager::latLonToScreenAtMaxZoom(double latitude, double longitude, double& x, double& y) {
    MapViewState::instance().latLonToScreenAtMaxZoom(latitude, longitude, x, y);
}

void MapManager::screenToLatLonAtMaxZoom(double x, double y, double& latitude, double& longitude) {
    MapViewState::instance().screenToLatLonAtMaxZoom(x, y, latitude, longitude);
}

void MapManager::setCenter(double latitude, double longitude) {
    mPendingCenter = LatLon(latitude, longitude);
    mPendingCenter.normalize();
    mHasPendingCenter = true;
}

void MapManager::setZoom(double zoom) {
    if (std::isnan(zoom)) {
        return;
    }
    zoom = std::clamp(zoom, 0.0, MAX_ZOOM);
    MapViewState& state = MapViewState::instance();
    if (zoom == state.getZoom()) {
        return;
    }
    state.setZoom(zoom);
    state.setScale(state.scaleAt(zoom));
    mMap->setZoom(zoom);
    if (integerZoom(zoom) != mIntegerZoom) {
        mMap->invalidate();
        mIntegerZoom = integerZoom(zoom);
    } else {
        // Layers may rebuild their symbols on a zoom step: the declutter pass must see them.
        mMap->markDeclutterStale();
    }
}

void MapManager::zoomAtPoint(double zoom, double x, double y) {
    double latitude = 0.0;
    double longitude = 0.0;
    screenToLatLon(x, y, latitude, longitude);
    setZoom(zoom);
    double movedX = 0.0;
    double movedY = 0.0;
    latLonToScreen(latitude, longitude, movedX, movedY);
    panBy(x - movedX, y - movedY);
}

void MapManager::panBy(double dx, double dy) {
    MapViewState& state = MapViewState::instance();
    const double centreX = state.getHalfWidth();
    const double centreY = state.getHalfHeight() + state.getPoleOvershoot() / state.getScale();
    LatLon centre;
    state.screenToLatLon(centreX - dx, centreY - dy, centre.latitude, centre.longitude);
    centre.normalize();
    state.setCenter(centre);
    mMap->moveStarted();
}

void MapManager::zoomToBox(const LatLonBox& box, double& zoom, LatLon& centre) const {
    const MapViewState& state = MapViewState::instance();
    centre = box.center();
    // The corners' latitude offsets, normalised; the longitude reach is half the
    // box's width either way, so a box wider than the world never seems to fit.
    const auto latitudeOffset = [&centre](double latitude) {
        LatLon offset(latitude - centre.latitude, 0.0);
        offset.normalize();
        return offset.latitude;
    };
    const double north = latitudeOffset(box.north);
    const double south = latitudeOffset(box.south);
    const double span = box.west > box.east ? box.east + 360.0 - box.west : box.east - box.west;
    const double halfSpan = span / 2.0;
    const int windowWidth = mCollaborators.screen != nullptr ? mCollaborators.screen->getMapWidth() : state.getWidth();
    const int windowHeight =
        mCollaborators.screen != nullptr ? mCollaborators.screen->getMapHeight() : state.getHeight();
    zoom = MAX_ZOOM;
    while (zoom > 0.0) {
        const double scale = state.scaleAt(zoom);
        const double left = -halfSpan / scale + state.getHalfWidth();
        const double right = halfSpan / scale + state.getHalfWidth();
        const double top = north / scale + state.getHalfHeight();
        const double bottom = south / scale + state.getHalfHeight();
        if (left >= 0.0 && right <= windowWidth && top <= windowHeight && bottom >= 0.0) {
            return;
        }
        zoom -= 1.0;
    }
}

void MapManager::resize() {
    if (mCollaborators.screen == nullptr) {
        return;
    }
    const int width = mCollaborators.screen->getMapWidth();
    const int height = mCollaborators.screen->getMapHeight();
    // A collapsed window keeps the last view: a scale over zero pixels means nothing.
    if (width <= 0 || height <= 0) {
        return;
    }
    MapViewState& state = MapViewState::instance();
    state.setSize(width, height);
    state.setScale(state.scaleAt(state.getZoom()));
    state.degreesPerPixel(true);
    mMap->invalidate();
    mMap->requestLayerResize();
}

void MapManager::invalidateMap() {
    mMap->invalidate();
}

void MapManager::createLayers() {
    // The stack of the moving map comes with the layers; until then the map has none.
}
