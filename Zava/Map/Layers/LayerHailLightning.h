#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

/// ConRad hail and lightning cells. A cell is shown only once the map is zoomed
/// in far enough that its symbol covers no more than a share of the cell, so
/// the symbols are remade at every zoom change. A click takes no action: the
/// cells have no text window.
class LayerHailLightning : public LayerTextProducts {
public:
    LayerHailLightning(std::string name, LoadItems loadItems, IsTextWindowOpen isTextWindowOpen,
                       DeclutterIndex& index);

    void reloadData() override;
    void setZoom(double zoom) override;

protected:
    /// The area a cell symbol covers at the current zoom, in square degrees.
    virtual double symbolFootprint() const;

private:
    void makeSymbols();
};
