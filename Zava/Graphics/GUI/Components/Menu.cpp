/*
 * Keeps the groups in a list beside the window's children, for the focus query and the separate
 * outline pass. addGroup and removeAllChildren change both together, so neither refers to a group
 * the other has dropped.
 */
#include "Zava/Graphics/GUI/Components/Menu.h"

#include "Zava/Graphics/GUI/Components/MenuGroup.h"

#include <algorithm>

namespace Gui {

std::string Menu::className() const {
    return "Menu";
}

void Menu::removeAllChildren() {
    Window::removeAllChildren();
    mGroups.clear();
}

bool Menu::isFocused() const {
    return std::any_of(mGroups.begin(), mGroups.end(), [](const Group* group) { return group->isFocused(); });
}

void Menu::drawOverlay() {
    for (Group* group : mGroups) {
        group->drawHighlights();
    }
}

void Menu::addGroup(Group* group) {
    mGroups.push_back(group);
    addChild(group);
}

}  // namespace Gui
