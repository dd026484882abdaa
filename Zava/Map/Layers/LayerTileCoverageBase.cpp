/*
 * Lets several coverage layers share one process-wide tile table. Events only mark the table
 * dirty; the first visible layer to draw recomputes states and rectangles, and later layers read
 * the result. Subclasses choose the rect style and the flag that picks their tiles.
 */
#include "Zava/Map/Layers/LayerTileCoverageBase.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/MapManager.h"

#include <vector>

LayerTileCoverageBase::LayerTileCoverageBase(std::string name, IWxDataManager* weather)
    : Layer(std::move(name)), LayerTileInfoBase(weather) {}

std::uint64_t LayerTileCoverageBase::getChangeGeneration() const {
    // A tile found unreadable by another layer's draw changes this picture too.
    return Layer::getChangeGeneration() + TileStateTable::generation() + unreadableTileCount();
}

void LayerTileCoverageBase::reloadData() {
    TileStateTable::markDirty();
}

void LayerTileCoverageBase::onMoveStart() {
    TileStateTable::markDirty();
}

void LayerTileCoverageBase::invalidate(int, int, int, int) {
    degreesPerPixel = MapManager::getDegreesPerPixel(true);
    TileStateTable::markDirty();
}

// degreesPerPixel belongs to each layer while the table is shared: whichever layer draws first
// computes the rectangles with its own value, so every coverage layer needs the zoom and size
// events.
void LayerTileCoverageBase::setZoom(double zoom) {
    Layer::setZoom(zoom);
    TileStateTable::markDirty();
    degreesPerPixel = MapManager::getDegreesPerPixel();
}

void LayerTileCoverageBase::setVisible(bool visible) {
    Layer::setVisible(visible);
    if (visible) {
        TileStateTable::markDirty();
    }
}

void LayerTileCoverageBase::refreshTiles() {
    // The weather patches under the top layer load their tiles in this same frame: one that
    // turns out unreadable is missing data now, not at the next move or download.
    TileStateTable::noteUnreadableTiles(unreadableTileCount());
    if (TileStateTable::isDirty()) {
        updateTileStates();
        // updateTileStates has already cleared the dirty flag, so this call has to stay in the
        // same branch; a second isDirty test would skip it.
        updateTileGeometry();
        TileStateTable::clearDirty();
    }
}

void LayerTileCoverageBase::drawTileRect(const TileState& tile) {
    const Bounds bounds = tile.rectangle.getBounds();
    rect.setCorners(bounds.left, bounds.top, bounds.right, bounds.bottom);
    rect.draw();
}

// The flag is a pointer to a bool member, so one loop serves different fills, for example
// &TileState::missing.
void LayerTileCoverageBase::drawFlaggedTiles(const MapViewport& viewport, bool TileState::*flag) {
    if (!isVisible()) {
        return;
    }
    refreshTiles();
    setScreenProjection(viewport);
    const int blendMode = glState->setBlendMode(1);
    glState->usePlainColorShader();
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    for (const auto& [column, row] : tiles) {
        const TileState& tile = TileStateTable::at(column, row);
        if (tile.*flag) {
            drawTileRect(tile);
        }
    }
    // Restores the caller's blend mode, and the pops balance setScreenProjection; returning
    // between the two would leave the matrix stacks uneven.
    glState->setBlendMode(blendMode);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
