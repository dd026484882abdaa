/*
 * Merges the symbols and items of several text product layers into one layer, copying both from
 * the members at reload.
 */
#include "Zava/Map/Layers/LayerMultipleTextProducts.h"

namespace {

LayerTextProducts::LoadItems memberItems(std::vector<LayerTextProducts*> members) {
    return [members = std::move(members)](LayerTextProducts::Items& items) {
        for (const LayerTextProducts* member : members) {
            const LayerTextProducts::Items& own = member->getItems();
            items.insert(items.end(), own.begin(), own.end());
        }
    };
}

}  // namespace

// The base is initialised before mMembers, so memberItems copies the list first and the move that
// empties the parameter comes after it.
LayerMultipleTextProducts::LayerMultipleTextProducts(std::string name, std::vector<LayerTextProducts*> members,
                                                     OpenTextWindow openTextWindow,
                                                     IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index)
    : LayerPolygonTextProducts(std::move(name), memberItems(members), std::move(openTextWindow),
                               std::move(isTextWindowOpen), index),
      mMembers(std::move(members)) {}

void LayerMultipleTextProducts::reloadData() {
    // The base reload copies the members' items; symbol i stays with item i as
    // long as every member holds one symbol per item.
    LayerTextProducts::reloadData();
    // Members are walked in the same order as in memberItems, which keeps symbol and item indices
    // aligned.
    for (const LayerTextProducts* member : mMembers) {
        for (const Zava::TextProductSymbol* symbol : member->getSymbols()) {
            addSymbol(symbol->clone());
        }
    }
    // Runs after the clones are added, so that it covers them too.
    updateScreenPositions();
}
