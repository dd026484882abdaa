/*
 * Keeps the enabled state of 11 menu items and the check marks of the first 7. Reading either
 * state with an index out of range gives false.
 */
#include "screens/standins/TopMenu.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "framework/exceptions/LoggedException.h"

namespace Gui {

TopMenu::TopMenu() : StandInPanel(130.0, 12.0, true) {}

std::string TopMenu::className() const {
    return "TopMenu";
}

int TopMenu::getBarHeight() const {
    // Computed from the millimetres at each call, independent of the window's current height.
    return mmToPx(12.0);
}

void TopMenu::setItemEnabled(int item, bool enabled) {
    // An unknown item is ignored here, whereas setItemChecked throws.
    if (item >= 0 && item < static_cast<int>(mEnabled.size())) {
        mEnabled[static_cast<std::size_t>(item)] = enabled;
    }
}

bool TopMenu::isItemEnabled(int item) const {
    return item >= 0 && item < static_cast<int>(mEnabled.size()) && mEnabled[static_cast<std::size_t>(item)];
}

void TopMenu::setItemChecked(int item, bool checked) {
    // The bound is the smaller array, so items 7 to 10 can be enabled but not checked.
    if (item < 0 || item >= static_cast<int>(mChecked.size())) {
        throw LoggedException("TopMenu::setItemChecked: bad item enum.", zuz::moduleId("DRAW"));
    }
    mChecked[static_cast<std::size_t>(item)] = checked;
}

bool TopMenu::isItemChecked(int item) const {
    return item >= 0 && item < static_cast<int>(mChecked.size()) && mChecked[static_cast<std::size_t>(item)];
}

}  // namespace Gui
