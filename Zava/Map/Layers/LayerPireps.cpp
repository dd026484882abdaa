/*
 * Rebuilds the report symbols on each reload: the base class reloads first, then every item
 * becomes a symbol, and the screen positions follow once all are added.
 */
#include "Zava/Map/Layers/LayerPireps.h"

#include "Zava/Map/Layers/CompleteTextItems.h"

namespace {
constexpr int PIREP_WINDOW = 1;
}

// The name is needed twice in the base call, so it is copied, not moved.
LayerPireps::LayerPireps(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                         IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index)
    : LayerTextProducts(name, completeTextItems(std::move(loadItems), name), std::move(openTextWindow),
                        std::move(isTextWindowOpen), index) {
    registerTextClient();
}

void LayerPireps::reloadData() {
    LayerTextProducts::reloadData();
    for (const TextProductInfo& item : getItems()) {
        auto symbol = std::make_unique<Zava::TextProductSymbol>();
        symbol->setProductKind(PIREP_WINDOW);
        // Each item needs at least one symbol id and one point, as back() and front() are
        // undefined on empty lists.
        symbol->setSymbolType(item.symbolIds.back());
        symbol->setGeoPosition(item.points.front());
        addSymbol(std::move(symbol));
    }
    updateScreenPositions();
}
