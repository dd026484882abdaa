#include "screens/debug/MapTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/ConsoleLine.h"

namespace Gui::Private {

MapTab::MapTab(DebugConsole& console, std::function<void()> back)
    : mConsole(&console),
      mBack("<", std::move(back)),
      mTitle("Map"),
      mTileGrid("Tile Grid", toggle("TILEGRID")),
      mConradLabel("CONRAD"),
      mIcons("Icons", toggle("CONRADICONS")),
      mPatches("Patches", toggle("CONRADPATCHES")),
      mAircrafts("Aircrafts", toggle("CONRADAIRCRAFTS")),
      mDeclutterLabel("Decluttering"),
      mSymbols("Symbols", toggle("DECLUTTERSYMBOLS")),
      mProducts("Products", toggle("DECLUTTERTEXTPRODUCTS")),
      mShapes("Shapes", toggle("DECLUTTERSHAPEFILES")),
      mQuadtree("Quadtree", toggle("DECLUTTERQUADTREE")) {
    for (Window* child : std::initializer_list<Window*>{&mBack, &mTitle, &mTileGrid, &mConradLabel, &mIcons, &mPatches,
                                                        &mAircrafts, &mDeclutterLabel, &mSymbols, &mProducts, &mShapes,
                                                        &mQuadtree}) {
        addChild(child);
    }
}

std::string MapTab::className() const {
    return "MapTab";
}

MapTab::~MapTab() = default;

std::function<void()> MapTab::toggle(const std::string& layer) {
    return [this, line = "TOGGLE-LAYER " + layer] { runConsoleLine(*mConsole, line); };
}

int MapTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    rows.add(&mTileGrid);
    rows.newRow();
    rows.add(&mConradLabel);
    rows.newRow();
    rows.add(&mIcons);
    rows.add(&mPatches);
    rows.add(&mAircrafts);
    rows.newRow();
    rows.add(&mDeclutterLabel);
    rows.newRow();
    rows.add(&mSymbols);
    rows.add(&mProducts);
    rows.add(&mShapes);
    rows.add(&mQuadtree);
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private
