#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/support/gui/GuiTest.h"

namespace mapresethook {
namespace {

// The map's process-wide objects, reset with the rest of the GUI half around every test.
void resetMapProcessWideState() {
    MapViewState::reset();
    DrawManager::resetDisplaySize();
    ProductFlags::reset();
    destroyCoverageTileGrid();
    TileStateTable::reset();
    resetMapColors();
}

const bool registered = (kivtest::GuiTest::addResetHook(&resetMapProcessWideState), true);

}  // namespace
}  // namespace mapresethook
