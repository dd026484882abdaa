/*
 * Keeps the geometry of the moving map and converts between positions and window pixels. Two
 * private converters do the arithmetic both for the current scale and for the scale at maximum
 * zoom, with longitude wrapped and both axes measured from the view centre. The current scale is
 * the one last stored, so whoever changes the zoom or the size has to store a matching scale too.
 */
#include "Zava/Map/MapViewState.h"

#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Map.h"

#include <cmath>

namespace {
MapViewState gState;
}  // namespace

MapViewState& MapViewState::instance() {
    return gState;
}

void MapViewState::reset() {
    // The projection is uninstalled only when it is this object, so one installed by other code
    // stays in place.
    if (&Zava::mapProjection() == &gState) {
        Zava::setMapProjection(nullptr);
    }
    gState = MapViewState();
}

void MapViewState::latLonToScreen(double latitude, double longitude, double& x, double& y) const {
    toScreen(latitude, longitude, mScale, getPoleOvershoot(), x, y);
}

void MapViewState::screenToLatLon(double x, double y, double& latitude, double& longitude) const {
    toLatLon(x, y, mScale, latitude, longitude);
}

void MapViewState::latLonToScreenAtMaxZoom(double latitude, double longitude, double& x, double& y) const {
    toScreen(latitude, longitude, scaleAt(DrawManager::MAX_ZOOM), 0.0, x, y);
}

void MapViewState::screenToLatLonAtMaxZoom(double x, double y, double& latitude, double& longitude) const {
    toLatLon(x, y, scaleAt(DrawManager::MAX_ZOOM), latitude, longitude);
}

double MapViewState::degreesPerPixel(bool force) {
    // The cache is keyed by zoom alone, so a new scale at the same zoom is seen only when forced
    // or after dropDegreesPerPixel.
    if (mCachedZoom != mZoom || force) {
        mCachedZoom = mZoom;
        double latitude = 0.0;
        double left = 0.0;
        double right = 0.0;
        screenToLatLon(0.0, 0.0, latitude, left);
        screenToLatLon(1.0, 0.0, latitude, right);
        mCachedDegreesPerPixel = std::fabs(Zava::wrapLongitude(std::fabs(left - right)));
    }
    return mCachedDegreesPerPixel;
}

void MapViewState::dropDegreesPerPixel() {
    mCachedDegreesPerPixel = -1.0;
    mCachedZoom = -1.0;
}

void MapViewState::setSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    mHalfWidth = width / 2;
    mHalfHeight = height / 2;
}

double MapViewState::scaleAt(double zoom) const {
    // One nautical mile is one minute of arc.
    return DrawManager::getMilesPerScreenWidth(zoom) / 60.0 / mWidth;
}

double MapViewState::getPoleOvershoot() const {
    return mView != nullptr ? mView->getPoleOvershoot() : 0.0;
}

void MapViewState::toScreen(double latitude, double longitude, double scale, double overshoot, double& x,
                            double& y) const {
    x = Zava::wrapLongitude(longitude - mCenter.longitude) / scale + mHalfWidth;
    // The overshoot is added to the latitude before scaling: at 0.01 degrees per pixel an
    // overshoot of 0.5 moves the point up by 50 pixels.
    y = (latitude - mCenter.latitude + overshoot) / scale + mHalfHeight;
}

void MapViewState::toLatLon(double x, double y, double scale, double& latitude, double& longitude) const {
    longitude = Zava::wrapLongitude((x - mHalfWidth) * scale + mCenter.longitude);
    latitude = (y - mHalfHeight) * scale + mCenter.latitude;
}
