/*
 * Makes two passes over the visible tiles: first a text box for each tile where at least one
 * switched-on product is not counted missing, then the outlines of flagged tiles, or of all of
 * them with the grid on. The shared table is refreshed before both passes read it.
 */
#include "Zava/Map/Layers/LayerTileCoverageTop.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/TileStateTable.h"

namespace {
constexpr double LARGE_MM = 4.43;
constexpr double SMALL_MM = 3.544;

// Without a font the height is 0. The constructor calls this once per size and keeps the results.
float lineHeight(double millimetres) {
    const BitmapFont* font = getFontByMillimetres(millimetres);
    return font != nullptr ? static_cast<float>(font->getLineHeight()) : 0.0f;
}
}  // namespace

LayerTileCoverageTop::LayerTileCoverageTop(std::string name, IWxDataManager* weather)
    : LayerTileCoverageBase(std::move(name), weather),
      mLargeLine(lineHeight(LARGE_MM)),
      mSmallLine(lineHeight(SMALL_MM)) {
    rect.setOutlineAndFill(true, false);
    rect.setColor(MapColors::tileEdge);
    rect.setLineWidth(1.0);
}

void LayerTileCoverageTop::draw(const LatLonBox&, const MapViewport& viewport) {
    // Cleared before the visibility test, so a hidden layer reports no boxes.
    mLastBoxes.clear();
    if (!isVisible()) {
        return;
    }
    refreshTiles();
    setScreenProjection(viewport);
    const int blendMode = glState->setBlendMode(1);
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    for (const auto& [column, row] : tiles) {
        const TileState& tile = TileStateTable::at(column, row);
        // Also skips a tile with no product switched on, as 0 equals 0. With three products on and
        // two missing, the box is drawn.
        if (tile.missingCount == tile.productCount) {
            continue;
        }
        TileTextBox box(mLargeLine, mSmallLine);
        box.layout(tile, getProductSources(), viewport, getScaleRatio(), mControlAreas);
        box.draw();
        mLastBoxes.push_back(std::move(box));
    }
    glState->usePlainColorShader();
    for (const auto& [column, row] : tiles) {
        const TileState& tile = TileStateTable::at(column, row);
        if (tile.missing || mShowAllTileEdges) {
            drawTileRect(tile);
        }
    }
    glState->setBlendMode(blendMode);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
