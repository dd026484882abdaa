/*
 * Polls the own position and draws a rotated symbol there in screen coordinates. Updates, zoom
 * changes, invalidation and the start of a move only set a dirty flag; the next visible draw then
 * projects the position again and clears it.
 */
#include "Zava/Map/Layers/LayerOwnship.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/MapManager.h"

#include <numbers>

namespace {
constexpr double MOVE_TOLERANCE_DEGREES = 0.0001;
}

LayerOwnship::LayerOwnship(std::string name, GetOwnPosition getOwnPosition)
    : Layer(std::move(name)), mPosition(0, 0), mGetOwnPosition(std::move(getOwnPosition)) {
    mSymbol.setSymbol("ownship.png");
    mSymbol.setCentred(true);
    mSymbol.setScale(0.3);
}

void LayerOwnship::update(double) {
    if (!mGetOwnPosition) {
        return;
    }
    // Starts from the last position, so a callback that leaves it untouched counts as no movement.
    LatLon position = mPosition;
    mGetOwnPosition(position);
    if (position.isNear(mPosition, MOVE_TOLERANCE_DEGREES)) {
        return;
    }
    // The bearing needs the old position, so it is computed before mPosition is overwritten.
    mHeading = LatLon::initialBearingRad(mPosition, position) * 180.0 / std::numbers::pi;
    mPosition = position;
    mDirty = true;
    markChanged();
}

void LayerOwnship::invalidate(int, int, int, int) {
    mDirty = true;
}

void LayerOwnship::setZoom(double) {
    mDirty = true;
}

void LayerOwnship::onMoveStart() {
    mDirty = true;
}

void LayerOwnship::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
    // While the layer is hidden the flag stays set, so the symbol is placed anew when it shows
    // again.
    if (mDirty) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(mPosition.latitude, mPosition.longitude, x, y);
        mSymbol.setAnchor(x, y);
        mSymbol.setRotation(mHeading);
        mDirty = false;
    }
    setScreenProjection(viewport);
    glState->usePlainTextureShader();
    const int blend = glState->setBlendMode(1);
    mSymbol.draw();
    glState->setBlendMode(blend);
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}
