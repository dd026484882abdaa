/*
 * Turns a copy of the downloader's settings into the list of sources, items and tiles for one
 * pass. It keeps no state and takes no locks, so the result depends on the arguments alone. A
 * one-off request that the filter empties gives an empty selection and does not fall back to the
 * active products.
 */
#include "weather/download/WxDownloadSelection.h"

namespace {

/// A source without a setting is still asked for, with an all-zero setting.
WxProductSetting settingOf(const WxDownloadInputs& inputs, WPDSource::Type type) {
    const auto found = inputs.products.find(type);
    if (found != inputs.products.end()) {
        return found->second;
    }
    WxProductSetting none;
    none.productId = type;
    return none;
}

// Adds to what the selection already holds. A source that is also active keeps its setting and
// gains the item list.
void selectItems(const WxDownloadInputs& inputs, const WxItemsBySource& items,
                 const WxDownloadSelector::SourceFilter& allowed, WxDownloadSelection& out) {
    for (const auto& [type, ids] : items) {
        if (!allowed(type)) {
            continue;
        }
        out.products[type] = settingOf(inputs, type);
        out.items[type] = ids;
    }
}

}  // namespace

WxDownloadSelection WxDownloadSelector::select(const WxDownloadInputs& inputs, bool force,
                                               const SourceFilter& allowed) {
    const SourceFilter any = [](WPDSource::Type) { return true; };
    const SourceFilter& accept = allowed ? allowed : any;

    WxDownloadSelection out;
    if (!inputs.requestedItems.empty()) {
        // A one-off request asks for its items alone.
        selectItems(inputs, inputs.requestedItems, accept, out);
        return out;
    }
    if (!force) {
        for (const auto& [type, setting] : inputs.products) {
            if (setting.isActive && accept(type)) {
                out.products[type] = setting;
            }
        }
        // Tiles go along only with active products; a selection made of items alone carries none.
        if (!out.products.empty()) {
            out.coverageTiles = inputs.coverageTiles;
        }
    }
    if (force || inputs.favouriteAirports) {
        selectItems(inputs, inputs.favouriteItems, accept, out);
    }
    return out;
}
