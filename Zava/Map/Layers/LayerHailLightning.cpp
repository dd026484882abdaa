/*
 * Builds the symbols of a text product layer afresh from its items, keeping only cells that are
 * large enough against the area one symbol covers on the map. Both a reload and a zoom change run
 * makeSymbols, which measures a probe symbol first and then tests each item against it.
 */
#include "Zava/Map/Layers/LayerHailLightning.h"

#include "Zava/Map/Layers/CompleteTextItems.h"
#include "Zava/Map/MapManager.h"

namespace {
constexpr int CONRAD_WINDOW = 2;
constexpr int PROBE_SYMBOL = 300;
/// Cells of this first code show while the symbol covers up to twice their extent, others up to half.
constexpr int LARGE_CELL_CODE = 301;
}  // namespace

LayerHailLightning::LayerHailLightning(std::string name, LoadItems loadItems, IsTextWindowOpen isTextWindowOpen,
                                       DeclutterIndex& index)
    : LayerTextProducts(name, completeTextItems(std::move(loadItems), name), OpenTextWindow{},
                        std::move(isTextWindowOpen), index) {
    registerTextClient();
}

double LayerHailLightning::symbolFootprint() const {
    Zava::TextProductSymbol probe;
    probe.setSymbolType(PROBE_SYMBOL);
    probe.setGeoPosition(LatLon(0, 0));
    probe.updateLayout();
    const Bounds box = probe.getScreenBox();
    const double degrees = MapManager::getDegreesPerPixel();
    return (box.right - box.left) * (box.top - box.bottom) * degrees * degrees;
}

void LayerHailLightning::makeSymbols() {
    const double footprint = symbolFootprint();
    for (const TextProductInfo& item : getItems()) {
        // The first id picks the limit and the last one the symbol type, so an item needs at least
        // one id and one point. A measure of 0.1 gives a limit of 0.2 for the large code and 0.05
        // for the others.
        const double threshold = item.symbolIds.front() == LARGE_CELL_CODE ? item.measure * 2.0 : item.measure * 0.5;
        if (footprint > threshold) {
            continue;
        }
        auto symbol = std::make_unique<Zava::TextProductSymbol>();
        symbol->setProductKind(CONRAD_WINDOW);
        symbol->setSymbolType(item.symbolIds.back());
        symbol->setGeoPosition(item.points.front());
        symbol->setDeclutterWeight(threshold);
        symbol->setFrameShown(false);
        addSymbol(std::move(symbol));
    }
}

void LayerHailLightning::reloadData() {
    LayerTextProducts::reloadData();
    makeSymbols();
    updateScreenPositions();
}

void LayerHailLightning::setZoom(double zoom) {
    // The old symbols go first, since makeSymbols only adds and would otherwise leave duplicates.
    deleteSymbols();
    deleteGroups();
    makeSymbols();
    updateScreenPositions();
    LayerTextProducts::setZoom(zoom);
}
