#pragma once

#include "Zava/Map/Layers/LayerPolygonTextProducts.h"

/// SIGMET areas: each with its outline and the symbol of its phenomenon inside it.
class LayerSigmets : public LayerPolygonTextProducts {
public:
    LayerSigmets(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                 IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index);

    /// The outlines are rebuilt at the next screen update.
    void reloadData() override;
};
