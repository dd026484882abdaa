/*
 * Finds the world tiles in view by comparing each tile's rectangle in pixels with the screen. The
 * free functions share one grid, and a copy gives the result of the last update, so the update
 * must follow the view change and come before the copy.
 */
#include "Zava/Map/CoverageTileGrid.h"

#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/Geodesy.h"

#include <array>
#include <memory>

namespace {

std::unique_ptr<CoverageTileGrid> gGrid;

constexpr std::array<double, CoverageTileGrid::ROWS + 1> ROW_EDGES = {-90, -60, -40, -20, 0, 20, 40, 60, 90};

}  // namespace

void CoverageTileGrid::update() {
    mVisible.clear();
    const double degreesPerPixel = MapManager::getDegreesPerPixel();
    const int width = MapManager::getScreenWidth();
    const int height = MapManager::getScreenHeight();
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            const LatLonBox box = coverageTileBox(column, row);
            double x = 0.0;
            double y = 0.0;
            // Plain averages: column 0's centre is 189, which the conversion wraps.
            MapManager::latLonToScreen((box.south + box.north) / 2.0, (box.west + box.east) / 2.0, x, y);
            // At 0.1 degrees per pixel a 30 degree tile has a half width of 150 pixels: centred at
            // x = -149 it is in view, at -150 it only touches the edge and is left out.
            const double halfWidth = (box.east - box.west) / degreesPerPixel / 2.0;
            const double halfHeight = (box.north - box.south) / degreesPerPixel / 2.0;
            if (x + halfWidth > 0.0 && x - halfWidth < width && y + halfHeight > 0.0 && y - halfHeight < height) {
                mVisible.emplace_back(column, row);
            }
        }
    }
}

LatLonBox coverageTileBox(int column, int row) {
    // Column 1 starts at 30 - 186 = -156.
    const double west = wrapLongitude(30.0 * column - 186.0);
    const std::size_t band = static_cast<std::size_t>(row);
    return LatLonBox(ROW_EDGES[band], west, ROW_EDGES[band + 1], west + 30.0);
}

void ensureCoverageTileGrid() {
    if (!gGrid) {
        gGrid = std::make_unique<CoverageTileGrid>();
    }
}

void destroyCoverageTileGrid() {
    gGrid.reset();
}

void updateVisibleCoverageTiles() {
    ensureCoverageTileGrid();
    gGrid->update();
}

void copyVisibleCoverageTiles(std::vector<CoverageTile>& out) {
    if (gGrid) {
        out = gGrid->visibleTiles();
    } else {
        out.clear();
    }
}
