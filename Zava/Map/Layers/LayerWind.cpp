/*
 * Builds wind barbs from a grid that a callback supplies, and draws them. The barbs hold screen
 * pixels, not coordinates, so a new zoom, level, view or data only raises a shared stale flag. The
 * next draw() while the layer is visible rebuilds them once from the visible box, and later draws
 * reuse them.
 */
#include "Zava/Map/Layers/LayerWind.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cstddef>

namespace {
using zuz::modules::DRAW;
}  // namespace

LayerWind::LayerWind(std::string name, GetWindGrid getWindGrid)
    : Layer(std::move(name)), mGetWindGrid(std::move(getWindGrid)) {}

void LayerWind::setZoom(double zoom) {
    Layer::setZoom(zoom);
    mDirty = true;
}

void LayerWind::setIntSetting(int flightLevel) {
    Layer::setIntSetting(flightLevel);
    mDirty = true;
}

void LayerWind::invalidate(int, int, int, int) {
    mDirty = true;
}

void LayerWind::onMoveStart() {
    mDirty = true;
}

void LayerWind::reloadData() {
    mDirty = true;
    markChanged();
}

void LayerWind::rebuildBarbs(const LatLonBox& visible) {
    WindInfo grid;
    grid.south = visible.south;
    grid.west = visible.west;
    grid.north = visible.north;
    grid.east = visible.east;
    // The setting is a flight level in hundreds of feet, the callback wants thousands: 340 gives
    // 34, and 345 gives 34 too.
    const int level = getIntSetting() / 10;
    // The old barbs are cleared only after a successful fetch, so without a new grid they stay.
    if (!mGetWindGrid || !mGetWindGrid(getZoom(), level, MapManager::getDegreesPerPixel(), grid)) {
        return;
    }
    mBarbs.clear();
    if (grid.rows < 2 || grid.columns < 2) {
        // One row or column gives no grid step to place the points by.
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                "LayerWind: wind grid of " << grid.rows << " x " << grid.columns << " points is not drawn");
        return;
    }
    const std::size_t nodes = static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.columns);
    // The loops below index both arrays up to nodes - 1 without further checks.
    if (grid.speeds.size() < nodes || grid.directions.size() < nodes) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "LayerWind: wind grid with fewer values than its " << nodes << " points");
        return;
    }
    // Rows points span rows - 1 gaps: 5 rows over 10 degrees give 2.5. Columns are placed by the
    // same step, counted from the west edge.
    const double step = (grid.north - grid.south) / (grid.rows - 1);
    mBarbs.reserve(nodes);
    for (int column = 0; column < grid.columns; ++column) {
        for (int row = 0; row < grid.rows; ++row) {
            const std::size_t index =
                static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns);
            const double speed = grid.speeds[index];
            // Written as a negation so that a NaN speed is skipped as well.
            if (!(speed >= MIN_SPEED_KNOTS)) {
                continue;
            }
            double x = 0.0;
            double y = 0.0;
            // Row 0 is the northern edge, so latitude falls as the row rises.
            MapManager::latLonToScreen(grid.north - row * step, grid.west + column * step, x, y);
            Zava::WindBarb& barb = mBarbs.emplace_back();
            barb.setWind(speed, true, false);
            barb.setRotation(grid.directions[index]);
            barb.setAnchor(x, y);
        }
    }
}

void LayerWind::draw(const LatLonBox& visible, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
    if (mDirty) {
        rebuildBarbs(visible);
        mDirty = false;
    }
    setScreenProjection(viewport);
    glState->usePlainTextureShader();
    glState->setBlendMode(1);
    for (Zava::WindBarb& barb : mBarbs) {
        barb.draw();
    }
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}
