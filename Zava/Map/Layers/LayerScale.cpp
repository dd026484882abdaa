/*
 * Draws a distance bar with a tick at each end, dark halos and a label in nautical miles.
 * recompute derives the geometry from the map view and stores it in members, which draw and
 * getExtent then read. Position, zoom and move events trigger it directly. draw also compares the
 * current view with the one last computed for, so a change that came without an event is picked up
 * in the next frame.
 */
#include "Zava/Map/Layers/LayerScale.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/MapManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double NM_AROUND_EQUATOR = 21602.5;
constexpr double LABEL_FONT_MILLIMETRES = 4.43;

// Each line is followed by its halo: the constructor styles even indices as lines and odd ones as
// halos, so new entries must keep the pairs.
enum LineIndex : std::size_t { LEFT_TICK, LEFT_TICK_HALO, BAR, BAR_HALO, RIGHT_TICK, RIGHT_TICK_HALO };

}  // namespace

// Rounds down to a multiple of the largest step that fits: 347 becomes 300, 47 becomes 40 and 1234
// becomes 1200. Below 1 the result is 0, which recompute takes as no room for a bar.
double LayerScale::readableDistance(double distance) {
    for (const double step : {100.0, 10.0, 1.0}) {
        if (distance >= step) {
            return std::floor(distance / step) * step;
        }
    }
    return 0.0;
}

LayerScale::LayerScale(std::string name) : Layer(std::move(name)), mTickLength(10.0 / getScaleRatio()) {
    mLabel.setColor(GuiColors::dlsText);
    mLabel.setFontHeightMm(LABEL_FONT_MILLIMETRES);
    for (std::size_t i = 0; i < mLines.size(); ++i) {
        const bool halo = i % 2 == 1;
        mLines[i].setColor(halo ? NamedColors::black : GuiColors::dlsText);
        mLines[i].setLineWidth(halo ? 4.0 : 2.0);
    }
}

void LayerScale::setPosition(int anchorX, int verticalOffset) {
    if (anchorX == mAnchorX && verticalOffset == mVerticalOffset) {
        return;
    }
    mAnchorX = anchorX;
    mVerticalOffset = verticalOffset;
    // A new place takes effect now, not at the map's next move.
    recompute();
    markChanged();
}

void LayerScale::invalidate(int, int, int, int bottom) {
    mViewportBottom = bottom;
    recompute();
}

void LayerScale::onMoveStart() {
    recompute();
}

void LayerScale::onMapMoved() {
    Layer::onMapMoved();
    recompute();
}

void LayerScale::setZoom(double zoom) {
    Layer::setZoom(zoom);
    recompute();
}

// The snapshot that draw compares: a change in one of these values makes the next frame recompute.
LayerScale::View LayerScale::currentView() const {
    const LatLon& centre = MapManager::getCenterRef();
    return View{centre.latitude,
                centre.longitude,
                MapManager::getScale(),
                getZoom(),
                MapManager::getScreenWidth(),
                MapManager::getScreenHeight(),
                mViewportBottom,
                mAnchorX,
                mVerticalOffset};
}

void LayerScale::setLine(std::size_t index, double x1, double y1, double x2, double y2) {
    mLines[index].storeFourCoordinates(x1, y1, x2, y2);
}

void LayerScale::recompute() {
    // Stored ahead of the early returns, so a view that hides the bar is remembered too and is not
    // computed again every frame.
    mComputedFor = currentView();
    mHidden = false;
    mTickLength = 10.0 / getScaleRatio();
    const double x0 = mAnchorX;
    const double y0 = mViewportBottom + mVerticalOffset;
    // Rounding the zoom keeps the starting distance steady between levels: 3.6 and 4.4 both use
    // level 4.
    double distance = 2.0 * DrawManager::getMilesPerInchOnEquator(std::round(getZoom()));

    double latitude = 0.0;
    double longitude = 0.0;
    MapManager::screenToLatLon(x0, y0, latitude, longitude);
    // At the poles a degree of longitude has no length, and the division by nmPerDegree below
    // would have no usable result.
    if (latitude <= -90.0 || latitude >= 90.0) {
        mHidden = true;
        return;
    }
    // A degree of longitude shrinks with the cosine of the latitude: about 60 NM at the equator,
    // about 30 NM at 60 degrees.
    const double nmPerDegree = std::cos(latitude * M_PI / 180.0) * NM_AROUND_EQUATOR / 360.0;
    double latitude0 = 0.0;
    double longitude0 = 0.0;
    double latitude1 = 0.0;
    double longitude1 = 0.0;
    // Two neighbouring pixels on the bar's own row give the longitude per pixel at that latitude.
    MapManager::screenToLatLon(0.0, y0, latitude0, longitude0);
    MapManager::screenToLatLon(1.0, y0, latitude1, longitude1);
    const double nmPerPixel = std::abs(longitude0 - longitude1) * nmPerDegree;
    mBarLimit = 2.0 * DrawManager::getDisplayValue();
    if (nmPerPixel <= 0.0 || distance <= 0.0) {
        mHidden = true;
        return;
    }
    // The limit is in pixels. With a limit of 200 and 0.37 NM per pixel, 100 NM would need 270
    // pixels; the 74 NM that fit are cut to 70, about 189 pixels.
    if (distance / nmPerPixel > mBarLimit) {
        distance = readableDistance(mBarLimit * nmPerPixel);
        if (distance < 1.0) {
            mHidden = true;
            return;
        }
    }
    mDistance = distance;

    double endX = 0.0;
    double endY = 0.0;
    // The end point goes through the map projection as a longitude offset: 60 NM at 60 degrees
    // latitude is about 2 degrees east.
    MapManager::latLonToScreen(latitude, longitude + distance / nmPerDegree, endX, endY);
    mBarRight = static_cast<int>(std::lround(endX));
    mBarLeft = static_cast<int>(std::lround(x0));
    mBarY = static_cast<int>(std::lround(y0));
    mTickTop = static_cast<int>(std::lround(mTickLength + y0));

    const double left = mBarLeft;
    const double right = mBarRight;
    const double y = mBarY;
    const double top = mTickTop;
    setLine(BAR, left, y, right, y);
    setLine(BAR_HALO, left - 1.0, y, right + 1.0, y);
    // Ticks sit one pixel inside the ends, so their 2-pixel width finishes flush with the bar.
    setLine(LEFT_TICK, left + 1.0, y, left + 1.0, top);
    setLine(LEFT_TICK_HALO, left + 1.0, y - 1.0, left + 1.0, top + 1.0);
    setLine(RIGHT_TICK, right - 1.0, y, right - 1.0, top);
    setLine(RIGHT_TICK_HALO, right - 1.0, y - 1.0, right - 1.0, top + 1.0);

    mLabelText = std::to_string(static_cast<int>(distance)) + " NM";
    const int textWidth = mLabel.font != nullptr ? mLabel.getTextWidth(mLabelText) : 0;
    const int lineHeight = mLabel.font != nullptr ? mLabel.getLineHeight() : 0;
    // Centred on the bar: from 100 to 240 with a text 50 wide, the label starts at 145.
    mLabelX = static_cast<int>(std::lround((left + right) / 2.0 - textWidth / 2.0));
    mLabelY = static_cast<int>(std::lround(mTickTop - lineHeight / 3.0));
}

Bounds LayerScale::getExtent() const {
    const int textWidth = mLabel.font != nullptr ? mLabel.getTextWidth(mLabelText) : 0;
    const int lineHeight = mLabel.font != nullptr ? mLabel.getLineHeight() : 0;
    // The halos reach a pixel past the lines and are 4 pixels wide.
    constexpr double HALO = 2.0;
    return {std::min<double>(mBarLeft - 1, mLabelX) - HALO, std::max<double>(mBarRight + 1, mLabelX + textWidth) + HALO,
            mBarY - 1 - HALO, std::max<double>(mTickTop + 1 + HALO, mLabelY + lineHeight)};
}

void LayerScale::draw(const LatLonBox&, const MapViewport& viewport) {
    // Taken over before the comparison, because the viewport's bottom is part of the view and
    // moves the bar.
    mViewportBottom = viewport.bottom;
    // A move the program makes (an animation's steps, a centre applied at the next update) need not
    // pass through the events above in the order that leaves the bar right: the frame checks.
    if (mComputedFor && currentView() != *mComputedFor) {
        recompute();
    }
    if (mHidden || glState == nullptr) {
        return;
    }
    setScreenProjection(viewport);
    glState->usePlainColorShader();
    const int saved = glState->setBlendMode(0);
    // All halos come before any line; otherwise the bar's halo would paint over the foot of a tick
    // already drawn.
    for (const std::size_t halo : {LEFT_TICK_HALO, BAR_HALO, RIGHT_TICK_HALO}) {
        mLines[halo].draw();
    }
    for (const std::size_t line : {LEFT_TICK, BAR, RIGHT_TICK}) {
        mLines[line].draw();
    }
    glState->setBlendMode(1);
    if (mLabel.font != nullptr) {
        mLabel.print(mLabelText, mLabelX, mLabelY);
    }
    glState->setBlendMode(saved);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
