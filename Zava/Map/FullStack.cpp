/*
 * Sets each product id from 0 through PRODUCT_NOWCAST to true, then sends the manager seven layer
 * commands.
 */
#include "Zava/Map/FullStack.h"

#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"

void showFullStack(MapManager& manager) {
    for (unsigned id = 0; id <= PRODUCT_NOWCAST; ++id) {
        manager.setProductState(id, true);
    }
    for (const unsigned command : {0u, 2u, 4u, 6u, 12u, 14u, 16u}) {
        manager.setLayerState(command);
    }
}
