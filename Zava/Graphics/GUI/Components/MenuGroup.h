#pragma once

#include "Zava/Graphics/GUI/Components/MenuBaseElement.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// A menu header that opens its list of items below or above itself. It stays
/// open while it, or a window linked to it, holds the manager's focus, so a
/// press anywhere else closes it. The items are its children and belong to the
/// group's owner.
class Menu::Group : public Menu::BaseElement {
public:
    static constexpr double ITEM_HEIGHT_MM = 4.0;
    static constexpr double GAP_MM = 2.3;
    static constexpr double CHEVRON_MM = 2.56;

    explicit Group(const std::string& title);

    std::string className() const override;
    void removeAllChildren() override;
    void focusChanged(Window* focused) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void addItem(Item* item);
    void setOpensDownward(bool downward);
    void setItemHeight(int pixels);
    /// 0 from the header's left edge, 1 from its middle, 2 ending at its right edge.
    void setListPlacement(int placement);
    /// Applies to the items added so far.
    void setIconColumn(bool iconColumn);
    /// Focus on a linked window keeps this group open.
    void addLinkedGroup(Window* window);
    void clearLinkedGroups();
    void setOnToggle(std::function<void()> onToggle);
    /// The outlines of the header and of its highlighted items, over everything else.
    void drawHighlights();

    bool isOpen() const { return mOpen; }
    bool opensDownward() const { return mOpensDownward; }
    const std::vector<Item*>& getItems() const { return mItems; }

private:
    /// The widest item's width.
    int measureItems() const;
    bool anyLinkedGroupOpen() const;
    void drawChevron(const Color& colour) const;
    void drawPointer() const;

    std::vector<Item*> mItems;
    bool mOpensDownward = true;
    bool mOpen = false;
    int mItemHeight = 0;
    int mListPlacement = 0;
    std::function<void()> mOnToggle;
    std::vector<Window*> mLinkedGroups;
};

}  // namespace Gui
