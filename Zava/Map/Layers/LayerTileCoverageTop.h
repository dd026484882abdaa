#pragma once

#include "Zava/Map/Layers/LayerTileCoverageBase.h"
#include "Zava/Map/Layers/TileTextBox.h"

#include <vector>

/// Above the weather: a text box per tile naming the products that miss data
/// there, and the outlines of those tiles (of every tile with the tile grid on).
class LayerTileCoverageTop : public LayerTileCoverageBase {
public:
    LayerTileCoverageTop(std::string name, IWxDataManager* weather);
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;

    bool getShowAllTileEdges() const { return mShowAllTileEdges; }
    void setShowAllTileEdges(bool show) {
        mShowAllTileEdges = show;
        markChanged();
    }
    void setControlAreas(const MapControlAreas& areas) {
        mControlAreas = areas;
        markChanged();
    }
    /// The boxes laid out by the last draw (for the layer's tests).
    const std::vector<TileTextBox>& getLastBoxes() const { return mLastBoxes; }

private:
    bool mShowAllTileEdges = false;
    float mLargeLine;
    float mSmallLine;
    std::vector<TileTextBox> mLastBoxes;
    MapControlAreas mControlAreas;
};
