#pragma once

#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerTileInfoBase.h"

struct TileState;

/// A layer over the coverage tiles that draws from the shared tile state
/// table in screen pixels. Moves, zoom, size and data changes mark the table
/// for recomputation by whichever coverage layer draws first.
class LayerTileCoverageBase : public Layer, public LayerTileInfoBase {
public:
    bool reportsChanges() const override { return true; }
    /// The shared tile table changes with any coverage layer's events.
    std::uint64_t getChangeGeneration() const override;
    LayerTileCoverageBase(std::string name, IWxDataManager* weather);

    void reloadData() override;
    void onMoveStart() override;
    void invalidate(int left, int right, int top, int bottom) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

protected:
    /// Recomputes the table when it is marked.
    void refreshTiles();
    /// Fills or outlines the tile's rectangle with the layer's style.
    void drawTileRect(const TileState& tile);
    /// The visible layer's pass of the fill layers: every visible tile whose flag is set.
    void drawFlaggedTiles(const MapViewport& viewport, bool TileState::*flag);

    Zava::Rect rect;
};
