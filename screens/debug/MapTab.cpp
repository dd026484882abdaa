/*
 * Offers buttons that switch map layers by sending text commands to the debug console. The
 * constructor binds each layer button to a line made by toggle(), and a press hands that line to
 * runConsoleLine(). The page keeps no on or off state of its own, so the buttons look the same
 * whichever layers are shown.
 */
#include "screens/debug/MapTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/DebugPageButton.h"
#include "screens/debug/ConsoleLine.h"

namespace Gui::Private {

// The console is kept by address and must outlive the page's buttons.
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

// Builds the whole line now, for example "TOGGLE-LAYER TILEGRID", and stores it in the action,
// because the layer argument is a temporary that is gone by the time of a press. The console
// pointer is read through this at the press.
std::function<void()> MapTab::toggle(const std::string& layer) {
    return [this, line = "TOGGLE-LAYER " + layer] { runConsoleLine(*mConsole, line); };
}

int MapTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    // No overall size is set here, as none of the rows holds a stretched cell.
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    addDebugButton(rows, mTileGrid, width(), getMargin());
    rows.newRow();
    rows.add(&mConradLabel);
    rows.newRow();
    addDebugButton(rows, mIcons, width(), getMargin());
    addDebugButton(rows, mPatches, width(), getMargin());
    addDebugButton(rows, mAircrafts, width(), getMargin());
    rows.newRow();
    rows.add(&mDeclutterLabel);
    rows.newRow();
    addDebugButton(rows, mSymbols, width(), getMargin());
    addDebugButton(rows, mProducts, width(), getMargin());
    addDebugButton(rows, mShapes, width(), getMargin());
    addDebugButton(rows, mQuadtree, width(), getMargin());
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private
