/*
 * Reads captions out of a menu so that a test can compare whole lists or pick out one group or
 * item by its text. The pointers returned are the menu's own objects, not copies.
 */
#include "tests/support/gui/MenuProbe.h"

namespace kivtest {

std::vector<std::string> groupCaptions(const Gui::Menu& menu) {
    std::vector<std::string> captions;
    for (const Gui::Menu::Group* group : menu.getGroups()) {
        captions.push_back(group->getText());
    }
    return captions;
}

std::vector<std::string> itemCaptions(const Gui::Menu::Group& group) {
    std::vector<std::string> captions;
    for (const Gui::Menu::Item* item : group.getItems()) {
        captions.push_back(item->getText());
    }
    return captions;
}

Gui::Menu::Group* findMenuGroup(const Gui::Menu& menu, const std::string& caption) {
    for (Gui::Menu::Group* group : menu.getGroups()) {
        if (group->getText() == caption) {
            return group;
        }
    }
    return nullptr;
}

// Searches group by group, so with the same caption in two groups the item of the earlier group
// wins. Matching is exact, including case and spaces, and null means no match.
Gui::Menu::Item* findMenuItem(const Gui::Menu& menu, const std::string& caption) {
    for (const Gui::Menu::Group* group : menu.getGroups()) {
        for (Gui::Menu::Item* item : group->getItems()) {
            if (item->getText() == caption) {
                return item;
            }
        }
    }
    return nullptr;
}

}  // namespace kivtest
