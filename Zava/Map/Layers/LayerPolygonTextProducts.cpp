/*
 * Puts a layer's area outlines beneath its symbols by running drawOutlines before the base class
 * draws. Both passes take the same viewport, and the outlines use the visible singles and groups
 * that the base class keeps.
 */
#include "Zava/Map/Layers/LayerPolygonTextProducts.h"

#include "Zava/Graphics/Drawer/GlState.h"

LayerPolygonTextProducts::LayerPolygonTextProducts(std::string name, LoadItems loadItems,
                                                   OpenTextWindow openTextWindow, IsTextWindowOpen isTextWindowOpen,
                                                   DeclutterIndex& index)
    : LayerTextProducts(std::move(name), std::move(loadItems), std::move(openTextWindow),
                        std::move(isTextWindowOpen), index) {
    registerTextClient();
}

void LayerPolygonTextProducts::drawOutlines(const MapViewport& viewport) {
    setScreenProjection(viewport);
    glState->usePlainColorShader();
    const Symbols& symbols = getSymbols();
    for (const std::int32_t item : getVisibleSingles()) {
        symbols[static_cast<std::size_t>(item)]->drawOutline();
    }
    const std::vector<TextProductGroup>& groups = getGroups();
    for (const TextProductGroup& group : groups) {
        group.symbol->drawOutline();
    }
    const int selected = getSelectedSingle();
    // The sign is tested before the cast, since -1 would turn into a huge unsigned index. With 5
    // symbols, 4 is drawn again over its neighbours and 5 is skipped.
    if (selected >= 0 && static_cast<std::size_t>(selected) < symbols.size()) {
        symbols[static_cast<std::size_t>(selected)]->drawOutline();
    }
    const int opened = getOpenedGroup();
    if (opened >= 0 && static_cast<std::size_t>(opened) < groups.size()) {
        groups[static_cast<std::size_t>(opened)].symbol->drawOutline();
    }
    // The outline pass takes its matrices off again, so the base class's symbol pass does not
    // start on top of them.
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}

void LayerPolygonTextProducts::drawSymbols(const MapViewport& viewport) {
    drawOutlines(viewport);
    LayerTextProducts::drawSymbols(viewport);
}
