/*
 * Rebuilds a menu from scratch and sets up the items that a derived menu puts in its groups. The
 * derived class supplies the steps; enabled states come last, so they can override what building
 * the items and setting the marks left behind.
 */
#include "screens/menus/ZavaMenuBase.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

namespace {

constexpr double ITEM_HEIGHT_MM = 9.91;

}  // namespace

std::string ZavaMenuBase::className() const {
    return "ZavaMenuBase";
}

void ZavaMenuBase::refresh() {
    rebuild();
}

void ZavaMenuBase::rebuild() {
    // Named with its class, because a plain refresh() would reach the override above, which calls
    // rebuild again without end.
    WindowCollection::refresh();
    rebuildItems();
}

void ZavaMenuBase::rebuildItems() {
    removeAllChildren();
    buildItems();
    refreshCheckMarks();
    refreshEnabled();
}

void ZavaMenuBase::refreshCheckMarks() {}

void ZavaMenuBase::addCheckItem(Item& item, Group& group, const std::string& text, std::function<void(bool)> onCheck) {
    item.setText(text);
    item.setTextAlignment(0);
    item.setCheckable(true);
    item.setOnCheck(std::move(onCheck));
    group.addItem(&item);
}

void ZavaMenuBase::addActionItem(Item& item, Group& group, const std::string& text, std::function<void()> onSelect,
                                 int usageEvent) {
    item.setText(text);
    item.setTextAlignment(0);
    item.setCheckable(false);
    item.setOnSelect(std::move(onSelect));
    item.setUsageEvent(usageEvent);
    group.addItem(&item);
}

int ZavaMenuBase::itemHeight() {
    return mmToPx(ITEM_HEIGHT_MM);
}

}  // namespace Gui
