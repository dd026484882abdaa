#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

/// Pilot reports: one symbol per report at its position, drawn as its last phenomenon.
class LayerPireps : public LayerTextProducts {
public:
    LayerPireps(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index);

    void reloadData() override;
};
