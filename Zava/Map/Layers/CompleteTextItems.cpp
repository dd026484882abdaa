/*
 * Wraps a text item loader in one that runs it, removes the items lacking a point or code the
 * symbols would read, and logs how many went. The wrapper holds its own loader and layer name, so
 * it can outlive this call.
 */
#include "Zava/Map/Layers/CompleteTextItems.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace {
using zuz::modules::DRAW;
}

LayerTextProducts::LoadItems completeTextItems(LayerTextProducts::LoadItems load, std::string layerName,
                                               TextItemNeeds needs) {
    // An empty loader stays empty: wrapped, it would look callable and throw when run.
    if (!load) {
        return load;
    }
    return [load = std::move(load), layerName = std::move(layerName), needs](LayerTextProducts::Items& items) {
        load(items);
        const auto kept = std::remove_if(items.begin(), items.end(), [needs](const TextProductInfo& item) {
            return (needs == TextItemNeeds::CODE_AND_POINT && item.symbolIds.empty()) || item.points.empty();
        });
        // Counted before the erase, which invalidates kept.
        const auto dropped = std::distance(kept, items.end());
        items.erase(kept, items.end());
        if (dropped > 0) {
            ZUZ_LOG(zuz::LOG_WARN, DRAW,
                    layerName << ": " << dropped
                              << (needs == TextItemNeeds::POINT ? " item(s) without a position skipped."
                                                                : " item(s) without a code or a position skipped."));
        }
    };
}
