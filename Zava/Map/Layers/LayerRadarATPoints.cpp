/*
 * Turns radar aircraft reports into unframed symbols rotated by heading. A reload runs the base
 * class first, adds one symbol per item and then updates the screen positions for the whole set.
 */
#include "Zava/Map/Layers/LayerRadarATPoints.h"

#include "Zava/Map/Layers/CompleteTextItems.h"

namespace {
constexpr int CONRAD_WINDOW = 2;
constexpr int AIRCRAFT_SYMBOL = 12;
}  // namespace

LayerRadarATPoints::LayerRadarATPoints(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                                       IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index)
    // A radar aircraft report carries a position and no code: its symbol is always the aircraft.
    : LayerTextProducts(name, completeTextItems(std::move(loadItems), name, TextItemNeeds::POINT),
                        std::move(openTextWindow), std::move(isTextWindowOpen), index) {
    registerTextClient();
}

void LayerRadarATPoints::reloadData() {
    LayerTextProducts::reloadData();
    for (const TextProductInfo& item : getItems()) {
        auto symbol = std::make_unique<Zava::TextProductSymbol>();
        symbol->setProductKind(CONRAD_WINDOW);
        symbol->setSymbolType(AIRCRAFT_SYMBOL);
        // A position is the one thing an item must have here: front() is undefined on an empty
        // list, while symbol ids are never read.
        symbol->setGeoPosition(item.points.front());
        // The heading is passed on unscaled, so 270 becomes a rotation of 270.0.
        symbol->setRotation(static_cast<double>(item.heading));
        symbol->setFrameShown(false);
        addSymbol(std::move(symbol));
    }
    updateScreenPositions();
}
