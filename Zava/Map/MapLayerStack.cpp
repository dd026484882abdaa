#include "Zava/Map/MapLayerStack.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"

#include <array>

namespace {

// ---------------------------------------------------------------------------
// The stack, in draw order. Keep the rows sorted by number; a row is added
// with its factory below the table's helpers.
// ---------------------------------------------------------------------------
constexpr std::array<MapLayerRow, 0> ROWS = {{}};

}  // namespace

std::span<const MapLayerRow> MapLayerStack::rows() {
    return ROWS;
}

void MapLayerStack::build(MapManager& manager) {
    Map& map = manager.getMap();
    MapLayerContext context{manager, map, manager.getCollaborators()};
    if (glState != nullptr) {
        context.edgeShader = glState->getEdgeShader();
        context.interpolationShader = glState->getInterpolationShader();
    }
    for (const MapLayerRow& row : rows()) {
        std::unique_ptr<Layer> layer = row.make(context);
        if (!layer) {
            continue;
        }
        Layer& added = map.addLayer(std::move(layer));
        if (row.shownAtCreation) {
            added.setVisible(true);
        }
    }
}
