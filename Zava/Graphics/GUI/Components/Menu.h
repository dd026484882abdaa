#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>
#include <vector>

namespace Gui {

/// A menu bar of drop-down groups. It draws the groups' highlight outlines after
/// all groups, so an outline shows over every header and list. The groups are
/// its children and belong to the menu's owner.
class Menu : public Window {
public:
    class BaseElement;
    class Group;
    class Item;

    std::string className() const override;
    void removeAllChildren() override;
    /// Any group focused.
    bool isFocused() const override;
    void drawOverlay() override;

    void addGroup(Group* group);
    const std::vector<Group*>& getGroups() const { return mGroups; }

private:
    std::vector<Group*> mGroups;
};

}  // namespace Gui
