#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

/// Text-product layers whose symbols may carry an area outline.
class LayerPolygonTextProducts : public LayerTextProducts {
public:
    /// Registers the text client, so subclasses must not.
    LayerPolygonTextProducts(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                             IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index);

protected:
    /// Every shown outline in pixels of the viewport, the selected one last so that it lies on top.
    void drawOutlines(const MapViewport& viewport);
    /// The outlines under every frame and icon of the layer.
    void drawSymbols(const MapViewport& viewport) override;
};
