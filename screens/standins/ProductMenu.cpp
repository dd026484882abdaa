/*
 * Keeps a check mark for each weather product and passes changes on to an action.
 * setProductChecked() sets the mark and then tells the action, whereas setItemChecked() changes
 * only the mark. rebuildMenu() reads each listed product's visibility from the settings and sends
 * it through setProductChecked(), so a rebuild also triggers the actions.
 */
#include "screens/standins/ProductMenu.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "weather/records/WxProductCatalogue.h"

namespace Gui {

ProductMenu::ProductMenu() : StandInPanel(100.0, 9.0, true) {}

std::string ProductMenu::className() const {
    return "ProductMenu";
}

int ProductMenu::getMenuHeight() const {
    return mmToPx(9.0);
}

int ProductMenu::getGroupWidth() const {
    return mmToPx(38.0);
}

void ProductMenu::setMargins(int left, int right) {
    mLeft = left;
    mRight = right;
}

void ProductMenu::setItemChecked(int item, bool checked) {
    // Items outside 0 to 11 are ignored here and read as unchecked in isItemChecked().
    if (item >= 0 && item < static_cast<int>(mChecked.size())) {
        mChecked[static_cast<std::size_t>(item)] = checked;
    }
}

bool ProductMenu::isItemChecked(int item) const {
    return item >= 0 && item < static_cast<int>(mChecked.size()) && mChecked[static_cast<std::size_t>(item)];
}

void ProductMenu::setProductChecked(int product, bool checked) {
    // The mark is set before the action runs, so an action that asks isItemChecked() sees the new
    // state.
    setItemChecked(product, checked);
    notify(product, checked);
    // Radar and the Cb hazards are never on together through this menu.
    if (product == RADAR) {
        notify(CB_HAZARDS, false);
        setItemChecked(CB_HAZARDS, false);
    }
}

// A set action replaces the application delegate entirely; with neither, the change is not
// reported.
void ProductMenu::notify(int product, bool checked) {
    if (mAction) {
        mAction(product, checked);
    } else if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonStateChanged(product, checked);
    }
}

void ProductMenu::rebuildMenu() {
    ++mRebuilds;
    refreshCheckMarks();
}

void ProductMenu::refreshCheckMarks() {
    // Settings given through setSettings() take precedence; if there is no configuration at all,
    // the marks stay as they are and no action runs.
    const zuz::IConfigManager* config = mSettings != nullptr ? mSettings : getAppConfigManager();
    if (config == nullptr) {
        return;
    }
    // Radar first: its action switches the Cb hazards off before their own mark is read.
    for (const int product : {RADAR, CB_HAZARDS, 1, 2, 5, 10, 11, 7, 6, 8, 9, 4}) {
        // Starts as false for each product, so one for which getBool() writes no value counts as
        // off.
        bool visible = false;
        config->getBool(WxProductCatalogue::getGroupKey(product) + "_Visible", visible, "Display");
        setProductChecked(product, visible);
    }
}

}  // namespace Gui
