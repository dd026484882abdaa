#pragma once

#include "Zava/Map/Layers/LayerPolygonTextProducts.h"

#include <vector>

/// SIGMETs and PIREPs in one layer, so that overlapping symbols of both kinds
/// group together. Shows the member layers' data as of its own last reload.
class LayerMultipleTextProducts : public LayerPolygonTextProducts {
public:
    /// The members are not owned and outlive the layer.
    LayerMultipleTextProducts(std::string name, std::vector<LayerTextProducts*> members,
                              OpenTextWindow openTextWindow, IsTextWindowOpen isTextWindowOpen,
                              DeclutterIndex& index);

    /// Clones the members' symbols and copies their items, members in order.
    void reloadData() override;

private:
    std::vector<LayerTextProducts*> mMembers;
};
