#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "tests/support/gui/GuiTest.h"

namespace {

// The map's process-wide objects, reset with the rest of the GUI half around every test.
void resetMapProcessWideState() {
    resetMapColors();
}

const bool registered = (kivtest::GuiTest::addResetHook(&resetMapProcessWideState), true);

}  // namespace
