/*
 * Supplies the default behaviour of a map layer: it draws nothing, declines pointer input and
 * answers most events by stepping the change generation. The map compares that number to decide
 * whether its kept picture still holds, so an override of such an event must call the base method
 * or markChanged itself if it reports changes.
 */
#include "Zava/Map/Layers/Layer.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/display/DisplayScale.h"

namespace {
// Shared by all layers and overwritten by each constructor; 1.0 until the first layer exists.
double gScaleRatio = 1.0;
}  // namespace

Layer::Layer(std::string name) : mName(std::move(name)) {
    gScaleRatio = DisplayScale::getInstance().getScaleRatio();
}

void Layer::draw(const LatLonBox&, const MapViewport&) {}

void Layer::drawUncoveredStrips(const LatLonBox& visible, const MapViewport& viewport,
                                const std::vector<ScissorRect>& strips) {
    // The whole draw runs once per strip, so three strips cost three passes, each clipped to its
    // own pixels.
    for (const ScissorRect& strip : strips) {
        glState->pushScissor(strip.x, strip.y, strip.width, strip.height, true);
        drawUncovered(visible, viewport);
        glState->popScissor();
    }
}

void Layer::update(double) {}

void Layer::clear() {
    markChanged();
}

void Layer::reloadData() {
    markChanged();
}

void Layer::invalidate(int, int, int, int) {
    markChanged();
}

void Layer::onMoveStart() {
    markChanged();
}

void Layer::onMapMoved() {
    markChanged();
}

bool Layer::onPointerDown(double, double) {
    return false;
}

bool Layer::onPointerUp(double, double) {
    return false;
}

bool Layer::onPointerDrag(double, double) {
    return false;
}

bool Layer::hitTest(double, double) {
    return false;
}

void Layer::setZoom(double zoom) {
    mZoom = zoom;
    markChanged();
}

void Layer::setVisible(bool visible) {
    // Setting the same visibility again leaves the generation alone, unlike setZoom and
    // setIntSetting, which step it even for an equal value.
    if (visible != mVisible) {
        markChanged();
    }
    mVisible = visible;
}

bool Layer::isVisible() const {
    return mVisible;
}

void Layer::setIntSetting(int value) {
    mIntSetting = value;
    markChanged();
}

void Layer::hook() {
    markChanged();
}

double Layer::getScaleRatio() {
    return gScaleRatio;
}

void Layer::setScreenProjection(const MapViewport& viewport) {
    // For a window of 800 by 600, (0, 0) is the lower-left corner and (800, 600) the upper-right.
    glState->pushProjectionMatrix(Matrix4::ortho(static_cast<float>(viewport.left), static_cast<float>(viewport.right),
                                                 static_cast<float>(viewport.bottom), static_cast<float>(viewport.top),
                                                 -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
}
