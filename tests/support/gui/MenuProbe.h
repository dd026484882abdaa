#pragma once

#include "Zava/Graphics/GUI/Components/Menu.h"
#include "Zava/Graphics/GUI/Components/MenuGroup.h"
#include "Zava/Graphics/GUI/Components/MenuItem.h"

#include <string>
#include <vector>

namespace kivtest {

/// The captions of the menu's groups, in order.
std::vector<std::string> groupCaptions(const Gui::Menu& menu);
/// The captions of the group's items, in order.
std::vector<std::string> itemCaptions(const Gui::Menu::Group& group);
/// The first group with the caption; none when no group has it.
Gui::Menu::Group* findMenuGroup(const Gui::Menu& menu, const std::string& caption);
/// The first item of any group with the caption; none when no item has it.
Gui::Menu::Item* findMenuItem(const Gui::Menu& menu, const std::string& caption);

}  // namespace kivtest
