#include "screens/standins/ProductMenu.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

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
    if (item >= 0 && item < static_cast<int>(mChecked.size())) {
        mChecked[static_cast<std::size_t>(item)] = checked;
    }
}

bool ProductMenu::isItemChecked(int item) const {
    return item >= 0 && item < static_cast<int>(mChecked.size()) && mChecked[static_cast<std::size_t>(item)];
}

void ProductMenu::setProductChecked(int product, bool checked) {
    setItemChecked(product, checked);
    if (mAction) {
        mAction(product, checked);
    }
}

}  // namespace Gui
