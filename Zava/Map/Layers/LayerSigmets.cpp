/*
 * On each reload, lets the base refresh the items, then adds one symbol per item with its area and
 * phenomenon and invalidates the shapes.
 */
#include "Zava/Map/Layers/LayerSigmets.h"

#include "Zava/Graphics/Drawer/Symbols/SigmetSymbol.h"
#include "Zava/Map/Layers/CompleteTextItems.h"

namespace {
constexpr int SIGMET_WINDOW = 0;
}

// name is used for two arguments whose evaluation order is unspecified, so it is copied, not
// moved.
LayerSigmets::LayerSigmets(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                           IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index)
    : LayerPolygonTextProducts(name, completeTextItems(std::move(loadItems), name), std::move(openTextWindow),
                               std::move(isTextWindowOpen), index) {}

void LayerSigmets::reloadData() {
    LayerTextProducts::reloadData();
    for (const TextProductInfo& item : getItems()) {
        auto symbol = std::make_unique<Zava::SigmetSymbol>();
        // Each item needs at least one symbol id, as front is undefined on an empty container.
        symbol->setArea(item.symbolIds.front(), item.points);
        symbol->setProductKind(SIGMET_WINDOW);
        addSymbol(std::move(symbol));
    }
    invalidateShapes();
}
