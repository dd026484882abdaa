#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Map/Layers/Layer.h"

#include <vector>

class DeclutterIndex;

/// Debug view of a declutter index: the outlines of its tree nodes or of the
/// boxes it holds, as lines in one colour. The index fills the vertices only
/// while the layer is shown.
class LayerBoxesGrid : public Layer {
public:
    /// name chooses the index's grid ("Quad tree nodes", "Shapefiles bboxes grid",
    /// "Text products bboxes grid", "Symbols bboxes grid"). The index must outlive the layer.
    LayerBoxesGrid(std::string name, const Color& color, DeclutterIndex& index);
    ~LayerBoxesGrid() override;

    void setVisible(bool visible) override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    /// The index fills the boxes only in the map's declutter pass, which the map counts as a change.
    bool reportsChanges() const override { return true; }

    const std::vector<float>& getVertices() const { return mVertices; }
    const Color& getColor() const { return mColor; }

private:
    void drawShifted(float longitudeShift);

    std::vector<float> mVertices;
    Color mColor;
    DeclutterIndex& mIndex;
};
