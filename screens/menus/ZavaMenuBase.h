#pragma once

#include "Zava/Graphics/GUI/Components/Menu.h"
#include "Zava/Graphics/GUI/Components/MenuGroup.h"
#include "Zava/Graphics/GUI/Components/MenuItem.h"

#include <functional>
#include <string>

namespace Gui {

/// What the application's menus share: a rebuild in three steps (the items, their
/// check marks, their enabled states) and the two ways an item is added to a
/// group. A rebuild takes everything from the application anew, so it loses no
/// state the application keeps.
class ZavaMenuBase : public Menu {
public:
    std::string className() const override;
    /// The window manager's refresh rebuilds the menu.
    void refresh() override;

    /// Refreshes the children, then rebuildItems.
    void rebuild();
    /// Removes every group, then builds the items, sets the check marks and the enabled states.
    void rebuildItems();

    virtual void refreshEnabled() = 0;
    virtual void buildItems() = 0;
    /// Nothing in the base.
    virtual void refreshCheckMarks();

    /// A left-aligned item with a check box; onCheck hears the new state.
    void addCheckItem(Item& item, Group& group, const std::string& text, std::function<void(bool)> onCheck);
    /// A left-aligned item that runs onSelect, then records the usage event (none for Item::NO_USAGE_EVENT).
    void addActionItem(Item& item, Group& group, const std::string& text, std::function<void()> onSelect,
                       int usageEvent);
    /// The height of a drop-down row.
    static int itemHeight();
};

}  // namespace Gui
